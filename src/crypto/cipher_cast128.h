#pragma once

#include "crypto/symmetric_algorithm.h"

namespace quillon {

// CAST-128 (RFC 2144), with keys of 5 to 16 bytes.
class TCipher_Cast128 final : public TSymmetricAlgorithm {
 public:
  TCipher_Cast128() : TSymmetricAlgorithm({u"TCipher_Cast128", 8, {40, 128, 8}}) {}

  void WipeState() override;

 private:
  void ExpandKey(ByteView key) override;
  void EncryptBlock(uint8_t* block) override;
  void DecryptBlock(uint8_t* block) override;
  uint32_t Mix(int round, uint32_t half) const;

  int rounds_ = 0;
  SecretArray<uint32_t, 32> subkeys_;  // 16 for masking, then 16 for rotating
};

}  // namespace quillon
