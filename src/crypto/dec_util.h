#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "platform/bytes.h"

// The byte and word routines that the ciphers, the hashes and the random generator share.
namespace quillon {

static_assert(std::endian::native == std::endian::little, "Digests and round keys are read from memory as words.");

constexpr uint32_t RotateLeft32(uint32_t value, uint32_t shift) {
  return std::rotl(value, static_cast<int>(shift % 32));
}

constexpr uint8_t ReverseNibble(uint8_t value) {
  return static_cast<uint8_t>((value & 1) << 3 | (value & 2) << 1 | (value & 4) >> 1 | (value & 8) >> 3);
}

constexpr uint32_t ByteSwap32(uint32_t value) {
  return value << 24 | (value & 0xFF00) << 8 | (value >> 8 & 0xFF00) | value >> 24;
}

// Byte 0 is the least significant.
constexpr uint8_t ByteOf(uint32_t value, int index) { return static_cast<uint8_t>(value >> 8 * index); }

inline uint32_t GetUInt32BE(const uint8_t* address) { return ByteSwap32(Load<uint32_t>(address)); }
inline void PutUInt32BE(uint32_t value, uint8_t* address) { Store(address, ByteSwap32(value)); }

void ByteSwap32Buffer(std::span<uint32_t> words);

// `source` has at least as many bytes as `destination`.
inline void XorInto(ByteSpan destination, const uint8_t* source) {
  uint8_t* const target = destination.data();
  const size_t size = destination.size();
  size_t i = 0;
  for (; i + sizeof(uint32_t) <= size; i += sizeof(uint32_t)) {
    Store(target + i, Load<uint32_t>(target + i) ^ Load<uint32_t>(source + i));
  }
  for (; i < size; ++i) target[i] ^= source[i];
}

// Mixes each byte into a linear congruential register, replaces it by the register's top byte, and returns the
// register.
uint32_t LcgMixBuffer(uint32_t state, ByteSpan buffer);

// Takes the same time wherever the difference lies.
bool BytesDiffer(ByteView a, ByteView b);

// Zeroes memory in a way that the compiler cannot drop as a dead store.
void Wipe(void* address, size_t size) noexcept;

// An array of key material, which starts as zeros and is wiped before its memory is released.
template <typename T, size_t N>
struct SecretArray : std::array<T, N> {
  SecretArray() : std::array<T, N>{} {}
  ~SecretArray() { Wipe(); }

  void Wipe() noexcept { quillon::Wipe(this->data(), N * sizeof(T)); }
};

}  // namespace quillon
