#pragma once

#include "crypto/symmetric_algorithm.h"

namespace quillon {

// AES (FIPS 197), with keys of 16, 24 or 32 bytes.
class TCipher_Rijndael final : public TSymmetricAlgorithm {
 public:
  // kFastest uses the processor's AES instructions when it has them, and the tables otherwise.
  enum class Method { kFastest, kTables };

  explicit TCipher_Rijndael(Method method = Method::kFastest);

  void WipeState() override;

 private:
  // Four words for each round and four before the first, in the order of use. In memory they are the standard's bytes.
  using RoundKeys = SecretArray<uint32_t, 4 * 15>;

  void ExpandKey(ByteView key) override;
  void EncryptBlock(uint8_t* block) override;
  void DecryptBlock(uint8_t* block) override;
  void EncryptChain(ByteSpan blocks, uint8_t* feedback) override;
  void DecryptChain(ByteSpan blocks, uint8_t* feedback) override;
  std::span<const uint32_t> InUse(const RoundKeys& keys) const { return {keys.data(), 4 * (rounds_ + 1)}; }

  const bool uses_instructions_;
  size_t rounds_ = 0;
  RoundKeys encryption_keys_;
  RoundKeys decryption_keys_;  // of the equivalent inverse cipher
};

}  // namespace quillon
