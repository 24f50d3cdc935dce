/*
 * Runs statements for the host through one cursor, which the command owns and uses again for each
 * execution. The constructor passes the connection's settings on to the cursor and its record set;
 * after that, either Prepare and Execute or ExecuteImmediate alone runs a text.
 */
#include "dbx/qx_sql_command.h"

#include <utility>

#include "dbx/qx_sql_connection.h"
#include "platform/text.h"

namespace quillon {

// params_ is taken from cursor_, so the class must declare cursor_ first, and the cursor passed in
// must not be null.
TQxSQLCommand::TQxSQLCommand(TQxSQLConnection& connection, std::unique_ptr<TQxSQLCursor> cursor)
    : TQxSQLObject(hkCommand, connection.HostVersion()),
      cursor_(std::move(cursor)),
      params_(cursor_->ProviderCommand().Params()) {
  cursor_->SetConnection(&connection);
  cursor_->LargeIntEnabled = connection.EnableLargeint;
  cursor_->PrepareRequested = connection.Prepared;

  TQxRecordSet& record_set = cursor_->GetRecordSet();
  record_set.SetPropValue(pidUnidirectional, !connection.FetchAll);
  record_set.SetPropValue(pidFetchAll, connection.FetchAll);
  // Where all rows are kept, a text takes the room that it needs, rather than the most that its column allows.
  record_set.SetPropValue(pidInlineStrings, !connection.FetchAll);
  record_set.SetPropValue(pidLongStrings, connection.LongStrings);
  record_set.SetTrimFixedChar(connection.TrimFixedChar);
  record_set.SetTrimVarChar(connection.TrimVarChar);
}

void TQxSQLCommand::SetOption(int32_t id, const Variant& value) {
  // An id that is not handled here is ignored without an error.
  if (id == cdoRowsetSize) cursor_->GetRecordSet().SetPropValue(pidFetchRows, value);
  if (id == cdoStoredProc) cursor_->StoredProc = value.ToBool();
}

Variant TQxSQLCommand::GetOption(int32_t id) const {
  if (id == cdoParamCount) return GetParameterCount();
  if (id == cdoStoredProc) return cursor_->StoredProc;
  return {};
}

void TQxSQLCommand::Prepare(std::u16string_view sql) {
  cursor_->SetSQL(Trim(sql));
  cursor_->PrepareStatement();
}

TQxSQLCursor* TQxSQLCommand::Execute() {
  TQxConnection& connection = cursor_->ProviderConnection();
  if (!connection.IsConnected()) connection.Connect();
  // The command keeps ownership, so the returned pointer is valid only as long as the command
  // lives.
  return cursor_->ExecuteWithRetry() ? cursor_.get() : nullptr;
}

TQxSQLCursor* TQxSQLCommand::ExecuteImmediate(std::u16string_view sql) {
  cursor_->SetSQL(Trim(sql));
  return Execute();
}

uint32_t TQxSQLCommand::GetRowsAffected() const {
  // The cast wraps a negative count: -1 would reach the host as 4294967295.
  return static_cast<uint32_t>(cursor_->ProviderCommand().GetPropValue(pidRowsAffected).ToInt64());
}

}  // namespace quillon
