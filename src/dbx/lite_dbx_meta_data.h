#pragma once

#include <string_view>

#include "sqlite/sqlite_meta_data.h"

namespace quillon {

class TQxSQLConnection;
class TQxSQLCursor;

// SQLite's catalogue as the host wants it: a table's name is a LIKE pattern in the list of tables, and a column has the
// type that a query of it would report.
class TLiteDbxMetaData final : public TSQLiteMetaData {
 public:
  // It may outlive `connection`, but is then asked nothing.
  explicit TLiteDbxMetaData(TQxSQLConnection& connection);

  // With DBX_FORMAT=BRIEF the answer is an object list.
  TMemData& GetTables(const TRestrictions& restrictions) override;
  TMemData& GetColumns(const TRestrictions& restrictions) override;
  TMemData& GetProcedureParams(const TRestrictions& restrictions) override;

  // Answers without rows.
  TMemData& NoTables();
  TMemData& NoProcedures();
  TMemData& NoObjects();

 protected:
  ColumnTypeValues DescribeType(std::u16string_view declared) override;

 private:
  TQxSQLConnection& connection_;
  const TQxSQLCursor* type_cursor_ = nullptr;  // during GetColumns()
};

}  // namespace quillon
