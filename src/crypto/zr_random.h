#pragma once

#include <cstdint>
#include <mutex>

#include "crypto/cipher_blowfish.h"
#include "crypto/dec_util.h"
#include "platform/bytes.h"

namespace quillon {

// Random bytes from a congruential register of 32 bits. Its state and its output are whitened by a Blowfish cipher,
// whose key and vector come, like the first seed, from the operating system. Thread-safe.
class TZrRandom {
 public:
  TZrRandom();
  virtual ~TZrRandom() = default;

  // Without data, the state comes from the basic seed alone.
  void Seed(ByteView data);
  void SeedFromClock();
  void RandomBytes(ByteSpan buffer);

  // Counts modulo 2^32.
  uint32_t BytesDrawn() const;

 protected:
  static constexpr uint32_t kBasicSeed = 0x6A09E667;

  // A constructor calls it to seed the register of its own class.
  void SeedFromSystem();

  // These three run under the lock.
  virtual void SeedRegister(ByteView data);
  virtual void SeedRegister(uint32_t clock);
  virtual void FillRandom(ByteSpan buffer);

  TCipher_Blowfish protection_;

 private:
  mutable std::mutex lock_;
  uint32_t bytes_drawn_ = 0;
  SecretArray<uint8_t, 4> register_;
};

// The same around a linear feedback shift register of 128 bits, which steps a byte at a time.
class TZrRandomLFSR : public TZrRandom {
 public:
  TZrRandomLFSR() { SeedFromSystem(); }

 private:
  static constexpr size_t kRegisterBytes = 16;

  void SeedRegister(ByteView data) override;
  void SeedRegister(uint32_t clock) override;
  void FillRandom(ByteSpan buffer) override;
  void FinishSeeding();

  size_t position_ = 0;
  SecretArray<uint8_t, 256> register_bytes_;  // all are seeded; the register is the first kRegisterBytes
};

// The generator that the whole process shares.
TZrRandom& GlobalRandom();

}  // namespace quillon
