#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/access/data_helper.h"
#include "common/access/qx_record_set.h"

namespace quillon {

// Items of the form NAME=value.
using TRestrictions = std::vector<std::u16string>;

// The trimmed value of the first item with that name, in any case. Empty when there is none.
std::u16string_view RestrictionValue(const TRestrictions& restrictions, std::u16string_view name);

// The source of catalogue information. Each kind of request is answered in a layout of its own, whose rows a provider
// fills from queries on its record set.
//
// Every answer is the same store, open and before its first row: it lasts until the next request. After a failure the
// store is not to be read.
class TQxMetaData {
 public:
  explicit TQxMetaData(std::unique_ptr<TQxRecordSet> record_set);
  virtual ~TQxMetaData() = default;

  // Binds the record set, and answers the kind, which may be in any case.
  virtual TMemData& GetMetaData(TQxConnection* connection, TQxTransaction* transaction, std::u16string_view kind,
                                const TRestrictions& restrictions);

  // `kind` is in lower case. One that is unknown, or that the provider lacks, raises "Unsupported metadata kind".
  virtual TMemData& DispatchKind(std::u16string_view kind, const TRestrictions& restrictions);

  virtual TMemData& GetMetaDataKinds(const TRestrictions& restrictions);
  virtual TMemData& GetRestrictions(const TRestrictions& restrictions);
  virtual TMemData& GetTables(const TRestrictions& restrictions) = 0;
  virtual TMemData& GetColumns(const TRestrictions& restrictions) = 0;
  virtual TMemData& GetProcedures(const TRestrictions& restrictions) = 0;
  virtual TMemData& GetProcedureParams(const TRestrictions& restrictions) = 0;
  virtual TMemData& GetIndexes(const TRestrictions& restrictions) = 0;
  virtual TMemData& GetIndexColumns(const TRestrictions& restrictions) = 0;
  virtual TMemData& GetConstraints(const TRestrictions& restrictions) = 0;
  virtual TMemData& GetConstraintColumns(const TRestrictions&) { FailUnsupportedKind(); }
  virtual TMemData& GetDatabases(const TRestrictions&) { FailUnsupportedKind(); }
  virtual TMemData& GetDataTypes(const TRestrictions&) { FailUnsupportedKind(); }
  virtual TMemData& GetUsers(const TRestrictions&) { FailUnsupportedKind(); }
  virtual TMemData& GetRoles(const TRestrictions&) { FailUnsupportedKind(); }
  virtual TMemData& GetUserTypes(const TRestrictions&) { FailUnsupportedKind(); }
  virtual TMemData& GetPackages(const TRestrictions&) { FailUnsupportedKind(); }

  std::vector<std::u16string_view> GetKindList() const { return FillKindNames(); }
  std::vector<std::u16string_view> GetRestrictionList(std::u16string_view kind) const;

 protected:
  // A column of a layout: a text of that length, or without a length a 32-bit number.
  struct LayoutColumn {
    std::u16string_view Name;
    uint16_t Length = 0;
  };

  struct ColumnValue {
    std::u16string_view Column;
    Variant Value;
  };

  [[noreturn]] static void FailUnsupportedKind();

  // In alphabetical order.
  virtual std::vector<std::u16string_view> FillKindNames() const;
  virtual std::vector<std::u16string_view> FillRestrictionNames(std::u16string_view kind) const;

  // An answer is built by one of these, which leaves the result open and empty, then AddRow() for each row, and
  // FinishResult().
  virtual void LayoutKindsResult();
  virtual void LayoutRestrictionsResult();
  virtual void LayoutTablesResult();
  virtual void LayoutColumnsResult();
  virtual void LayoutProceduresResult();
  virtual void LayoutProcedureParamsResult();
  virtual void LayoutIndexesResult();
  virtual void LayoutIndexColumnsResult();
  virtual void LayoutConstraintsResult();
  virtual void LayoutConstraintColumnsResult();
  virtual void LayoutDatabasesResult();
  virtual void LayoutObjectListResult();
  void LayoutResult(std::initializer_list<LayoutColumn> columns);
  void AddResultField(std::u16string_view name, TDataTypeCode type, uint16_t length);

  // The columns that are not named stay null. A text is cut to its column.
  void AddRow(std::initializer_list<ColumnValue> values);
  int32_t NextRecNo() const { return result_.GetRecordCount() + 1; }
  TMemData& FinishResult();

  // Copies fields, by their numbers, from the record set's current row to the row being built, whose RECNO becomes the
  // number of that row.
  void CopyRowValues(std::span<const int> source_fields, std::span<const int> target_fields);

  // For each of `words`, whether the comma-separated `list` has it, in any case. An empty list has them all.
  static std::vector<bool> MatchListWords(std::u16string_view list, std::span<const std::u16string_view> words);

  // Adds a comparison of `column` with the name in `value` to an SQL condition. An empty value adds nothing, or with
  // `allow_null` asks for NULL.
  void AddRestriction(std::u16string& condition, std::u16string_view column, bool allow_null,
                      std::u16string_view value) const;

  // The name that the value of a restriction stands for.
  virtual std::u16string RestrictedName(std::u16string_view value) const;

  TMemData result_;
  TDataHelper result_builder_{result_};
  std::unique_ptr<TQxRecordSet> record_set_;
  TDataHelper source_reader_{*record_set_};
  std::u16string_view comparison_operator_ = u"=";

 private:
  int ResultFieldNumber(std::u16string_view column) const;
};

}  // namespace quillon
