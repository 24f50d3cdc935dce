#include "dbx/lite_dbx_meta_data.h"

#include "dbx/qx_sql_command.h"
#include "dbx/qx_sql_connection.h"
#include "platform/scope_exit.h"
#include "platform/text.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_record_set.h"

namespace quillon {

TLiteDbxMetaData::TLiteDbxMetaData(TQxSQLConnection& connection) : connection_(connection) {
  record_set_->SetConnection(&connection.ProviderConnection());
  comparison_operator_ = u"LIKE";
}

TMemData& TLiteDbxMetaData::GetTables(const TRestrictions& restrictions) {
  if (!SameText(RestrictionValue(restrictions, u"DBX_FORMAT"), u"brief")) {
    return TSQLiteMetaData::GetTables(restrictions);
  }
  LayoutObjectListResult();
  for (const Table& table : ReadTables(restrictions)) AddRow({{u"RECNO", NextRecNo()}, {u"OBJECT_NAME", table.Name}});
  return FinishResult();
}

TMemData& TLiteDbxMetaData::GetColumns(const TRestrictions& restrictions) {
  // A new command has the options that the host's next query will have.
  const std::unique_ptr<TQxSQLCommand> command = connection_.GetSQLCommand();
  const ScopedValue<const TQxSQLCursor*> describing(type_cursor_, &command->Cursor());
  return TSQLiteMetaData::GetColumns(restrictions);
}

TLiteDbxMetaData::ColumnTypeValues TLiteDbxMetaData::DescribeType(std::u16string_view declared) {
  const auto& record_set = static_cast<const TSQLiteRecordSet&>(type_cursor_->GetRecordSet());
  TColumnType type = record_set.DescribeDeclaredType(declared);
  // One column that the host has no type for must not fail the request: it counts as text of no given length.
  if (!HasDbxType(type.DataType)) {
    type = GetConnection().GetTypes().DescribeColumnType(SQLITE_TEXT, -1, connection_.EnableBCD,
                                                         /*inline_strings=*/true, /*long_strings=*/true);
  }
  const std::unique_ptr<TFieldDesc> type_field_desc = record_set.NewFieldDesc();
  type.ApplyTo(*type_field_desc);
  const TColumnMetadata column = type_cursor_->GetFieldMetadata(*type_field_desc);
  return {.DataType = column.Type.Type,
          .TypeName = u"",
          .SubType = column.Type.SubType,
          .Length = column.Length,
          .Precision = column.Precision,
          .Scale = column.Scale};
}

// SQLite has no stored procedures, so none has parameters.
TMemData& TLiteDbxMetaData::GetProcedureParams(const TRestrictions& /*restrictions*/) {
  LayoutProcedureParamsResult();
  return FinishResult();
}

TMemData& TLiteDbxMetaData::NoTables() {
  LayoutTablesResult();
  return FinishResult();
}

TMemData& TLiteDbxMetaData::NoProcedures() {
  LayoutProceduresResult();
  return FinishResult();
}

TMemData& TLiteDbxMetaData::NoObjects() {
  LayoutObjectListResult();
  return FinishResult();
}

}  // namespace quillon
