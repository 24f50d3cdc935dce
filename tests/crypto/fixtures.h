/*
 * Holds the algorithm table, the hex conversions and the test data that the crypto tests share.
 */
#pragma once

#include <string>
#include <string_view>

#include "common/mem_utils.h"
#include "crypto/encryption_algorithm.h"
#include "platform/bytes.h"

namespace quillon {

struct NamedAlgorithm {
  TQxEncryptionAlgorithm algorithm;
  const char* name;
};

inline constexpr NamedAlgorithm kAlgorithms[] = {
    {eaTripleDES, "TripleDES"}, {eaBlowfish, "Blowfish"}, {eaAES128, "AES128"}, {eaAES192, "AES192"},
    {eaAES256, "AES256"},       {eaCast128, "Cast128"},   {eaRC4, "RC4"},
};

inline TBytes FromHex(std::string_view hex) {
  TBytes bytes(hex.size() / 2);
  // The buffer is cut to the number of bytes that were converted.
  bytes.resize(AnsiHexToBytes(hex, bytes));
  return bytes;
}

inline std::string ToHex(ByteView bytes) {
  std::string hex;
  for (const uint8_t byte : bytes) hex += {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
  return hex;
}

// Bytes that do not repeat within 64 KiB.
inline TBytes Pattern(size_t size) {
  TBytes bytes(size);
  // The second term shifts each run of 256 bytes: byte 0 is 0, but byte 256 is 7 * 256 + 1, which
  // the cast turns into 1.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(7 * i + i / 256);
  return bytes;
}

}  // namespace quillon
