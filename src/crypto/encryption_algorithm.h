#pragma once

#include <cstdint>

namespace quillon {

enum TQxEncryptionAlgorithm : uint8_t {
  eaTripleDES = 0,
  eaBlowfish = 1,
  eaAES128 = 2,
  eaAES192 = 3,
  eaAES256 = 4,
  eaCast128 = 5,
  eaRC4 = 6,
};

// Stands for "no page codec" where a database's algorithm is expected. No encryptor can be made for it.
inline constexpr auto CodecAlgorithmNone = static_cast<TQxEncryptionAlgorithm>(7);

}  // namespace quillon
