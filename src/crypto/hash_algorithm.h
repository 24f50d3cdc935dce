#pragma once

#include "platform/bytes.h"

namespace quillon {

// A message digest that is fed piece by piece. Not thread-safe.
class THashAlgorithm {
 public:
  THashAlgorithm(const THashAlgorithm&) = delete;
  THashAlgorithm& operator=(const THashAlgorithm&) = delete;
  virtual ~THashAlgorithm() = default;

  virtual void HashData(ByteView data) = 0;
  // The result is valid until the next call. The next message needs ResetHash() first.
  virtual ByteView FinishHash() = 0;
  virtual size_t GetHashSize() const = 0;
  virtual void ResetHash() = 0;

  // Hashes `input`, copies it to the start of `output`, which may overlap it, and returns its size.
  size_t UpdateBlock(ByteView input, ByteSpan output);
  // Hashes `input` and finishes into LastHash(), without a reset.
  void UpdateFinalBlock(ByteView input);
  // The same with a reset afterwards. Returns LastHash().
  const TBytes& HashBytes(ByteView bytes);

  const TBytes& LastHash() const { return last_hash_; }

 protected:
  THashAlgorithm() = default;

 private:
  TBytes last_hash_;
};

}  // namespace quillon
