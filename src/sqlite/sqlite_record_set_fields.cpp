// How TSQLiteRecordSet makes fields of a statement's columns, and notices when they have to be made again.

#include <algorithm>
#include <new>
#include <utility>

#include "platform/scope_exit.h"
#include "platform/text.h"
#include "sqlite/engine_statement.h"
#include "sqlite/row_reader.h"
#include "sqlite/sqlite_info.h"
#include "sqlite/sqlite_record_set.h"

namespace quillon {
namespace {

// The engine returns null for what a column lacks, such as the declared type of an expression.
// ReadColumn() tests for the empty text made of it here.
std::u16string TextOrEmpty(const TSQLiteConnection& connection, const char* text) {
  return text ? connection.EngineTextToWide(text) : std::u16string();
}

TDataTypeCode DetectedTypeOf(TSQLiteStorageClass storage_class) {
  // Indexed by storage class, in SQLite's order: integer 1, float 2, text 3, blob 4, null 5. A
  // blob thus takes entry 4 - 1 = 3, and a null counts as a string.
  static constexpr TDataTypeCode kTypes[] = {fdtInt64, fdtFloat, fdtString, fdtBlob, fdtString};
  return kTypes[storage_class - SQLITE_INTEGER];
}

bool IsTextType(TDataTypeCode type) { return IsStringType(type) || type == fdtMemo || type == fdtWideMemo; }

}  // namespace

void TSQLiteRecordSet::BuildFields() {
  fields_outdated_ = true;  // and stays so, should this fail half-way
  // FetchBlockRows() insists on a reader, so no row can be read into fields that are only half
  // made.
  reader_.reset();
  TQxRecordSet::BuildFields();
  reader_ = std::make_unique<RowReader>(*this, literal_values_);
  // A first row does not bind the later ones: 1 may be followed by 1.5. The reader is therefore
  // told which columns got their type that way.
  for (const int index : expression_columns_) reader_->RequireWholeNumbers(index);
  fields_outdated_ = false;
}

void TSQLiteRecordSet::RebuildFields() {
  // Holds for the base call only. It makes DescribeFields() run the statement itself, and reset
  // the command afterwards if the set is not prepared.
  const ScopedValue explicit_describe(explicit_describe_, true);
  TQxRecordSet::RebuildFields();
}

void TSQLiteRecordSet::DescribeFields() {
  TSQLiteCommand& command = Command();
  // False when an execution has already brought the cursor into play: the statement is then
  // described as it stands, and left to whoever ran it.
  const bool prepares = command.GetCursorState() == cusInactive && command.ResultKind != rkNoRows;
  // Undoes only what this call began, also on a failure: a prepared set goes back to prepared, any
  // other gives its statement up.
  const ScopeExit release([&] {
    if (!prepares) return;
    if (IsPrepared()) return command.SetCursorState(cusPrepared);
    DoUnprepare();
    if (explicit_describe_) ResetCommand();
  });
  if (prepares) DoPrepare();
  // Expressions are typed by a value. Without this run the statement would be on no row, and
  // TypeCodeOfValue() would treat each of them as null.
  if (prepares && explicit_describe_) ExecuteCommand(1, 0);
  if (command.ResultKind != rkRows) throw Exception(u"SQL statement doesn't return rows");

  expression_columns_.clear();
  columns_ = ReadColumns();
  for (int i = 0; i < std::ssize(columns_); ++i) {
    if (columns_[i].TypedByFirstRow) expression_columns_.push_back(i);
  }
  // Stored together with the columns, as the state against which ColumnsChanged() measures later
  // executions.
  described_ = CurrentCompilation();
  described_in_unicode_ = command.Connection().UseUnicode();
  AddFields();
  types_detected_ = false;
  // Must follow AddFields(), because it corrects the fields made there.
  if (detect_undeclared_types_) DetectTypes();
}

TSQLiteRecordSet::Compilation TSQLiteRecordSet::CurrentCompilation() const {
  const TSQLiteCommand& command = Command();
  const EngineStatement& statement = command.Statement();
  return {statement.Serial(), command.Connection().API().RecompileCount(statement.Handle())};
}

// Asked after every execution that finds fields. As long as the engine runs the same program and the connection
// announces texts as it did, only the types of the expressions can differ; and without a row they are of no account.
bool TSQLiteRecordSet::ColumnsChanged() {
  // Types detected from all rows say nothing about the rows of a new execution, so such fields are
  // always made again.
  if (types_detected_ || Command().Connection().UseUnicode() != described_in_unicode_) return true;
  // Without a recompile count nothing proves that the program is the same, so the columns are read
  // and compared each time. If they are equal the fields stay, and the new compilation is noted so
  // that a later execution with the same count can skip the reading.
  if (const Compilation current = CurrentCompilation(); !current.RecompileCount || current != described_) {
    if (ReadColumns() != columns_) return true;
    described_ = current;
    return false;
  }
  // Only the first row is looked at, and one expression with a different type code is enough.
  return Command().GetCursorState() == cusExecuted && std::ranges::any_of(expression_columns_, [this](int i) {
           return TypeCodeOfValue(i) != columns_[i].Type.Code;
         });
}

std::vector<TSQLiteRecordSet::Column> TSQLiteRecordSet::ReadColumns() const {
  std::vector<Column> columns(Command().Statement().ColumnCount());
  for (size_t i = 0; i < columns.size(); ++i) columns[i] = ReadColumn(static_cast<int>(i));
  return columns;
}

TSQLiteRecordSet::Column TSQLiteRecordSet::ReadColumn(int index) const {
  const TSQLiteConnection& connection = Command().Connection();
  sqlite3_stmt* statement = Command().Statement().Handle();
  const char* name = connection.API().sqlite3_column_name(statement, index);
  // SQLite returns null for the name of an existing column only when memory runs out.
  if (!name) throw std::bad_alloc();

  Column column;
  column.Name = connection.EngineTextToWide(name);
  if (SupportsFieldOrigins()) ReadOrigin(index, column);
  // Returns before any type is read. TypedByFirstRow stays false and a wide memo is a text type,
  // so neither ColumnsChanged() nor DetectTypes() looks at the values of such a column.
  if (literal_values_) {
    column.Type.DataType = fdtWideMemo;
    return column;
  }
  const std::u16string declared = TextOrEmpty(connection, connection.API().sqlite3_column_decltype(statement, index));
  column.HasDeclaredType = !declared.empty();
  // After CREATE TABLE t(a), column a has no declared type but does have an origin, and is
  // described by its empty declaration; a + 1 has neither, and takes its type from the row. Where
  // the engine reports no origins, both count as expressions.
  column.TypedByFirstRow = declared.empty() && column.OriginName.empty();
  column.Type =
      column.TypedByFirstRow ? AdjustFieldType(TypeCodeOfValue(index), -1, -1) : DescribeDeclaredType(declared);
  return column;
}

void TSQLiteRecordSet::ReadOrigin(int index, Column& column) const {
  const TSQLiteConnection& connection = Command().Connection();
  const TSQLite3API& api = connection.API();
  sqlite3_stmt* statement = Command().Statement().Handle();
  const char* origin = api.sqlite3_column_origin_name(statement, index);
  const char* table = api.sqlite3_column_table_name(statement, index);
  const char* database = api.sqlite3_column_database_name(statement, index);
  column.OriginName = TextOrEmpty(connection, origin);
  column.Table = TextOrEmpty(connection, table);
  column.Database = TextOrEmpty(connection, database);
  // An expression has no origin or table to look up.
  if (!origin || !table || !api.SupportsTableColumnMetadata()) return;

  // A table that is not in the schema, such as a table-valued function, makes the call fail and has neither.
  int not_null = 0;
  int auto_increment = 0;
  // The result code is not looked at: both flags start at 0, and a failed call leaves them so.
  api.sqlite3_table_column_metadata(api.DatabaseHandle, database, table, origin, nullptr, nullptr, &not_null, nullptr,
                                    &auto_increment);
  column.NotNull = not_null != 0;
  column.AutoIncrement = auto_increment != 0;
}

TSQLiteTypeCode TSQLiteRecordSet::TypeCodeOfValue(int index) const {
  const TSQLite3API& api = Command().Connection().API();
  const EngineStatement& statement = Command().Statement();
  // A column's value may only be asked for while the statement is on a row; otherwise the column
  // counts as null.
  const int storage_class = statement.IsOnRow() ? api.sqlite3_column_type(statement.Handle(), index) : SQLITE_NULL;
  // 2147483647 still fits and goes by its storage class; 2147483648 does not, and makes the column
  // ltBigInt.
  if (storage_class == SQLITE_INTEGER && !std::in_range<int32_t>(api.sqlite3_column_int64(statement.Handle(), index))) {
    return ltBigInt;
  }
  return GetTypeCodeByStorageClass(storage_class);
}

void TSQLiteRecordSet::AddFields() {
  tables_info_.Clear();
  tables_info_.BeginUpdate();
  const ScopeExit end_update([this] { tables_info_.EndUpdate(); });
  // Without origins no column names its table, so the tables are taken from the text of the
  // statement instead.
  if (!SupportsFieldOrigins()) {
    tables_info_.SetCaseSensitive(false);
    Command().GetSQLInfo().ParseTablesInfo(Command().SQL(), tables_info_);
  }
  Fields().reserve(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) {
    auto field = NewFieldDesc();
    DescribeField(static_cast<TQxFieldDesc&>(*field), static_cast<int>(i));
    Fields().push_back(std::move(field));
  }
}

void TSQLiteRecordSet::DescribeField(TQxFieldDesc& field, int index) {
  const Column& column = columns_[index];
  // Position counts from 1 and SourceIndex from 0, as the engine does.
  field.Position = static_cast<int16_t>(index + 1);
  field.SourceIndex = index;
  field.FieldName = column.Name;
  // For SELECT a AS b, FieldName is b and ActualName is a. An expression has the same name in
  // both.
  field.ActualName = column.OriginName.empty() ? column.Name : column.OriginName;
  // Points into tables_info_, so the entry has to live as long as the field.
  field.TableInfo = column.Table.empty() ? nullptr : &TableInfoOf(column);
  field.NotNull = column.NotNull;
  field.AutoIncrement = column.AutoIncrement;
  field.DeclaredLength = column.Type.DeclaredLength;
  field.DeclaredScale = column.Type.DeclaredScale;
  column.Type.ApplyTo(field);
}

const TQxTableInfo& TSQLiteRecordSet::TableInfoOf(const Column& column) {
  const std::u16string name = SQLiteInfoInstance().QuoteIfNeeded(column.Table);
  // Columns of one table share an entry. The search uses the quoted form, since that is how the
  // name was stored.
  if (const TQxTableInfo* known = tables_info_.FindByName(name)) return *known;
  TQxTableInfo& table = tables_info_.Add();
  table.SetTableName(name);
  table.SetQualifiedName(column.Database.empty() ? name : Concat(column.Database, u".", name));
  return table;
}

// Reads all rows, and goes back to the first. A statement that also writes must not run twice, and is left alone.
void TSQLiteRecordSet::DetectTypes() {
  std::vector<std::pair<int, TDataTypeCode>> undetermined;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    // The declared type of a table's column is final, and a text type can hold whatever turns up.
    // All other columns are worth reading the rows for.
    const bool is_settled = (column.HasDeclaredType && !column.Table.empty()) || IsTextType(column.Type.DataType);
    if (!is_settled) undetermined.emplace_back(static_cast<int>(i), fdtUnknown);
  }
  // Set before the early return, so that the next execution rebuilds the fields even if this one
  // had no row to judge by.
  types_detected_ = !undetermined.empty();
  const TSQLite3API& api = Command().Connection().API();
  EngineStatement& statement = Command().Statement();
  if (!types_detected_ || !statement.IsOnRow() || api.IsWriting(statement.Handle())) return;

  do {
    for (auto& [index, type] : undetermined) {
      const TDataTypeCode found = DetectedTypeOf(api.sqlite3_column_type(statement.Handle(), index));
      // Two classes in one column end as a string, and stay so: 1 and then 2.5 give fdtInt64, then
      // fdtString, which a further 3 does not change.
      type = type == fdtUnknown || type == found ? found : fdtString;
    }
  } while (statement.Step());
  statement.Restart();
  // The second run may find no rows where the first did, and the cursor must then be at its end,
  // as after an empty execution.
  if (!statement.IsOnRow()) Command().SetCursorState(cusFetched);

  // Only the fields take the detected types; columns_ keeps those it was read with.
  for (const auto& [index, type] : undetermined)
    DetectedType(columns_[index].Type, type).ApplyTo(Fields().DescAt(index));
}

}  // namespace quillon
