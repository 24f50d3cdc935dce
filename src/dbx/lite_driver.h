#pragma once

#include <cstdint>
#include <memory>

#include "dbx/qx_sql_driver.h"

namespace quillon {

// Where a connection's engine comes from.
enum class EngineMode { kClientLibrary, kDirect };

// The SQLite driver, of which the process has one at a time. It keeps the mode that it was made with.
class TLiteDriver final : public TQxSQLDriver {
 public:
  explicit TLiteDriver(EngineMode mode) : mode_(mode) {}

  // The process's driver, made in `mode` if there is none. Acquire() also counts a reference to it.
  static TLiteDriver& Instance(EngineMode mode);
  static TLiteDriver& Acquire(EngineMode mode, int32_t host_version);
  void Release() override;

  std::unique_ptr<TQxSQLConnection> GetSQLConnection() const override;

 private:
  const EngineMode mode_;
  int32_t ref_count_ = 0;  // guarded by the lock of the instance
};

}  // namespace quillon
