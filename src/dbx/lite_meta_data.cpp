/*
 * Translates the host's metadata requests, made of names and bit masks, into KEY=value
 * restrictions, and hands these to dbx_meta_data_, whose result is returned as it is. A mask that
 * rules out everything SQLite could list is answered with an empty result of the right layout,
 * without a request to the catalogue. A mask of zero means that the host gave no filter, and each
 * method picks its own default for it.
 */
#include "dbx/lite_meta_data.h"

#include <algorithm>

#include "dbx/qx_sql_connection.h"
#include "platform/text.h"
#include "sqlite/lite_parser.h"

namespace quillon {
namespace {

struct TObjectListRequest {
  TMetaObjectKind Kind;
  std::u16string_view KindWord;
  std::u16string_view Restriction = {};
};

// Each kind maps to a word for DispatchKind() and at most one further restriction. For example,
// okView asks for "tables" with DBX_FORMAT=BRIEF and TABLE_TYPE=VIEW, while okDatabase passes an
// empty second restriction.
constexpr TObjectListRequest kObjectLists[] = {
    {okDatabase, u"databases"},
    {okDataType, u"datatypes", u"DATATYPE_TYPE=b"},
    {okTable, u"tables", u"TABLE_TYPE=TABLE"},
    {okView, u"tables", u"TABLE_TYPE=VIEW"},
    {okProcedure, u"procedures"},
    {okUser, u"users"},
    {okUserType, u"datatypes"},
};

constexpr uint32_t kProceduresAndFunctions = 3;

// In quotes the name arrives as it is, whatever it begins or ends with.
std::u16string Restriction(std::u16string_view restriction, std::u16string_view name) {
  return Concat(restriction, u"=", QuotedStr(name, u'"'));
}

}  // namespace

std::unique_ptr<TParser> TLiteMetaData::CreateParser() const { return std::make_unique<TLiteParser>(u""); }

std::u16string_view TLiteMetaData::GetErrorMessage() const { return Connection().ErrorMessage(); }

Variant TLiteMetaData::GetOption(int32_t id) const {
  // The singular and plural ids are separate options with opposite answers, so they must not be
  // merged.
  if (id == mdoSupportsTransaction || id == mdoProcSupportsCursor) return true;
  if (id == mdoProcSupportsCursors || id == mdoSupportsTransactions) return false;
  return TQxSQLMetaData::GetOption(id);
}

TData& TLiteMetaData::GetObjectList(TMetaObjectKind kind) {
  const auto request = std::ranges::find(kObjectLists, kind, &TObjectListRequest::Kind);
  // A kind without an entry in the table gets an empty list, not an error.
  if (request == std::end(kObjectLists)) return dbx_meta_data_.NoObjects();
  return dbx_meta_data_.DispatchKind(request->KindWord, {u"DBX_FORMAT=BRIEF", std::u16string(request->Restriction)});
}

TData& TLiteMetaData::GetTables(std::u16string_view name, uint32_t table_types) {
  // A zero mask lists tables but not views. With both bits set, the type restriction below is left
  // out, so that both come back.
  const bool tables = table_types == 0 || (table_types & tfTable);
  const bool views = table_types & tfView;
  if (!tables && !views) return dbx_meta_data_.NoTables();
  TRestrictions restrictions{Restriction(u"TABLE_NAME", name)};
  if (tables != views) restrictions.emplace_back(tables ? u"TABLE_TYPE=TABLE" : u"TABLE_TYPE=VIEW");
  return dbx_meta_data_.GetTables(restrictions);
}

TData& TLiteMetaData::GetProcedures(std::u16string_view name, uint32_t procedure_types) {
  // Zero passes as no filter; a mask with neither of the two low bits, such as 4, can match
  // nothing.
  if (procedure_types != 0 && !(procedure_types & kProceduresAndFunctions)) return dbx_meta_data_.NoProcedures();
  return dbx_meta_data_.GetProcedures({Restriction(u"PROCEDURE_NAME", name)});
}

TData& TLiteMetaData::GetColumns(std::u16string_view table, std::u16string_view column) {
  return dbx_meta_data_.GetColumns({Restriction(u"TABLE_NAME", table), Restriction(u"COLUMN_NAME", column)});
}

TData& TLiteMetaData::GetProcedureParams(std::u16string_view procedure, std::u16string_view /*parameter*/) {
  return dbx_meta_data_.GetProcedureParams({Restriction(u"PROCEDURE_NAME", procedure)});
}

TData& TLiteMetaData::GetIndices(std::u16string_view table, uint32_t index_types) {
  TRestrictions restrictions{Restriction(u"TABLE_NAME", table)};
  // Zero, or both bits, adds no restriction. With ixUnique alone the answer is limited to
  // UNIQUE=1, and with ixNonUnique alone to UNIQUE=0.
  if (index_types != 0 && !(index_types & ixNonUnique)) {
    restrictions.emplace_back(u"UNIQUE=1");
  } else if (index_types != 0 && !(index_types & ixUnique)) {
    restrictions.emplace_back(u"UNIQUE=0");
  }
  return dbx_meta_data_.GetIndexColumns(restrictions);
}

}  // namespace quillon
