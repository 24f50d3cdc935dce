#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "dbx/qx_sql_driver.h"

namespace quillon {

// Where a connection's engine comes from.
enum class EngineMode { kClientLibrary, kDirect };

// The SQLite driver, of which the process has one at a time. It keeps the mode that it was made with.
class TLiteDriver final : public TQxSQLDriver {
 public:
  explicit TLiteDriver(EngineMode mode) : mode_(mode) {}

  // The process's driver, made in `mode` if there is none, with one more of the host's references counted: each export
  // that hands it out gives one. The loader also tells it the host's version, which a factory leaves as it was.
  static TLiteDriver& Acquire(EngineMode mode, std::optional<int32_t> host_version = std::nullopt);
  void Release() override;

  std::unique_ptr<TQxSQLConnection> GetSQLConnection() const override;

 private:
  const EngineMode mode_;
  int32_t ref_count_ = 0;  // guarded by the lock of the instance
};

}  // namespace quillon
