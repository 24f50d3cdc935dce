#pragma once

#include "crypto/symmetric_algorithm.h"

namespace quillon {

// RC4, with keys of 5 to 256 bytes. The chaining modes treat it as a cipher with blocks of 32 bytes, so CBC chains it
// too; stored files depend on that. The key stream runs on until Restart() or a new key.
class TCipher_RC4 final : public TSymmetricAlgorithm {
 public:
  TCipher_RC4() : TSymmetricAlgorithm({u"TCipher_RC4", 32, {40, 2048, 8}}) {}

  size_t GetBlockSize() const override { return 1; }
  void ScheduleKey(ByteView key, std::optional<ByteView> vector) override;
  void Restart() override;
  void WipeState() override;

 private:
  struct Stream {
    SecretArray<uint8_t, 256> state;
    uint8_t i = 0;
    uint8_t j = 0;
  };

  void ExpandKey(ByteView key) override;
  void EncryptBlock(uint8_t* block) override { EncryptStartOfBlock(block, BlockBytes()); }
  void DecryptBlock(uint8_t* block) override { EncryptBlock(block); }
  void EncryptStartOfBlock(uint8_t* block, size_t count) override;

  Stream stream_;
  Stream saved_;  // as it was when the key had been scheduled
};

}  // namespace quillon
