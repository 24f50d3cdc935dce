/*
 * Runs a transaction by sending its SQL through the first connection and tracks in active_ whether
 * it is still open. Starting sets the flags only once BEGIN has succeeded, so a failure leaves
 * them as they were. Ending and savepoints call CheckActive() before they send anything.
 */
#include "sqlite/sqlite_transaction.h"

#include "platform/exceptions.h"
#include "platform/text.h"
#include "sqlite/sqlite_connection.h"

namespace quillon {
namespace {

std::u16string_view BeginStatement(TIsolationLevelCode level) {
  // The comparisons rely on the order of the enumerators.
  if (level <= ilcDirtyRead) return u"BEGIN DEFERRED";
  if (level <= ilcSnapshot) return u"BEGIN IMMEDIATE";
  throw Exception(u"Unsupported transaction isolation level");
}

}  // namespace

TSQLiteConnection& TSQLiteTransaction::FirstConnection() const {
  if (Connections().empty()) throw Exception(u"There are no connections in the transaction");
  auto* connection = dynamic_cast<TSQLiteConnection*>(Connections().front());
  if (!connection) throw EInvalidCast();
  return *connection;
}

void TSQLiteTransaction::StartTransaction() {
  TSQLiteConnection& connection = FirstConnection();
  if (!connection.IsConnected()) throw Exception(u"One of the connections in the transaction is not active");
  connection.ExecuteSQLText(BeginStatement(isolation_level_));
  active_ = true;
  owns_transaction_ = true;
}

// The engine rolls back by itself after some failures, such as a full disk or a conflict with OR ROLLBACK.
void TSQLiteTransaction::End(std::u16string_view sql) {
  CheckActive();
  // A transaction that is not owned sends no statement and is only marked as ended.
  if (owns_transaction_) {
    TSQLiteConnection& connection = FirstConnection();
    try {
      connection.ExecuteSQLText(sql);
    } catch (...) {
      // The connection is checked first, so that the engine is not asked once it is gone.
      if (!connection.IsConnected() || connection.API().IsOutsideTransaction()) active_ = false;
      throw;
    }
  }
  active_ = false;
}

void TSQLiteTransaction::RunInside(std::u16string_view verb, std::u16string_view name) {
  CheckActive();
  FirstConnection().ExecuteSQLText(Concat(verb, name));
}

}  // namespace quillon
