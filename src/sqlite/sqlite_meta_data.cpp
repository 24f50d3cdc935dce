#include "sqlite/sqlite_meta_data.h"

#include "platform/scope_exit.h"
#include "platform/text.h"
#include "sqlite/sql_token.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_info.h"
#include "sqlite/sqlite_record_set.h"
#include "sqlite/table_members.h"

namespace quillon {
namespace {

// The fields of the pragmas' rows, from 1. Newer engines add theirs at the end.
namespace database_list {
constexpr int kName = 2;
}
namespace table_info {
constexpr int kPosition = 1, kName = 2, kType = 3, kNotNull = 4, kDefault = 5;
}
namespace index_list {
constexpr int kName = 2, kUnique = 3;
}
namespace index_xinfo {
constexpr int kPosition = 1, kName = 3, kDescending = 4, kKey = 6;
}

constexpr std::u16string_view kTemporaryDatabase = u"temp";
constexpr std::u16string_view kTableTypes[] = {u"table", u"view"};

// By ConstraintKind.
constexpr std::u16string_view kConstraintTypes[] = {u"PRIMARY KEY", u"UNIQUE", u"CHECK", u"FOREIGN KEY"};

constexpr int32_t kColumnHasDefault = 8;
constexpr int32_t kNonUniqueIndex = 1;
constexpr int32_t kUniqueIndex = 2;

std::u16string Pragma(std::u16string_view database, std::u16string_view name, std::u16string_view object) {
  return Concat(u"PRAGMA ", QuotedStr(database, u'"'), u".", name, u"(", QuotedStr(object, u'"'), u")");
}

// Literal values are whole and in UTF-16, whatever the first row holds and whatever the connection's text mode is.
std::unique_ptr<TQxRecordSet> NewRecordSet() {
  auto record_set = std::make_unique<TSQLiteRecordSet>();
  record_set->SetPropValue(pidLiteralValues, true);
  return record_set;
}

}  // namespace

TSQLiteMetaData::TSQLiteMetaData() : TQxMetaData(NewRecordSet()) {}

TSQLiteConnection& TSQLiteMetaData::GetConnection() const {
  return static_cast<TSQLiteRecordSet&>(*record_set_).Command().Connection();
}

std::vector<std::u16string_view> TSQLiteMetaData::FillKindNames() const {
  std::vector<std::u16string_view> names = TQxMetaData::FillKindNames();
  std::erase_if(names, [](std::u16string_view name) { return name.starts_with(u"Procedure"); });
  return names;
}

std::u16string TSQLiteMetaData::RestrictedName(std::u16string_view value) const {
  return SQLiteInfoInstance().IsQuoted(value) ? Dequoted(value) : std::u16string(value);
}

std::u16string TSQLiteMetaData::NameIn(const TRestrictions& restrictions, std::u16string_view restriction) const {
  return RestrictedName(RestrictionValue(restrictions, restriction));
}

std::u16string TSQLiteMetaData::RequiredTable(const TRestrictions& restrictions) const {
  std::u16string table = NameIn(restrictions, u"TABLE_NAME");
  if (table.empty()) throw Exception(u"TABLE_NAME restriction must be set");
  return table;
}

std::u16string TSQLiteMetaData::QuotedWordList(std::u16string_view list, std::span<const std::u16string_view> words) {
  const std::vector<bool> matched = MatchListWords(list, words);
  std::u16string quoted;
  for (size_t i = 0; i < words.size(); ++i) {
    if (matched[i]) quoted += Concat(quoted.empty() ? u"" : u", ", QuotedStr(words[i]));
  }
  return quoted.empty() ? u"''" : quoted;
}

template <typename Action>
void TSQLiteMetaData::ForEachRow(std::u16string_view sql, Action action) {
  if (!GetConnection().IsConnected()) throw Exception(u"The connection is not open");
  record_set_->SetSQL(sql);
  const ScopeExit release([this] {
    IgnoringFailure([this] { record_set_->Close(); });
    IgnoringFailure([this] { record_set_->Unprepare(); });
  });
  record_set_->Prepare();
  if (!record_set_->HasResultSet()) return;
  record_set_->Open();
  source_reader_.AllocBuffer();
  while (source_reader_.NextRecord()) action();
}

// A pragma that misses its table in the engine's copy of the schema does not look whether another connection has
// created it since. A query does.
void TSQLiteMetaData::RefreshSchema(std::u16string_view database) {
  if (database == kTemporaryDatabase) return;
  ForEachRow(Concat(u"SELECT 1 FROM ", QuotedStr(database, u'"'), u".sqlite_master LIMIT 0"), [] {});
}

// The name of an index is unique only within its database, so the pragmas have to be told which one is meant.
std::u16string TSQLiteMetaData::DatabaseOf(std::u16string_view table) {
  std::vector<std::u16string> databases;
  ForEachRow(u"PRAGMA database_list", [&] {
    const std::u16string name = SourceValue(database_list::kName).ToText();
    databases.insert(name == kTemporaryDatabase ? databases.begin() : databases.end(), name);
  });
  for (const std::u16string& database : databases) {
    RefreshSchema(database);
    if (database == databases.back()) return database;
    bool has_table = false;
    ForEachRow(Pragma(database, u"table_info", table), [&] { has_table = true; });
    if (has_table) return database;
  }
  FailAssertion();
}

Variant TSQLiteMetaData::SourceValue(int field) const {
  std::u16string literal = source_reader_.GetFieldValue(field).ToText();
  if (literal == u"NULL") return Variant::Null();
  return literal.starts_with(u'\'') ? Dequoted(literal) : std::move(literal);
}

std::vector<TSQLiteMetaData::Table> TSQLiteMetaData::ReadTables(const TRestrictions& restrictions) {
  std::u16string condition;
  AddRestriction(condition, u"lower(name)", false, LowerCase(RestrictionValue(restrictions, u"TABLE_NAME")));
  if (!condition.empty()) condition += u" AND ";
  const std::u16string types = QuotedWordList(RestrictionValue(restrictions, u"TABLE_TYPE"), kTableTypes);

  std::vector<Table> tables;
  ForEachRow(Concat(u"SELECT name, type FROM sqlite_master WHERE ", condition, u" lower(type) IN (", types,
                    u") ORDER BY name"),
             [&] {
               tables.push_back({SourceValue(1).ToText(), SameText(SourceValue(2).ToText(), u"table") ? 1 : 2});
             });
  return tables;
}

TMemData& TSQLiteMetaData::GetTables(const TRestrictions& restrictions) {
  LayoutTablesResult();
  for (const auto& [name, type] : ReadTables(restrictions)) {
    AddRow({{u"RECNO", NextRecNo()}, {u"TABLE_NAME", name}, {u"TABLE_TYPE", type}});
  }
  return FinishResult();
}

TSQLiteMetaData::ColumnTypeValues TSQLiteMetaData::DescribeType(std::u16string_view declared) {
  const TDeclaredType type = SplitDeclaredType(declared);
  ColumnTypeValues values;
  values.TypeName = Trim(type.Name);
  if (type.Length >= 0) (type.Scale >= 0 ? values.Precision : values.Length) = type.Length;
  if (type.Scale >= 0) values.Scale = type.Scale;
  return values;
}

TMemData& TSQLiteMetaData::GetColumns(const TRestrictions& restrictions) {
  const std::u16string table = RequiredTable(restrictions);
  const std::u16string only_column = NameIn(restrictions, u"COLUMN_NAME");
  LayoutColumnsResult();
  ForEachRow(Pragma(DatabaseOf(table), u"table_info", table), [&] {
    const std::u16string column = SourceValue(table_info::kName).ToText();
    if (!only_column.empty() && !SameText(column, only_column)) return;
    const ColumnTypeValues type = DescribeType(SourceValue(table_info::kType).ToText());
    AddRow({{u"RECNO", NextRecNo()},
            {u"TABLE_NAME", table},
            {u"COLUMN_NAME", column},
            {u"COLUMN_POSITION", SourceValue(table_info::kPosition).ToInt32() + 1},
            {u"COLUMN_TYPE", SourceValue(table_info::kDefault).IsNull() ? 0 : kColumnHasDefault},
            {u"COLUMN_DATATYPE", type.DataType},
            {u"COLUMN_TYPENAME", type.TypeName},
            {u"COLUMN_SUBTYPE", type.SubType},
            {u"COLUMN_LENGTH", type.Length},
            {u"COLUMN_PRECISION", type.Precision},
            {u"COLUMN_SCALE", type.Scale},
            {u"COLUMN_NULLABLE", SourceValue(table_info::kNotNull).ToInt32() == 0 ? 1 : 0}});
  });
  return FinishResult();
}

std::vector<TSQLiteMetaData::Index> TSQLiteMetaData::ReadIndexes(std::u16string_view database,
                                                                 std::u16string_view table,
                                                                 std::u16string_view only_index) {
  std::vector<Index> indexes;
  ForEachRow(Pragma(database, u"index_list", table), [&] {
    std::u16string name = SourceValue(index_list::kName).ToText();
    if (!only_index.empty() && name != only_index) return;
    const std::u16string flag = LowerCase(SourceValue(index_list::kUnique).ToText());
    indexes.push_back({std::move(name), flag == u"1" || flag.find(u"unique") != std::u16string::npos});
  });
  return indexes;
}

TMemData& TSQLiteMetaData::GetIndexes(const TRestrictions& restrictions) {
  const std::u16string table = RequiredTable(restrictions);
  LayoutIndexesResult();
  for (const Index& index : ReadIndexes(DatabaseOf(table), table, NameIn(restrictions, u"INDEX_NAME"))) {
    AddRow({{u"TABLE_NAME", table}, {u"INDEX_NAME", index.Name}, {u"UNIQUE", index.Unique ? 1 : 0}});
  }
  return FinishResult();
}

TMemData& TSQLiteMetaData::GetIndexColumns(const TRestrictions& restrictions) {
  const std::u16string table = RequiredTable(restrictions);
  const std::u16string_view only_unique = RestrictionValue(restrictions, u"UNIQUE");
  const std::u16string database = DatabaseOf(table);
  LayoutIndexColumnsResult();
  for (const Index& index : ReadIndexes(database, table, NameIn(restrictions, u"INDEX_NAME"))) {
    if (!only_unique.empty() && only_unique != (index.Unique ? u"1" : u"0")) continue;
    // The extended list also names the columns that the index only carries along, such as the rowid.
    ForEachRow(Pragma(database, u"index_xinfo", index.Name), [&] {
      if (SourceValue(index_xinfo::kKey).ToInt32() == 0) return;
      AddRow({{u"TABLE_NAME", table},
              {u"INDEX_NAME", index.Name},
              {u"COLUMN_NAME", SourceValue(index_xinfo::kName)},  // null for an expression
              {u"COLUMN_POSITION", SourceValue(index_xinfo::kPosition).ToInt32() + 1},
              {u"INDEX_TYPE", index.Unique ? kUniqueIndex : kNonUniqueIndex},
              {u"SORT_ORDER", SourceValue(index_xinfo::kDescending).ToInt32() == 0 ? u"A" : u"D"}});
    });
  }
  return FinishResult();
}

TTableMembers TSQLiteMetaData::ReadTableMembers(std::u16string_view table) {
  TTableMembers members;
  ForEachRow(Concat(u"SELECT sql FROM sqlite_master WHERE lower(name) = ", QuotedStr(LowerCase(table)),
                    u" AND type = 'table'"),
             [&] { members = ParseTableMembers(SourceValue(1).ToText(), table); });
  return members;
}

TMemData& TSQLiteMetaData::GetConstraints(const TRestrictions& restrictions) {
  const std::u16string table = RequiredTable(restrictions);
  const TTableMembers members = ReadTableMembers(table);
  LayoutConstraintsResult();
  for (const TConstraintInfo& constraint : members.Constraints) {
    AddRow({{u"TABLE_NAME", table},
            {u"CONSTRAINT_NAME", constraint.Name},
            {u"CONSTRAINT_TYPE", kConstraintTypes[static_cast<size_t>(constraint.Kind)]}});
  }
  return FinishResult();
}

TMemData& TSQLiteMetaData::GetConstraintColumns(const TRestrictions& restrictions) {
  const std::u16string table = RequiredTable(restrictions);
  const std::u16string only_constraint = NameIn(restrictions, u"CONSTRAINT_NAME");
  const TTableMembers members = ReadTableMembers(table);
  LayoutConstraintColumnsResult();
  for (const TConstraintInfo& constraint : members.Constraints) {
    if (!only_constraint.empty() && constraint.Name != only_constraint) continue;
    int32_t position = 0;
    for (const TColumnReference& column : constraint.Columns) {
      AddRow({{u"TABLE_NAME", table},
              {u"CONSTRAINT_NAME", constraint.Name},
              {u"COLUMN_NAME", members.Columns[column.ColumnIndex].Name},
              {u"COLUMN_POSITION", ++position}});
    }
  }
  return FinishResult();
}

}  // namespace quillon
