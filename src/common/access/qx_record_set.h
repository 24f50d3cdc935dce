#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/access/qx_command.h"
#include "common/access/qx_field_desc.h"
#include "common/access/qx_tables_info.h"
#include "common/store/mem_data.h"

namespace quillon {

// A record store that fills itself from a command, a block of records at a time. A provider describes the fields and
// reads rows into a block; when to fetch, and what becomes of the blocks, is decided here.
//
// Normally every block stays. A unidirectional set is a window of one block, which each fetch fills again: a record
// copied from it, with its complex values, lasts only until the next move.
class TQxRecordSet : public TMemData {
 public:
  explicit TQxRecordSet(std::unique_ptr<TQxCommand> command);
  ~TQxRecordSet() override;

  TQxCommand& GetCommand() const { return *command_; }
  virtual void SetConnection(TQxConnection* connection) { command_->SetConnection(connection); }
  virtual void SetTransaction(TQxTransaction* transaction) { command_->SetTransaction(transaction); }

  // Closes the set and forgets all that it knew about the previous text.
  virtual void SetSQL(std::u16string_view text);

  // Prepare() also describes the fields of a statement that returns rows.
  void Prepare() override;
  void Unprepare() override;
  virtual void UnprepareData();

  // Runs the command again. When that fails, the set is closed.
  void Reopen() override;
  bool CanReopenLocally() const override { return false; }
  void ResetCommand();

  // Runs the command without fetching: once, or as a batch.
  virtual void ExecuteCommand(int32_t iterations, int32_t offset);
  virtual bool HasResultSet() const { return command_->ResultKind == rkRows; }

  virtual void FetchAll();
  bool IsFetchFinished() const noexcept;

  // Makes the next fetch fail. May be called from another thread.
  virtual void CancelFetch() { cancel_requested_ = true; }

  void ReadNextRecord(uint8_t* record) override;
  void ReadPriorRecord(uint8_t* record) override;
  void RemoveRecord() override;
  bool Refilter() override;
  void ApplySort() override;

  void SetTrimFixedChar(bool trim) override;
  bool ExpandsLineBreaks() const noexcept override;
  Factory<TFieldDesc, const TTypeClasses&> FieldDescClass() const override { return Construct<TQxFieldDesc>; }
  TLocatedValue LocateFieldValue(const TFieldDesc& field, uint8_t* record) override;

  // The tables of the statement, and the one among them whose rows are updated (null when there is none).
  const TQxTablesInfo& TablesInfo() const { return tables_info_; }
  TTableInfoClass TablesInfoItemClass() const { return command_->TableInfoClass(); }
  const TQxTableInfo* UpdatingTableInfo() const;
  void ResolveUpdatingTable();
  virtual void FindIdentityField();
  TFieldDesc* IdentityField() const { return identity_field_; }
  virtual void ResolveKeyField();
  void ClearKeyField() { key_field_ = nullptr; }
  TFieldDesc* KeyField() const { return key_field_; }
  virtual std::vector<TFieldDesc*> GetKeyFields();
  virtual std::vector<TFieldDesc*> GetUpdatableFields(bool any_table) const;

  // `names` are separated by ';'.
  std::vector<TFieldDesc*> FieldsByNames(std::u16string_view names, bool must_exist) const;

  virtual void SetPropValue(int id, const Variant& value);
  virtual Variant GetPropValue(int id) const;

  virtual bool SupportsFieldOrigins() const { return true; }
  virtual int ReservedRecordSetQuery() const { return 0; }
  virtual bool ReservedRecordSetFlag() const { return true; }
  virtual void ReservedRecordSetHook() {}

  void DropFields() override;

  std::function<void(bool success)> AfterExecute;
  std::function<bool()> OnFetchCancel;  // asked before every block; true ends the rows there
  std::function<void()> AfterFetch;
  std::function<void()> BeforeReopen;
  std::function<std::u16string(std::u16string_view table)> OnGetKeyFields;

 protected:
  void DoPrepare() override { command_->Prepare(); }
  void DoUnprepare() override { command_->Unprepare(); }
  void DoOpen(bool reopening) override;
  void DoClose() override;
  bool FetchRows(bool backwards) override;
  bool WorksPastLastRow() const noexcept override;
  void SetupSortColumn(TSortColumn& column) override;

