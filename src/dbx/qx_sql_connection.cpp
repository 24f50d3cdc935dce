/*
 * Connects with the host's options, makes commands, runs transactions and keeps track of the
 * attached cursors. Provider calls that connect, disconnect or change a transaction stand between
 * TraceStart() and TraceEnd(), and an exception skips the latter. Cursor and connection point at
 * each other, so whichever is destroyed first must clear both sides.
 */
#include "dbx/qx_sql_connection.h"

#include "dbx/host.h"
#include "dbx/qx_sql_command_wrapper.h"
#include "dbx/qx_sql_cursor.h"
#include "platform/scope_exit.h"
#include "platform/text.h"

namespace quillon {

TQxSQLConnection::TQxSQLConnection(int32_t host_version, std::unique_ptr<TQxConnection> provider_connection)
    : TQxSQLObject(hkConnection, host_version),
      provider_connection_(std::move(provider_connection)),
      host_bridge_loaded_(IsHostBridgeLoaded()) {}

// SetConnection(nullptr) calls back into DetachCursor(), which erases the cursor from this list.
// That is what ends the loop, and why it cannot iterate over the list.
TQxSQLConnection::~TQxSQLConnection() {
  while (!cursors_.empty()) cursors_.back()->SetConnection(nullptr);
}

void TQxSQLConnection::ConnectWith(const THostProperties& properties) {
  // All are read and checked before any is set, so that a refused value changes nothing, and leaves no new key behind
  // for a later connect to apply.
  std::vector<TOptionSetting> settings;
  for (int32_t i = 0; i < properties.Count(); ++i) {
    // A name found at a lower index has been dealt with, so a repeated name counts once.
    if (properties.IndexOf(properties.Name(i)) < i) continue;
    settings.push_back(FindDriverOption(properties.Name(i), properties.Value(i)));
  }
  CheckOptions(settings);
  for (const auto& [id, value] : settings) {
    // An id of 0 stands for no option to set, and is passed over.
    if (id != 0) SetOption(id, value);
  }
  Connect(properties.FindPropertyValue(u"Database"), properties.FindPropertyValue(u"User_Name"),
          properties.FindPropertyValue(u"Password"));
}

void TQxSQLConnection::Connect(std::u16string_view server, std::u16string_view user, std::u16string_view password) {
  // The user name and server must be set before TraceStart(), which reads them back from the
  // provider for its text.
  provider_connection_->SetUserName(user);
  provider_connection_->SetPassword(password);
  provider_connection_->SetServer(server);
  const TTracedStep step = TraceStart(mekConnect);
  // The flag holds only during the provider's call, and is put back when that throws.
  const ScopedValue connecting(connecting_, true);
  provider_connection_->Connect();
  TraceEnd(step);
}

void TQxSQLConnection::Disconnect() {
  const TTracedStep step = TraceStart(mekDisconnect);
  provider_connection_->Disconnect();
  TraceEnd(step);
}

std::unique_ptr<TCommandHandle> TQxSQLConnection::CreateCommand(std::u16string_view command_type) {
  if (SameText(command_type, u"Dbx.MetaData")) return GetSQLMetaData();
  std::unique_ptr<TQxSQLCommand> command = GetSQLCommand();
  // Any type other than the two names tested here makes a plain SQL command.
  command->SetOption(cdoStoredProc, SameText(command_type, u"Dbx.StoredProcedure"));
  return std::make_unique<TQxSQLCommandWrapper>(std::move(command));
}

TQxSQLTransaction& TQxSQLConnection::BeginTransaction(int32_t isolation) {
  const TTracedStep step = TraceStart(mekStartTransaction);
  // The handle comes first: once the transaction has begun, the host must get it.
  TQxSQLTransaction& transaction = transactions_.emplace_back(TQxSQLTransaction{this, NewTransactionInfo(isolation)});
  // Until it is dismissed, an exception in any step below removes the new handle, which is still
  // the last one.
  ScopeExit drop_handle([this] { transactions_.pop_back(); });
  BeforeBeginTransaction(transaction.Info);
  provider_connection_->GetInternalTransaction().StartTransaction();
  AfterBeginTransaction(transaction.Info);
  provider_connection_->SetPropValue(pidAutoCommit, false);
  last_isolation_ = transaction.Info.IsolationLevel;
  drop_handle.Dismiss();
  TraceEnd(step);
  return transaction;
}

void TQxSQLConnection::Commit(const TQxSQLTransaction* transaction) {
  const TTracedStep step = TraceStart(mekCommit);
  provider_connection_->GetInternalTransaction().Commit();
  // Reached only if the provider's commit succeeded; after a failure the handle stays, and the
  // host can use it again.
  TransactionEnded(transaction);
  TraceEnd(step);
}

void TQxSQLConnection::Rollback(const TQxSQLTransaction* transaction) {
  const TTracedStep step = TraceStart(mekRollback);
  provider_connection_->GetInternalTransaction().Rollback();
  TransactionEnded(transaction);
  TraceEnd(step);
}

void TQxSQLConnection::TransactionEnded(const TQxSQLTransaction* transaction) {
  // Goes back to the host's own setting, which may be off, and not simply to on.
  provider_connection_->SetPropValue(pidAutoCommit, AutoCommit);
  // Handles are compared by address and never read, so a null or unknown pointer just removes
  // nothing.
  transactions_.remove_if([transaction](const TQxSQLTransaction& own) { return &own == transaction; });
}

void TQxSQLConnection::AttachCursor(TQxSQLCursor& cursor) {
  cursor.GetRecordSet().SetConnection(provider_connection_.get());
  cursors_.push_back(&cursor);
}

void TQxSQLConnection::DetachCursor(TQxSQLCursor& cursor) noexcept {
  // The cursor is abandoned while its record set still has the connection. The cursor's own
  // pointer is not cleared here: SetConnection() did that before the call.
  cursor.Abandon();
  cursor.GetRecordSet().SetConnection(nullptr);
  std::erase(cursors_, &cursor);
}

}  // namespace quillon
