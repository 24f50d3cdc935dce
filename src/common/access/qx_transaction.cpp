/*
 * Holds what transactions have in common: the connections taking part, the isolation level and
 * read-only settings, and the active state. Beginning and ending a transaction is left to derived
 * classes, and the versions here just fail. Connections are kept as plain pointers, so one has to
 * be removed before it is destroyed.
 */
#include "common/access/qx_transaction.h"

#include <algorithm>

#include "common/access/failures.h"

namespace quillon {

bool TQxTransaction::AddConnection(TQxConnection& connection) {
  // A connection is listed once; adding it again changes nothing and returns false.
  if (std::ranges::find(connections_, &connection) != connections_.end()) return false;
  connections_.push_back(&connection);
  return true;
}

bool TQxTransaction::RemoveConnection(TQxConnection& connection) { return std::erase(connections_, &connection) > 0; }

void TQxTransaction::SetPropValue(int id, const Variant& value) {
  switch (id) {
    case pidIsolationLevel:
      isolation_level_ = static_cast<TIsolationLevelCode>(value.ToInt32());
      break;
    case pidReadOnly:
      read_only_ = value.ToBool();
      break;
    default:
      FailUnknownProperty(id);
  }
}

Variant TQxTransaction::GetPropValue(int id) const {
  switch (id) {
    case pidIsolationLevel:
      return int32_t{isolation_level_};
    case pidReadOnly:
      return read_only_;
    default:
      // No return follows, so FailUnknownProperty() must not come back.
      FailUnknownProperty(id);
  }
}

void TQxTransaction::AssignActiveState(const TQxTransaction& other) {
  active_ = other.active_;
  // Giving up ownership marks that the other object is the one to end the transaction. If that one
  // is inactive, ownership here stays as it was.
  if (active_) owns_transaction_ = false;
}

void TQxTransaction::CheckActive() const {
  // Asks the virtual GetActive() rather than active_, so a derived class's own notion of being
  // active counts.
  if (!GetActive()) throw Exception(u"Can't perform operation on inactive transaction");
}

void TQxTransaction::StartTransaction() { FailNotOverridden(); }
void TQxTransaction::Commit() { FailNotOverridden(); }
void TQxTransaction::Rollback() { FailNotOverridden(); }
// Savepoints are optional: a class that does not override them reports them as not supported.
void TQxTransaction::Savepoint(std::u16string_view) { FailNotSupported(); }
void TQxTransaction::ReleaseSavepoint(std::u16string_view) { FailNotSupported(); }
void TQxTransaction::RollbackToSavepoint(std::u16string_view) { FailNotSupported(); }
void TQxTransaction::ReservedOperationA() { FailNotSupported(); }
void TQxTransaction::ReservedOperationB() { FailNotSupported(); }

}  // namespace quillon
