#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "dbx/qx_sql_object.h"

namespace quillon {

class TQxSQLConnection;

// What a driver handle stands for: the maker of connections. Thread-safe.
class TQxSQLDriver : public TQxSQLObject {
 public:
  TQxSQLDriver() : TQxSQLObject(hkDriver, 0) {}

  static constexpr bool Serves(TDbxHandleKind kind) { return kind == hkDriver; }

  virtual std::unique_ptr<TQxSQLConnection> GetSQLConnection() const = 0;

  // Gives back one of the host's references. The last one destroys the driver.
  virtual void Release() = 0;

  // A driver can fail only for lack of memory, so threads need not fear that its message changes under them.
  void HandleException() noexcept final { failed_ = true; }
  std::u16string_view ErrorMessage() const noexcept final { return failed_ ? kOutOfMemory : u""; }

 private:
  std::atomic<bool> failed_ = false;
};

}  // namespace quillon
