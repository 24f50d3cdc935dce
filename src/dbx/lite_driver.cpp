/*
 * Holds the process's one driver in a locked slot: Acquire() makes it on demand and counts a
 * reference, and Release() destroys it with the last one, after which the next Acquire() may
 * choose another mode.
 */
#include "dbx/lite_driver.h"

#include <mutex>

#include "dbx/lite_connection.h"
#include "platform/lasting.h"

namespace quillon {
namespace {

struct TDriverSlot {
  TLiteDriver& Fill(EngineMode mode) {
    if (!Driver) Driver = std::make_unique<TLiteDriver>(mode);
    return *Driver;
  }

  std::mutex Lock;
  std::unique_ptr<TLiteDriver> Driver;
};

TDriverSlot& LiteDriverInstance() {
  static Lasting slot{TDriverSlot()};
  return slot.Value;
}

}  // namespace

TLiteDriver& TLiteDriver::Acquire(EngineMode mode, std::optional<int32_t> host_version) {
  TDriverSlot& slot = LiteDriverInstance();
  const std::scoped_lock lock(slot.Lock);
  TLiteDriver& driver = slot.Fill(mode);
  ++driver.ref_count_;
  if (host_version) driver.host_version_ = *host_version;
  return driver;
}

void TLiteDriver::Release() {
  TDriverSlot& slot = LiteDriverInstance();
  const std::scoped_lock lock(slot.Lock);
  // The reset destroys the object whose method is running, so nothing after it may touch a member.
  // The lock belongs to the slot and outlives the driver.
  if (--ref_count_ <= 0) slot.Driver.reset();
}

std::unique_ptr<TQxSQLConnection> TLiteDriver::GetSQLConnection() const {
  return std::make_unique<TLiteConnection>(HostVersion(), mode_);
}

}  // namespace quillon
