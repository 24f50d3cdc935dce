#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/access/qx_record_set.h"
#include "sqlite/data_type_map.h"
#include "sqlite/sqlite_command.h"

namespace quillon {

class RowReader;

enum TSQLiteRecordSetPropertyId : int {
  pidLiteralValues = 1003,          // every column is a wide memo that holds the SQL literal of its value
  pidUnknownAsString = 1022,        // a text column without a declared length is a string, not a memo
  pidDetectUndeclaredTypes = 1023,  // an expression takes its type from all rows, at the cost of a second execution
};

// The rows of a TSQLiteCommand. An expression takes its type from the first row, and a change of the schema can change
// a statement's columns: any Open() or Reopen() may therefore replace the fields, also those of a prepared set.
class TSQLiteRecordSet : public TQxRecordSet {
 public:
  TSQLiteRecordSet();
  ~TSQLiteRecordSet() override;

  TSQLiteCommand& Command() const { return static_cast<TSQLiteCommand&>(GetCommand()); }

  // The host prepares to learn what is wrong with its text, and so the command compiles it afresh. An execution of a
  // set that is not prepared prepares it too, and takes what the connection kept.
  void Prepare() override;

  // An Open() that follows reads the rows of this execution, and does not run the statement again.
  void ExecuteCommand(int32_t iterations, int32_t offset) override;
  void MoveToEnd() override;

  void BuildFields() override;
  void RebuildFields() override;
  bool SupportsFieldOrigins() const override;

  // The type that this set gives a table's column, under its own settings and those of its connection. `declared` may
  // be in any case, and empty.
  TColumnType DescribeDeclaredType(std::u16string_view declared) const;

  Variant ValueToVariant(const uint8_t* stored, const TValueShape& shape, BlobVersion version) override;
  void VariantToValue(uint8_t* stored, const TValueShape& shape, const Variant& value, Rounding rounding) override;
  void DateTimeToInternal(const uint8_t* stored, void* result, TDateTimeRepr repr) const override;

  void SetPropValue(int id, const Variant& value) override;
  Variant GetPropValue(int id) const override;

 protected:
  void DoPrepare() override;
  void DoClose() override;
  void DescribeFields() override;
  bool FetchBlock(bool backwards) override;
  int FetchBlockRows(TStoreBlockHeader* block, bool backwards) override;
  bool HasNoFields() const override { return fields_outdated_ || Fields().empty(); }
  bool RedescribeOnReopen() const override { return fields_outdated_; }
  bool KeepsFields() const override { return true; }  // an execution finds out whether its columns have changed
  bool UnprepareWhenFetched() const noexcept override { return !IsPrepared(); }
  bool IsIdentityField(const TFieldDesc& field) const override;
  bool IdentityFieldUpdatable() const override { return true; }

  virtual TSQLiteTypeCode GetTypeCodeByName(std::u16string_view name, int32_t length, int32_t scale) const;
  virtual TSQLiteTypeCode GetTypeCodeByStorageClass(TSQLiteStorageClass storage_class) const;
  virtual TSQLiteTypeCode GetUndeclaredTypeCode() const { return ltNull; }
  virtual TDataTypeCode TypeCodeToDataType(TSQLiteTypeCode code) const;

 private:
  // All that a field is made from.
  struct Column {
    std::u16string Name;
    std::u16string OriginName;
    std::u16string Table;
    std::u16string Database;
    TColumnType Type;
    bool HasDeclaredType = false;
    bool TypedByFirstRow = false;
    bool NotNull = false;
    bool AutoIncrement = false;

    bool operator==(const Column&) const = default;
  };

  // Tells one compiled form of the command's statements from every other.
  struct Compilation {
    uint64_t Serial = 0;
    std::optional<int> RecompileCount;

    bool operator==(const Compilation&) const = default;
  };

  Compilation CurrentCompilation() const;
  bool ColumnsChanged();
  std::vector<Column> ReadColumns() const;
  Column ReadColumn(int index) const;
  void ReadOrigin(int index, Column& column) const;
  TSQLiteTypeCode TypeCodeOfValue(int index) const;
  TColumnType AdjustFieldType(TSQLiteTypeCode code, int32_t declared_length, int32_t declared_scale) const;
  void AdjustStringType(TColumnType& type) const;
  TColumnType InStoredForm(TColumnType type) const;
  void AddFields();
  void DescribeField(TQxFieldDesc& field, int index);
  const TQxTableInfo& TableInfoOf(const Column& column);
  void DetectTypes();
  TColumnType DetectedType(TColumnType type, TDataTypeCode found) const;

  std::vector<Column> columns_;
  std::vector<int> expression_columns_;  // those of columns_ that are typed by their first row
  Compilation described_;
  bool described_in_unicode_ = false;  // the connection's "UseUnicode", which a connect may change while it is open
  std::unique_ptr<RowReader> reader_;
  // Of the statement, after the rows of the last block: the next fetch raises it, and a close drops it.
  std::exception_ptr failed_step_;
  bool fields_outdated_ = false;
  bool types_detected_ = false;
  bool explicit_describe_ = false;
  bool literal_values_ = false;
  bool unknown_as_string_ = false;
  bool detect_undeclared_types_ = false;
};

}  // namespace quillon
