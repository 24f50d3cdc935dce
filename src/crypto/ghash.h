#pragma once

#include <cstdint>

#include "crypto/dec_util.h"
#include "platform/bytes.h"

namespace quillon {

// The hash of GCM (NIST SP 800-38D), which multiplies in GF(2^128) four bits at a time.
class GHash {
 public:
  static constexpr size_t kBlockBytes = 16;

  // `subkey` is H, one block.
  void SetSubkey(const uint8_t* subkey);
  void Reset() { accumulator_.fill(0); }
  // A last part shorter than a block counts as padded with zeros.
  void Absorb(ByteView data);
  // Absorbs the block of the two lengths. The result is valid until the next call.
  ByteView Finish(size_t auth_bytes, size_t data_bytes);
  void Wipe();

 private:
  // A polynomial whose lowest coefficient is the top bit of `first`.
  struct Element {
    uint64_t first;
    uint64_t second;
  };

  void GHashMultiply();

  SecretArray<Element, 16> multiples_;
  SecretArray<uint8_t, kBlockBytes> accumulator_;
};

}  // namespace quillon
