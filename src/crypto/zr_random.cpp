/*
 * Seeding and drawing both take the lock, let the virtual SeedRegister() or FillRandom() work on
 * the register of the object's class, and pass the result through the protection cipher. The
 * cipher therefore needs its key and vector before the first seeding. Each encryption ends with a
 * restart, so the next one begins from the vector again.
 */
#include "crypto/zr_random.h"

#include <algorithm>

#include "platform/lasting.h"
#include "platform/system.h"

namespace quillon {
namespace {

constexpr uint8_t kFeedbackByte = 0xE1;

// The carry-less product of each byte and the feedback byte with its bits reversed.
constexpr auto kFeedbackTable = [] {
  // 0xE1 reversed is 0x87, so the entry for byte 3 is 0x87 ^ 0x10E = 0x189.
  const int reversed = ReverseNibble(kFeedbackByte & 15) << 4 | ReverseNibble(kFeedbackByte >> 4);
  std::array<uint16_t, 256> table{};
  for (size_t byte = 0; byte < table.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      if (byte >> bit & 1) table[byte] ^= static_cast<uint16_t>(reversed << bit);
    }
  }
  return table;
}();

}  // namespace

TZrRandom::TZrRandom() {
  protection_.RandomizeKey();
  protection_.RandomizeIV();
  // Virtual calls made during this constructor stay in TZrRandom, so this seeds register_ alone.
  // TZrRandomLFSR has to seed again for its own register.
  SeedFromSystem();
}

void TZrRandom::Seed(ByteView data) {
  const std::scoped_lock lock(lock_);
  SeedRegister(data);
}

void TZrRandom::SeedFromClock() {
  const std::scoped_lock lock(lock_);
  SeedRegister(TickCount() + bytes_drawn_ + 1);
}

void TZrRandom::SeedFromSystem() {
  SecretArray<uint8_t, 16> seed;
  FillFromSystemRandom(seed);
  Seed(seed);
}

void TZrRandom::RandomBytes(ByteSpan buffer) {
  const std::scoped_lock lock(lock_);
  FillRandom(buffer);
  protection_.EncryptAndRestart(buffer);
  bytes_drawn_ += static_cast<uint32_t>(buffer.size());
}

uint32_t TZrRandom::BytesDrawn() const {
  const std::scoped_lock lock(lock_);
  return bytes_drawn_;
}

void TZrRandom::SeedRegister(ByteView data) {
  uint32_t sum = data.empty() ? kBasicSeed : 0;
  // Sums the data as little-endian words modulo 2^32: the bytes 01 00 00 00 02 give 1 + 2 = 3.
  for (size_t i = 0; i < data.size(); ++i) sum += uint32_t{data[i]} << 8 * (i % 4);
  TZrRandom::SeedRegister(sum);
}

void TZrRandom::SeedRegister(uint32_t clock) {
  Store(register_.data(), clock);
  protection_.EncryptAndRestart(register_);
}

void TZrRandom::FillRandom(ByteSpan buffer) {
  std::ranges::fill(buffer, 0);
  Store(register_.data(), LcgMixBuffer(Load<uint32_t>(register_.data()), buffer));
}

void TZrRandomLFSR::SeedRegister(ByteView data) {
  register_bytes_.fill(0);
  // A longer seed wraps round: data byte 16 is added to register byte 0, modulo 256.
  for (size_t i = 0; i < data.size(); ++i) register_bytes_[i % kRegisterBytes] += data[i];
  FinishSeeding();
}

void TZrRandomLFSR::SeedRegister(uint32_t clock) {
  LcgMixBuffer(clock, register_bytes_);
  FinishSeeding();
}

void TZrRandomLFSR::FinishSeeding() {
  position_ = 0;
  LcgMixBuffer(kBasicSeed, register_bytes_);
  protection_.EncryptAndRestart(register_bytes_);
}

void TZrRandomLFSR::FillRandom(ByteSpan buffer) {
  for (size_t i = buffer.size(); i-- > 0;) {
    buffer[i] = register_bytes_[position_];
    const uint16_t feedback = kFeedbackTable[buffer[i]];
    // The register turns instead of shifting: one byte of the product replaces the byte just put
    // out, the other is XORed into the byte before it, and position_ moves on.
    register_bytes_[position_] = ByteOf(feedback, 0);
    register_bytes_[(position_ + kRegisterBytes - 1) % kRegisterBytes] ^= ByteOf(feedback, 1);
    position_ = (position_ + 1) % kRegisterBytes;
  }
}

TZrRandom& GlobalRandom() {
  static Lasting generator{TZrRandomLFSR()};
  return generator.Value;
}

}  // namespace quillon
