/*
 * Turns a request for catalogue information into rows of one in-memory store. GetMetaData() binds
 * the record set and passes the lower-cased kind to DispatchKind(), which looks it up in a table
 * and calls the method that answers it. Such a method lays out the store, adds its rows through
 * the builder and ends with FinishResult(), which rewinds it. The answers about kinds and
 * restrictions are built here from lists of names, without a query. Since requests share the store
 * and the record set, a new one replaces the answer before it.
 */
#include "common/access/qx_meta_data.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/text.h"

namespace quillon {
namespace {

// `Answer` points to a virtual method, so a call through it reaches the provider's override.
// `Restrictions` is filled from the front, and its first empty slot ends the list.
struct Kind {
  std::u16string_view Word;
  TMemData& (TQxMetaData::*Answer)(const TRestrictions&);
  std::array<std::u16string_view, 5> Restrictions = {};
};

// FindKind() compares exactly, so the words here must be in lower case. The empty word makes a
// request without a kind list the kinds.
constexpr Kind kKinds[] = {
    {u"", &TQxMetaData::GetMetaDataKinds},
    {u"metadatakinds", &TQxMetaData::GetMetaDataKinds},
    {u"restrictions", &TQxMetaData::GetRestrictions, {u"METADATA_NAME"}},
    {u"tables", &TQxMetaData::GetTables, {u"TABLE_CATALOG", u"TABLE_SCHEMA", u"TABLE_NAME", u"TABLE_TYPE"}},
    {u"columns", &TQxMetaData::GetColumns, {u"TABLE_CATALOG", u"TABLE_SCHEMA", u"TABLE_NAME", u"COLUMN_NAME"}},
    {u"procedures",
     &TQxMetaData::GetProcedures,
     {u"PROCEDURE_CATALOG", u"PROCEDURE_SCHEMA", u"PROCEDURE_NAME", u"PROCEDURE_TYPE"}},
    {u"procedureparameters",
     &TQxMetaData::GetProcedureParams,
     {u"PROCEDURE_CATALOG", u"PROCEDURE_SCHEMA", u"PROCEDURE_NAME", u"PARAMETER_NAME"}},
    {u"indexes", &TQxMetaData::GetIndexes, {u"TABLE_CATALOG", u"TABLE_SCHEMA", u"TABLE_NAME", u"INDEX_NAME"}},
    {u"indexcolumns", &TQxMetaData::GetIndexColumns, {u"TABLE_CATALOG", u"TABLE_SCHEMA", u"TABLE_NAME", u"INDEX_NAME"}},
    {u"constraints",
     &TQxMetaData::GetConstraints,
     {u"TABLE_CATALOG", u"TABLE_SCHEMA", u"TABLE_NAME", u"CONSTRAINT_NAME", u"CONSTRAINT_TYPE"}},
    {u"constraintcolumns",
     &TQxMetaData::GetConstraintColumns,
     {u"TABLE_CATALOG", u"TABLE_SCHEMA", u"TABLE_NAME", u"CONSTRAINT_NAME", u"COLUMN_NAME"}},
    {u"databases", &TQxMetaData::GetDatabases},
    {u"datatypes", &TQxMetaData::GetDataTypes},
    {u"users", &TQxMetaData::GetUsers},
    {u"roles", &TQxMetaData::GetRoles},
    {u"userdefinedtypes", &TQxMetaData::GetUserTypes},
    {u"packages", &TQxMetaData::GetPackages},
};

const Kind* FindKind(std::u16string_view word) {
  const Kind* kind = std::ranges::find(kKinds, word, &Kind::Word);
  return kind == std::end(kKinds) ? nullptr : kind;
}

}  // namespace

std::u16string_view RestrictionValue(const TRestrictions& restrictions, std::u16string_view name) {
  for (const std::u16string_view item : restrictions) {
    // The first '=' must stand exactly where the name ends. For TABLE_NAME, of 10 characters,
    // "table_name= Emp" has it at index 10 and gives "Emp", while "TABLE_NAME =Emp" has it at 11
    // and is passed over. A later '=' belongs to the value.
    if (item.find(u'=') == name.size() && SameText(item.substr(0, name.size()), name)) {
      return Trim(item.substr(name.size() + 1));
    }
  }
  return {};
}

TQxMetaData::TQxMetaData(std::unique_ptr<TQxRecordSet> record_set) : record_set_(std::move(record_set)) {
  result_.AutoDescribe = false;
  record_set_->SetPropValue(pidFetchAll, true);
  record_set_->SetPropValue(pidInlineStrings, false);
}

void TQxMetaData::FailUnsupportedKind() { throw Exception(u"Unsupported metadata kind"); }

TMemData& TQxMetaData::GetMetaData(TQxConnection* connection, TQxTransaction* transaction, std::u16string_view kind,
                                   const TRestrictions& restrictions) {
  result_.Close();
  record_set_->Close();
  record_set_->SetConnection(connection);
  record_set_->SetTransaction(transaction);
  // The lowered text is a temporary that lives until DispatchKind() returns, so an override must
  // not keep the view.
  return DispatchKind(LowerCase(Trim(kind)), restrictions);
}

TMemData& TQxMetaData::DispatchKind(std::u16string_view kind, const TRestrictions& restrictions) {
  const Kind* found = FindKind(kind);
  if (!found) FailUnsupportedKind();
  return (this->*found->Answer)(restrictions);
}

// This list is separate from the table: kinds such as databases or users can be dispatched without
// being named here. The capitals are for display, and GetRestrictionList() lowers them before its
// look-up.
std::vector<std::u16string_view> TQxMetaData::FillKindNames() const {
  return {u"Columns",       u"ConstraintColumns",   u"Constraints", u"IndexColumns", u"Indexes",
          u"MetaDataKinds", u"ProcedureParameters", u"Procedures",  u"Restrictions", u"Tables"};
}

std::vector<std::u16string_view> TQxMetaData::FillRestrictionNames(std::u16string_view kind) const {
  const Kind* found = FindKind(kind);
  if (!found) return {};
  // Copies up to the first empty slot. "tables" fills four of its five slots and gives four names;
  // "constraints" fills all five, so the search reaches the end and gives five.
  return {found->Restrictions.begin(), std::ranges::find(found->Restrictions, std::u16string_view())};
}

std::vector<std::u16string_view> TQxMetaData::GetRestrictionList(std::u16string_view kind) const {
  return FillRestrictionNames(LowerCase(Trim(kind)));
}

TMemData& TQxMetaData::GetMetaDataKinds(const TRestrictions& /*restrictions*/) {
  LayoutKindsResult();
  for (const std::u16string_view kind : FillKindNames()) AddRow({{u"METADATA_NAME", kind}});
  return FinishResult();
}

TMemData& TQxMetaData::GetRestrictions(const TRestrictions& restrictions) {
  const std::u16string wanted = LowerCase(RestrictionValue(restrictions, u"METAINFO_NAME"));
  LayoutRestrictionsResult();
  // A kind that is unknown or takes no restrictions adds no rows. One asked for by name is shown
  // in lower case, and its view stays valid because `wanted` outlives the loop.
  for (const std::u16string_view kind : wanted.empty() ? FillKindNames() : std::vector<std::u16string_view>{wanted}) {
    for (const std::u16string_view name : GetRestrictionList(kind)) {
      AddRow({{u"METADATA_NAME", kind}, {u"RESTRICTION_NAME", name}});
    }
  }
  return FinishResult();
}

// Replaces the previous layout, so the old fields go before new ones are added, and the builder's
// buffer is allocated only once the new fields are built. {RECNO} becomes a 32-bit number,
// {TABLE_NAME, 100} a text of 100.
void TQxMetaData::LayoutResult(std::initializer_list<LayoutColumn> columns) {
  result_.Close();
  result_.DropFields();
  for (const auto& [name, length] : columns) AddResultField(name, length > 0 ? fdtString : fdtInt32, length);
  result_.BuildFields();
  result_.Open();
  result_builder_.AllocBuffer();
}

void TQxMetaData::AddResultField(std::u16string_view name, TDataTypeCode type, uint16_t length) {
  TFieldDesc& field = *result_.Fields().emplace_back(result_.NewFieldDesc());
  field.FieldName = field.ActualName = name;
  field.SetDataType(type);
  field.TypeLength = length;
  const bool one_byte = type == fdtInt8 || type == fdtUInt8 || type == fdtBoolean;
  field.ValueSize = one_byte ? 1 : TData::FieldBufferSize(type, length);
  // Taken after the field was added, so numbers start at 1 and follow the order of the layout.
  field.Position = static_cast<int16_t>(result_.Fields().size());
}

int TQxMetaData::ResultFieldNumber(std::u16string_view column) const {
  const auto field = std::ranges::find(result_.Fields(), column, &TFieldDesc::FieldName);
  // A column that the current layout lacks is a programming error, not a value to be skipped.
  Ensure(field != result_.Fields().end());
  return (*field)->Position;
}

void TQxMetaData::AddRow(std::initializer_list<ColumnValue> values) {
  result_builder_.InitRecord();
  for (const auto& [column, value] : values) result_builder_.SetFieldValue(ResultFieldNumber(column), value);
  result_builder_.AppendRecord();
}

TMemData& TQxMetaData::FinishResult() {
  result_.MoveToStart();
  return result_;
}

void TQxMetaData::CopyRowValues(std::span<const int> source_fields, std::span<const int> target_fields) {
  Ensure(source_fields.size() == target_fields.size());
  for (size_t i = 0; i < source_fields.size(); ++i) {
    result_builder_.SetFieldValue(target_fields[i], source_reader_.GetFieldValue(source_fields[i]));
  }
  // Written last, so it wins over a value copied to field 1. This suits only layouts that begin
  // with RECNO. The caller starts and appends the record itself.
  result_builder_.SetFieldValue(1, record_set_->GetRecordNo());
}

std::vector<bool> TQxMetaData::MatchListWords(std::u16string_view list, std::span<const std::u16string_view> words) {
  std::vector<bool> matched(words.size(), list.empty());
  for (size_t start = 0, end = 0; start < list.size(); start = end + 1) {
    // With no comma left, find() gives npos and min() turns it into the end of the list. For
    // "table, view" the items are "table" (0 to 5) and " view" (6 to 11), trimmed before the
    // comparison; then `start` is 12 and the loop ends.
    end = std::min(list.find(u',', start), list.size());
    const std::u16string_view item = Trim(list.substr(start, end - start));
    const auto word = std::ranges::find_if(words, [item](std::u16string_view w) { return SameText(w, item); });
    if (word != words.end()) matched[word - words.begin()] = true;
  }
  return matched;
}

std::u16string TQxMetaData::RestrictedName(std::u16string_view value) const {
  return record_set_->GetCommand().GetSQLInfo().CanonicalName(value, NameForm::kUnquoted);
}

// With the operator "=" and a name that comes out as EMP, this adds TABLE_NAME = 'EMP', after "
// AND " if the condition already has a part. The name is quoted as a literal, but `column` goes in
// as it stands and must be valid SQL.
void TQxMetaData::AddRestriction(std::u16string& condition, std::u16string_view column, bool allow_null,
                                 std::u16string_view value) const {
  const std::u16string name = RestrictedName(value);
  if (name.empty() && !allow_null) return;
  if (!condition.empty()) condition += u" AND ";
  condition += column;
  condition += value.empty() ? u" IS NULL" : Concat(u" ", comparison_operator_, u" ", QuotedStr(name));
}

}  // namespace quillon
