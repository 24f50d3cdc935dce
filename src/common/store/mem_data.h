#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "common/store/block_manager.h"
#include "common/store/data.h"

namespace quillon {

// The record store that keeps its rows in memory, as one doubly linked list of items in the order of presentation.
// Rows that a filter or their status hides stay in the list; navigation and numbering step over them.
class TMemData : public TData {
 public:
  struct TSortKeyInfo {
    TDataTypeCode Type = fdtUnknown;
    std::u16string Name;
    int Start = -1;
    int End = -1;
  };

  TMemData();
  ~TMemData() override;

  void Reopen() override;
  void BuildFields() override;
  void DropFields() override;

  void ReadRecord(uint8_t* record) override;
  void ReadNextRecord(uint8_t* record) override;
  void ReadPriorRecord(uint8_t* record) override;
  void WriteRecord(const uint8_t* record) override;
  void AddRecordAtEnd(uint8_t* record) override;
  void AddRecord(uint8_t* record) override;
  void ChangeRecord(uint8_t* record) override;
  void RemoveRecord() override;
  void PostRecordEdit(uint8_t* record) override;

  bool IsBof() const final { return !cursor_item_ && at_bof_; }
  bool IsEof() const final { return !cursor_item_ && at_eof_; }
  void MoveToStart() override;
  void MoveToEnd() override;
  int32_t GetRecordNo() const override;
  void SetRecordNo(int32_t number) override;
  TStoreBookmark SaveBookmark() const override;
  void GotoBookmark(const TStoreBookmark* bookmark) override;
  bool IsBookmarkValid(const TStoreBookmark* bookmark) override;
  int CompareBookmarkPositions(const TStoreBookmark* a, const TStoreBookmark* b) const override;

  bool Refilter() override;
  void SetVisibleStatuses(TStoreItemStatuses statuses) override;

  // The sort order: field names separated by ';' or ',', each optionally followed by ASC or DESC and by CS, CIS or BIN.
  // An empty text brings back the order in which the rows were fetched.
  virtual void SetIndexFieldNames(std::u16string_view text);
  virtual void ApplySort();
  virtual int ReservedSortQuery() const { return 0; }
  virtual TSortKeyInfo GetSortKeyInfo() const { return {}; }

  bool HasPendingUpdates() const override;
  bool HasUnappliedChanges() const override;
  TStoreItemStatus GetUpdateStatus() const override;
  TStoreUpdateResult GetUpdateResult() const override;
  void SetCacheBuffers(uint8_t* new_values, uint8_t* old_values) override;
  void ApplyCachedUpdates(TStoreUpdateKinds kinds) override;
  void CommitCachedUpdates() override;
  void CancelCachedUpdates() override;
  void RestoreCachedUpdates() override;
  void RevertCachedRecord() override;
  void ReadOldRecord(uint8_t* record) override;

 protected:
  void ResetStore() override;
  void ClearStore() override;

  // Asks the data source for more rows, and returns whether it added any.
  virtual bool FetchRows(bool /*backwards*/) { return false; }

  // Sets all of the header but the links, the block and the use mark.
  virtual void InitItemHeader(TStoreItemHeader* item);
  virtual void DisposeItem(TStoreItemHeader* item);
  virtual void SetupSortColumn(TSortColumn& column);

  bool IsItemHidden(TStoreItemHeader* item);
  bool GotoItem(TStoreItemHeader* item);
  void DeleteCurrentItem();

  // Numbers freshly linked items; going forward, those that are visible and not yet `counted` join the record count.
  void RenumberFrom(TStoreItemHeader* item, bool counted, bool backwards);
  void FireGetCachedBufferRange(TStoreItemHeader* first, TStoreItemHeader* last);

  // Whether ApplySort() has anything to do.
  bool NeedsSorting() const { return !sort_columns_.empty() || fetch_order_saved_; }

  TBlockManager blocks_;
  TStoreItemHeader* head_item_ = nullptr;
  TStoreItemHeader* tail_item_ = nullptr;
  TStoreItemHeader* cursor_item_ = nullptr;
  int32_t fetched_count_ = 0;

 private:
  struct TCacheItem {
    TStoreItemHeader* ChangedItem;
    TStoreItemHeader* RestoreItem;  // the rollback record from before an apply, for RestoreCachedUpdates()
  };

  std::list<TCacheItem> cache_;  // in the order of first change
  uint32_t iteration_ = 0;       // tells this filling from every other filling of any store
  std::u16string index_field_names_;
  std::vector<TSortColumn> sort_columns_;
  bool fetch_order_saved_ = false;
  TRecordBuffer sort_buf_a_;
  TRecordBuffer sort_buf_b_;
};

}  // namespace quillon
