/*
 * Implements the helpers with which the tests run SQL and compare results as text. Query binds
 * values, executes its text and renders rows through NextRow, on which RemainingRows and Run
 * build. The ProviderTest functions make connections for the engine that the test parameter
 * selects, and ErrorCodeOf turns a raised engine error into a number to compare.
 */
#include "sqlite/provider_fixture.h"

namespace quillon {

Query::Query(TSQLiteConnection& connection, std::u16string_view sql, const Settings& settings) {
  SetConnection(&connection);
  // Turned off before SetSQL, so that the parameters are those that Bind adds.
  Command().SetPropValue(pidCreateParamDescs, false);
  for (const auto& [id, value] : settings) SetPropValue(id, value);
  SetSQL(sql);
}

Query& Query::Bind(const std::vector<TypedValue>& values) {
  // Earlier values are dropped, so one query can be bound and run repeatedly.
  Command().Params().clear();
  for (const auto& [type, value] : values) {
    TParamDesc& param = Command().AddParam();
    param.SetDataType(type);
    param.SetValue(value);
  }
  return *this;
}

Query& Query::BindIntegers(std::initializer_list<int32_t> values) {
  std::vector<TypedValue> typed;
  for (const int32_t value : values) typed.push_back({fdtInt32, value});
  return Bind(typed);
}

std::u16string Query::Run() {
  Close();
  // A text of unknown kind is executed to learn whether it has rows. One already known to return
  // rows skips both calls and is left to Open.
  if (Command().ResultKind == rkNoRows) Command().Execute();
  if (Command().ResultKind == rkUnknown) ExecuteCommand(1, 0);
  if (!HasResultSet()) return {};
  Open();
  return RemainingRows();
}

std::u16string Query::NextRow() {
  const TRecordBuffer record = AllocRecordBuffer();
  ReadNextRecord(record.get());
  if (IsEof()) return u"(end)";
  std::u16string row;
  for (const auto& field : Fields()) {
    // Position counts from 1, so the first field gets no comma.
    if (field->Position > 1) row += u',';
    row += IsFieldNull(*field, record.get()) ? u"(null)" : ReadFieldAsVariant(*field, record.get()).ToText();
  }
  return row;
}

std::u16string Query::RemainingRows() {
  std::u16string rows;
  for (std::u16string row; (row = NextRow()) != u"(end)";) rows += (rows.empty() ? u"" : u";") + row;
  return rows;
}

Variant Query::NextValue() {
  const TRecordBuffer record = AllocRecordBuffer();
  ReadNextRecord(record.get());
  Ensure(!IsEof());
  return IsFieldNull(Field(0), record.get()) ? Variant::Null() : ReadFieldAsVariant(Field(0), record.get());
}

std::unique_ptr<TSQLiteConnection> ProviderTest::NewConnection(std::u16string_view database, const Settings& settings) {
  auto connection = std::make_unique<TSQLiteConnection>();
  connection->SetPropValue(pidDirect, GetParam());
  connection->SetPropValue(pidDatabase, database);
  connection->SetPropValue(pidForceCreateDatabase, true);
  // Applied last, so a test can override the defaults above.
  for (const auto& [id, value] : settings) connection->SetPropValue(id, value);
  return connection;
}

std::unique_ptr<TSQLiteConnection> ProviderTest::ConnectToFile(const Settings& settings) {
  auto connection = NewConnection(file_, settings);
  connection->Connect();
  return connection;
}

std::unique_ptr<TSQLiteConnection> ProviderTest::ConnectToMemory(const Settings& settings) {
  auto connection = NewConnection(u":memory:", settings);
  connection->Connect();
  return connection;
}

bool ProviderTest::FileIsLocked() {
  // The connection is a temporary, so a lock it does obtain is gone when the expression ends.
  return ErrorCodeOf([this] { ConnectToFile()->ExecuteSQLText(u"BEGIN EXCLUSIVE"); }) == SQLITE_BUSY;
}

int ErrorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ESQLiteError& error) {
    // Other exception types pass through to the test.
    return error.ErrorCode();
  }
  return SQLITE_OK;
}

}  // namespace quillon
