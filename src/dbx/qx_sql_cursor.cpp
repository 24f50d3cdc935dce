/*
 * Holds the SQL text of a command, runs it through the provider's record set and opens the result
 * if there is one. SetSQL() stores the text, PrepareStatement() acts only on request, and
 * ExecuteWithRetry() runs it, once more if the connection was renewed meanwhile. It works only
 * while attached to a connection, which can go away first.
 */
#include "dbx/qx_sql_cursor.h"

#include <utility>

#include "dbx/param_markers.h"
#include "dbx/qx_sql_connection.h"
#include "platform/scope_exit.h"

namespace quillon {

TQxSQLCursor::TQxSQLCursor(int32_t host_version, std::unique_ptr<TQxRecordSet> record_set)
    : TMemSQLCursor(host_version, std::move(record_set)) {
  GetRecordSet().SetPropValue(pidUnidirectional, true);
}

// Takes the cursor off the connection's list, which holds a plain pointer to it.
TQxSQLCursor::~TQxSQLCursor() { SetConnection(nullptr); }

void TQxSQLCursor::SetConnection(TQxSQLConnection* connection) {
  // The pointer is cleared before the call, so that code run while detaching finds no connection.
  // The new one is stored last, and stays null if attaching throws.
  if (connection_) std::exchange(connection_, nullptr)->DetachCursor(*this);
  if (connection) connection->AttachCursor(*this);
  connection_ = connection;
}

bool TQxSQLCursor::HostBridgeLoaded() const { return connection_ && connection_->HostBridgeLoaded(); }

TQxConnection& TQxSQLCursor::ProviderConnection() const {
  if (!connection_) throw Exception(u"The connection of the command has been closed");
  return connection_->ProviderConnection();
}

void TQxSQLCursor::SetSQL(std::u16string_view text) {
  // The text is cleared first and stored last, so that a failure in between leaves it empty and
  // ExecuteByCommandType() refuses to run. For a stored procedure the record set is not given the
  // text.
  sql_text_.clear();
  Close();
  std::u16string numbered =
      NumbersParamMarkers() ? NumberParamMarkers(text, ProviderCommand().ParserClass()) : std::u16string(text);
  if (!StoredProc) GetRecordSet().SetSQL(numbered);
  sql_text_ = std::move(numbered);
}

bool TQxSQLCursor::IsTraced() const { return connection_ && connection_->TraceCallback; }

void TQxSQLCursor::PrepareStatement() {
  if (!PrepareRequested) return;
  if (IsTraced()) return PrepareTraced();
  GetRecordSet().Prepare();
}

bool TQxSQLCursor::ExecuteWithRetry() {
  TQxConnection& connection = ProviderConnection();
  // Reports a failure for any exception below. A missing connection throws earlier, and is not
  // reported.
  ScopeExit report_failure([this] { AfterExecute(false); });
  if (IsTraced()) [[unlikely]] {
    ExecuteTraced(connection);
  } else {
    BeforeExecute();
    ExecuteOrRetry(connection);
  }
  // Dismissed before success is reported, so that an exception from AfterExecute(true) does not
  // report a failure as well.
  report_failure.Dismiss();
  AfterExecute(true);
  return GetData().IsOpen();
}

void TQxSQLCursor::ExecuteOrRetry(TQxConnection& connection) {
  // Cleared so that only a reconnect during this attempt counts.
  connection.Reconnected = false;
  try {
    ExecuteByCommandType();
  } catch (const Exception&) {
    // An error without a reconnect goes on to the caller. The second attempt is outside the try
    // block, so there is never a third.
    if (!connection.Reconnected) throw;
    ExecuteByCommandType();
  }
}

void TQxSQLCursor::ExecuteByCommandType() {
  TQxRecordSet& record_set = GetRecordSet();
  Close();
  // After a text was refused, the record set may still have the one before.
  if (sql_text_.empty()) throw Exception(u"No SQL statement provided");

  // Opening executes by itself, but only a prepared statement is known to return rows before it has run.
  if (!record_set.IsPrepared() || !record_set.HasResultSet()) record_set.ExecuteCommand(1, 0);
  // A prepared SELECT skips the call above and runs here. An unprepared UPDATE has run above, and
  // is not opened.
  if (record_set.HasResultSet()) OpenData();
}

int16_t TQxSQLCursor::GetFieldPrecision(const TFieldDesc& field) const {
  switch (field.GetDataType()) {
    case fdtWideString:
    case fdtExtWideString:
      // The bridge modules count sizes differently: a field length of 21 gives 20 without one and
      // 21 with one.
      return static_cast<int16_t>(GetFieldLength(field) - (HostBridgeLoaded() ? 0 : 1));
    case fdtBlob:
    case fdtMemo:
    case fdtWideMemo:
      // A long type of no stated length reports -1; with a length it is treated like the other
      // types.
      if (field.TypeLength == 0) return -1;
      [[fallthrough]];
    default:
      return TMemSQLCursor::GetFieldPrecision(field);
  }
}

}  // namespace quillon
