#include "monitor/base64.h"

#include <algorithm>
#include <string_view>

#include "platform/exceptions.h"

namespace quillon {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr size_t EncodedLength(size_t bytes) { return (bytes + 2) / 3 * 4; }

}  // namespace

std::string TBase64::Encode(ByteView bytes) {
  std::string text(EncodedLength(bytes.size()), '\0');
  EncodeInto(bytes, text);
  return text;
}

std::string TBase64::EncodeRange(ByteView bytes, size_t offset, size_t count) {
  Ensure(offset <= bytes.size() && count <= bytes.size() - offset);
  return Encode(bytes.subspan(offset, count));
}

void TBase64::EncodeInto(ByteView bytes, std::span<char> target) {
  Ensure(target.size() >= EncodedLength(bytes.size()));
  auto out = target.begin();
  while (!bytes.empty()) {
    const size_t count = std::min<size_t>(bytes.size(), 3);
    uint32_t group = 0;
    for (size_t i = 0; i < count; ++i) group |= uint32_t{bytes[i]} << (16 - 8 * i);
    for (size_t i = 0; i < 4; ++i) *out++ = i <= count ? kAlphabet[group >> (18 - 6 * i) & 63] : '=';
    bytes = bytes.subspan(count);
  }
}

}  // namespace quillon
