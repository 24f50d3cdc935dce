#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/access/qx_meta_data.h"

namespace quillon {

class TSQLiteConnection;
struct TTableMembers;

// SQLite's catalogue. A restriction's name is one name, dots and all; it may stand in quotes, and must when it begins
// or ends with a blank or a quote. A table that does not exist has an empty answer. No statement outlasts a request.
class TSQLiteMetaData : public TQxMetaData {
 public:
  TSQLiteMetaData();

  // Raises when there is none.
  TSQLiteConnection& GetConnection() const;

  TMemData& GetTables(const TRestrictions& restrictions) override;
  TMemData& GetProcedures(const TRestrictions&) override { FailUnsupportedKind(); }
  TMemData& GetProcedureParams(const TRestrictions&) override { FailUnsupportedKind(); }

  // These need TABLE_NAME.
  TMemData& GetColumns(const TRestrictions& restrictions) override;
  TMemData& GetIndexes(const TRestrictions& restrictions) override;
  TMemData& GetIndexColumns(const TRestrictions& restrictions) override;
  TMemData& GetConstraints(const TRestrictions& restrictions) override;
  TMemData& GetConstraintColumns(const TRestrictions& restrictions) override;

 protected:
  struct Table {
    std::u16string Name;
    int32_t Type;  // 1 for a table, 2 for a view
  };

  // What the answer says about the type of a column. An Empty value is null there.
  struct ColumnTypeValues {
    Variant DataType;
    Variant TypeName;
    Variant SubType;
    Variant Length;
    Variant Precision;
    Variant Scale;
  };

  std::vector<std::u16string_view> FillKindNames() const override;
  std::u16string RestrictedName(std::u16string_view value) const override;

  // In the order of their names.
  std::vector<Table> ReadTables(const TRestrictions& restrictions);

  // Here: the name and the numbers of the declared type.
  virtual ColumnTypeValues DescribeType(std::u16string_view declared);

  // The words that the list has, as SQL strings between commas; one empty string for none.
  static std::u16string QuotedWordList(std::u16string_view list, std::span<const std::u16string_view> words);

 private:
  struct Index {
    std::u16string Name;
    bool Unique;
  };

  std::u16string NameIn(const TRestrictions& restrictions, std::u16string_view restriction) const;
  std::u16string RequiredTable(const TRestrictions& restrictions) const;
  std::vector<Index> ReadIndexes(std::u16string_view database, std::u16string_view table,
                                 std::u16string_view only_index);
  TTableMembers ReadTableMembers(std::u16string_view table);

  // The database in which a query would find the table: the temporary one, the main one, or an attached one.
  std::u16string DatabaseOf(std::u16string_view table);
  void RefreshSchema(std::u16string_view database);

  // Runs the query and calls `action` on each row, which it reads through SourceValue(). Refuses when the connection is
  // not open: only what needs no query is answered then.
  template <typename Action>
  void ForEachRow(std::u16string_view sql, Action action);

  // Null, or the value as text.
  Variant SourceValue(int field) const;
};

}  // namespace quillon
