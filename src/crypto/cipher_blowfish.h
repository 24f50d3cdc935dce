/*
 * Declares Blowfish as a TSymmetricAlgorithm with blocks of 8 bytes, adding the key expansion, the
 * block functions and the tables they share.
 */
#pragma once

#include "crypto/symmetric_algorithm.h"

namespace quillon {

// Blowfish, with keys of 4 to 56 bytes.
class TCipher_Blowfish final : public TSymmetricAlgorithm {
 public:
  TCipher_Blowfish() : TSymmetricAlgorithm({u"TCipher_Blowfish", 8, {32, 448, 8}}) {}

  void WipeState() override;

 private:
  void ExpandKey(ByteView key) override;
  void EncryptBlock(uint8_t* block) override;
  void DecryptBlock(uint8_t* block) override;
  uint32_t Mix(uint32_t half) const;

  // Four boxes of 256 words, one after another.
  SecretArray<uint32_t, 4 * 256> s_boxes_;
  SecretArray<uint32_t, 18> p_array_;
};

}  // namespace quillon
