#pragma once

#include <cstdint>

#include "crypto/dec_util.h"
#include "crypto/hash_algorithm.h"

namespace quillon {

// MD4 (RFC 1320), and the buffering of 64-byte blocks that its whole family shares. A message is shorter than 4 GiB.
class THash_MD4 : public THashAlgorithm {
 public:
  static constexpr size_t DigestSize = 16;

  THash_MD4() { THash_MD4::ResetHash(); }

  void HashData(ByteView data) override;
  ByteView FinishHash() override;
  size_t GetHashSize() const override { return DigestSize; }
  void ResetHash() override;

 protected:
  virtual void CompressBlock(const uint8_t* block);
  virtual void PadAndFinish();
  // Ends the message with the padding and `length`, whose bytes are taken as they lie in memory.
  void Pad(uint64_t length);
  uint64_t BitCount() const { return uint64_t{count_} * 8; }

  SecretArray<uint32_t, 5> digest_;

 private:
  static constexpr size_t kBlockBytes = 64;

  uint32_t count_ = 0;
  SecretArray<uint8_t, kBlockBytes> block_;
};

// MD5 (RFC 1321).
class THash_MD5 final : public THash_MD4 {
 private:
  void CompressBlock(const uint8_t* block) override;
};

// The big-endian length and digest of the SHA family.
class THash_SHA : public THash_MD4 {
 protected:
  THash_SHA() = default;

 private:
  void PadAndFinish() override;
};

// SHA-1 (FIPS 180-1).
class THash_SHA1 final : public THash_SHA {
 public:
  static constexpr size_t DigestSize = 20;

  size_t GetHashSize() const override { return DigestSize; }

 private:
  void CompressBlock(const uint8_t* block) override;
};

}  // namespace quillon
