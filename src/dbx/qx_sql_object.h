#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/exceptions.h"
#include "quillon/dbx.h"

namespace quillon {

enum TDbxHandleKind : uint8_t { hkDriver = 0, hkConnection = 1, hkCommand = 2, hkReader = 3, hkMetaData = 4 };

inline constexpr std::u16string_view kOutOfMemory = u"Out of memory";

// What a handle points to. The operations of the derived classes raise their failures; the guard of the exports hands
// them to HandleException(). A class that an export can ask for says with Serves() which kinds are of that class.
class TQxSQLObject {
 public:
  TQxSQLObject(TDbxHandleKind kind, int32_t host_version) : host_version_(host_version), kind_(kind) {}
  TQxSQLObject(const TQxSQLObject&) = delete;
  TQxSQLObject& operator=(const TQxSQLObject&) = delete;
  virtual ~TQxSQLObject() = default;

  static constexpr bool Serves(TDbxHandleKind) { return true; }
  TDbxHandleKind Kind() const { return kind_; }

  // The version of the host's framework, such as 140.
  int32_t HostVersion() const { return host_version_; }

  // Called inside a catch block: keeps the message of the exception, also when there is no memory left.
  virtual void HandleException() noexcept;
  virtual std::u16string_view ErrorMessage() const noexcept { return error_message_; }

 protected:
  std::atomic<int32_t> host_version_;  // the driver's changes while other threads read it

 private:
  TDbxHandleKind kind_;
  std::optional<Exception> failure_;
  std::u16string_view error_message_;  // that of failure_, or a literal
};

}  // namespace quillon
