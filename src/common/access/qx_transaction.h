#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "common/access/property_id.h"
#include "platform/variant.h"

namespace quillon {

class TQxConnection;

enum TIsolationLevelCode : uint8_t {
  ilcReadCommitted = 0,
  ilcRepeatableRead = 1,
  ilcDirtyRead = 2,
  ilcCustom = 3,
  ilcSnapshot = 4,
};

using TQxConnections = std::vector<TQxConnection*>;

// A transaction over connections that it does not own. Destroying it ends nothing.
class TQxTransaction {
 public:
  TQxTransaction() = default;
  virtual ~TQxTransaction() = default;

  // Both return whether the list changed.
  virtual bool AddConnection(TQxConnection& connection);
  virtual bool RemoveConnection(TQxConnection& connection);
  const TQxConnections& Connections() const { return connections_; }

  virtual void SetPropValue(int id, const Variant& value);
  virtual Variant GetPropValue(int id) const;

  virtual bool GetActive() const { return active_; }
  virtual bool GetInTransaction() const { return GetActive(); }
  virtual void ResetActive() { active_ = false; }

  // Joins the transaction that `other` has in progress, without the right to end it.
  virtual void AssignActiveState(const TQxTransaction& other);

  virtual void StartTransaction();
  virtual void Commit();
  virtual void Rollback();
  virtual void Savepoint(std::u16string_view name);
  virtual void ReleaseSavepoint(std::u16string_view name);
  virtual void RollbackToSavepoint(std::u16string_view name);

  // Held round a whole batch. Nothing else takes it.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(lock_); }

  virtual int64_t ReservedTransactionValue() const { return 0; }
  virtual int ReservedTransactionQuery() const { return 0; }
  virtual void ReservedOperationA();
  virtual void ReservedOperationB();

 protected:
  void CheckActive() const;

  bool active_ = false;
  bool owns_transaction_ = true;  // this object began it, and is the one to end it
  TIsolationLevelCode isolation_level_ = ilcReadCommitted;

 private:
  std::recursive_mutex lock_;
  TQxConnections connections_;
  bool read_only_ = false;
};

}  // namespace quillon
