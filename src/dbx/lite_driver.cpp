#include "dbx/lite_driver.h"

#include <mutex>
#include <utility>

#include "dbx/lite_connection.h"

namespace quillon {
namespace {

// The driver is the host's to close, perhaps from an exit handler that runs after our static destructors. So the slot
// does not own it.
struct TDriverSlot {
  TLiteDriver& Fill(EngineMode mode) {
    if (!Driver) Driver = std::make_unique<TLiteDriver>(mode).release();
    return *Driver;
  }

  std::mutex Lock;
  TLiteDriver* Driver = nullptr;
};

TDriverSlot& LiteDriverInstance() {
  static TDriverSlot slot;
  return slot;
}

}  // namespace

TLiteDriver& TLiteDriver::Instance(EngineMode mode) {
  TDriverSlot& slot = LiteDriverInstance();
  const std::scoped_lock lock(slot.Lock);
  return slot.Fill(mode);
}

TLiteDriver& TLiteDriver::Acquire(EngineMode mode, int32_t host_version) {
  TDriverSlot& slot = LiteDriverInstance();
  const std::scoped_lock lock(slot.Lock);
  TLiteDriver& driver = slot.Fill(mode);
  ++driver.ref_count_;
  driver.host_version_ = host_version;
  return driver;
}

void TLiteDriver::Release() {
  TDriverSlot& slot = LiteDriverInstance();
  const std::scoped_lock lock(slot.Lock);
  if (--ref_count_ > 0) return;
  const std::unique_ptr<TLiteDriver> last_reference(std::exchange(slot.Driver, nullptr));
}

std::unique_ptr<TQxSQLConnection> TLiteDriver::GetSQLConnection() const {
  return std::make_unique<TLiteConnection>(HostVersion(), mode_);
}

}  // namespace quillon
