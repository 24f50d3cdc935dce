#pragma once

#include <span>
#include <string>

#include "platform/bytes.h"

namespace quillon {

// The Base64 of RFC 4648, with padding.
class TBase64 {
 public:
  static std::string Encode(ByteView bytes);
  static std::string EncodeRange(ByteView bytes, size_t offset, size_t count);

  // `target` needs four characters for every three bytes begun.
  static void EncodeInto(ByteView bytes, std::span<char> target);
};

}  // namespace quillon
