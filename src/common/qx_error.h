#pragma once

#include <cstdint>
#include <string_view>

#include "platform/exceptions.h"

namespace quillon {

// The base of a provider's failures. What the code means is the provider's business.
class EQxError : public Exception {
 public:
  EQxError(int32_t error_code, std::u16string_view message) : Exception(message), error_code_(error_code) {}

  int32_t ErrorCode() const noexcept { return error_code_; }

 private:
  int32_t error_code_;
};

}  // namespace quillon