  virtual void ExecuteAndFetch(bool reopening);
  void DescribeResult() { BuildFields(); }
  virtual bool IsSelectStatement() const { return command_->ResultKind == rkRows; }
  virtual bool HasNoFields() const { return Fields().empty(); }
  virtual bool RedescribeOnReopen() const { return false; }
  virtual bool UnprepareWhenFetched() const noexcept { return false; }
  virtual bool IsIdentityField(const TFieldDesc& field) const { return field.AutoIncrement; }
  virtual bool IdentityFieldUpdatable() const { return false; }
  virtual int FindTableIndex(std::u16string_view /*name*/) const { return -1; }

  // The provider's step: reads rows into the block's records from the first on, taking each from FetchedRecord(), and
  // returns how many. It sets cusFetched when it has seen the last row. When it throws, whatever the records that it
  // took hold is released for it.
  virtual int FetchBlockRows(TStoreBlockHeader* /*block*/, bool /*backwards*/) { return 0; }
  // The record of the block's next item, in order from the first, with its complex slots null. Only the items that are
  // read are made ready, so that a look-up of one row does not pay for a whole block.
  uint8_t* FetchedRecord(TStoreBlockHeader* block, int index) {
    uint8_t* const record = TBlockManager::ItemRecord(blocks_.BlockItem(block, index));
    if (HasComplexFields()) {
      for (const TFieldDesc* field : StoredComplexFields()) Store<void*>(record + field->ValueOffset, nullptr);
      fetched_records_ = index + 1;
    }
    return record;
  }

  virtual bool FetchBlock(bool backwards);
  virtual bool CanFetchBlock(bool /*backwards*/) const { return true; }
  virtual bool UsesFetchWindow() const { return false; }  // a window that can also move backwards
  virtual bool CheckFetchCancel();
  virtual void BlockAdded(TStoreBlockHeader* block, int count, bool backwards);
  virtual void AfterFetchBlock(TStoreBlockHeader* /*block*/, bool /*backwards*/) {}
  virtual void AfterEmptyFetch(bool /*backwards*/) {}
  virtual bool HandleFetchError(const std::exception&) { return false; }  // true swallows it
  virtual void FireAfterFetch();
  virtual void AllocFetchBuffer() {}
  virtual void FreeFetchBuffer() { fetch_buffer_ = TBytes(); }

  TQxTablesInfo tables_info_;
  TFieldDesc* identity_field_ = nullptr;
  TBytes fetch_buffer_;  // a provider's scratch space, kept until the rows end
  uint16_t block_capacity_ = 1;
  bool long_strings_ = true;
  bool inline_strings_ = true;

 private:
  bool IsWindow() const { return unidirectional_ || UsesFetchWindow(); }
  bool HasPendingRows() const noexcept { return !IsFetchFinished(); }
  // Whether the last row has been fetched, and the set gives up its statement with it at the next fetch.
  bool UnpreparesAtNextFetch() const noexcept {
    return command_->GetCursorState() == cusFetched && UnprepareWhenFetched();
  }
  void RewindCommand();
  bool FetchBlockOrStop(bool backwards);
  int32_t NextOrderNo(bool backwards) const;
  bool HidesRows() const { return IsFiltered() || RangeFilterHook; }  // whether a new row can be hidden
  TStoreBlockHeader* EmptyWindow();
  void LinkBlockItems(TStoreBlockHeader* block, int count, bool backwards, int32_t order_no);
  void FreeBlockValues(TStoreBlockHeader* block);
  void DiscardBlock(TStoreBlockHeader* block);
  bool Step(bool backwards);
  void ResetUpdatingTable();
  bool IsOfUpdatingTable(const TFieldDesc& field) const;
  bool IsUpdatable(const TFieldDesc& field, bool any_table) const;

  std::unique_ptr<TQxCommand> command_;
  int fetched_records_ = 0;  // while a block is fetched: how many of its items FetchedRecord() has made ready
  std::u16string key_field_names_;
  std::u16string updating_table_;
  int updating_table_index_ = -1;
  TFieldDesc* key_field_ = nullptr;
  std::atomic<bool> cancel_requested_ = false;
  bool unidirectional_ = false;
  bool fetch_all_on_open_ = false;
  bool fetch_all_locked_ = false;
  bool all_fetched_ = false;
  bool extended_fields_info_ = false;
  bool reserved30_ = false;
  bool reserved38_ = false;
  bool reserved81_ = false;
  bool reserved82_ = false;
  uint8_t reserved39_ = 0;
};

}  // namespace quillon
