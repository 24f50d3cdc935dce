#pragma once

#include "crypto/symmetric_algorithm.h"

namespace quillon {

// DES (FIPS 46-3). The parity bits of its 8 key bytes are ignored.
class TCipher_1DES : public TSymmetricAlgorithm {
 public:
  TCipher_1DES() : TCipher_1DES({u"TCipher_1DES", 8, {64, 64, 0}}, 1) {}

  void WipeState() override;

 protected:
  // A block makes `passes` passes through DES, which encrypt and decrypt in turn, each with the key's next 8 bytes.
  TCipher_1DES(const TCipherParams& params, size_t passes) : TSymmetricAlgorithm(params), passes_(passes) {}

 private:
  // Two words for each of the 16 rounds of up to three passes, in the order of use.
  using Subkeys = SecretArray<std::array<uint32_t, 2>, 3 * 16>;

  void ExpandKey(ByteView key) override;
  void EncryptBlock(uint8_t* block) override { RunPasses(encryption_keys_, block); }
  void DecryptBlock(uint8_t* block) override { RunPasses(decryption_keys_, block); }
  void RunPasses(const Subkeys& subkeys, uint8_t* block) const;

  const size_t passes_;
  Subkeys encryption_keys_;
  Subkeys decryption_keys_;
};

// Triple DES, encrypt-decrypt-encrypt (NIST SP 800-67). With a key of 16 bytes the third key is the first.
class TCipher_3DES final : public TCipher_1DES {
 public:
  TCipher_3DES() : TCipher_1DES({u"TCipher_3DES", 8, {128, 192, 64}}, 3) {}
};

}  // namespace quillon
