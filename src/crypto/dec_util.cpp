/*
 * Stateless helpers that swap, mix, compare and clear memory owned by the caller.
 */
#include "crypto/dec_util.h"

#include <cstring>

namespace quillon {

void ByteSwap32Buffer(std::span<uint32_t> words) {
  for (uint32_t& word : words) word = ByteSwap32(word);
}

uint32_t LcgMixBuffer(uint32_t state, ByteSpan buffer) {
  for (uint8_t& byte : buffer) {
    state = (state ^ byte) * 134775813 + 1;
    byte = ByteOf(state, 3);
  }
  return state;
}

bool BytesDiffer(ByteView a, ByteView b) {
  if (a.size() != b.size()) return true;
  unsigned difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= a[i] ^ b[i];
  return difference != 0;
}

void Wipe(void* address, size_t size) noexcept {
  // The pointer is volatile, so the compiler has to load it and cannot assume that the call is
  // memset, whose stores it might drop.
  void* (*const volatile opaque_memset)(void*, int, size_t) = std::memset;
  opaque_memset(address, 0, size);
}

}  // namespace quillon
