/*
 * Runs AES-CBC over whole blocks in place, on x86 with the processor's instructions and elsewhere
 * with stubs that fail. The public functions derive the number of rounds from the length of the
 * round keys, then pass on to EncryptChain or DecryptChain. Deciphering a block needs only the
 * enciphered block before it, so several go at once; enciphering needs the previous result and
 * goes one by one. The feedback block carries the chain between calls, so a long text can be given
 * in pieces.
 */
#include "platform/aes_instructions.h"

#include "platform/exceptions.h"

#if defined(__i386__) || defined(__x86_64__)

#include <cpuid.h>
#include <wmmintrin.h>

// Only the functions so marked may use the instructions, so that the rest of the library runs on any processor.
#define QUILLON_AES_TARGET __attribute__((target("sse2,aes")))

namespace quillon {
namespace {

constexpr size_t kBlockBytes = 16;

// Blocks deciphered side by side, to hide the latency of a round. They must fit the 8 or 16 vector registers.
constexpr size_t kLanes = sizeof(void*) == 8 ? 8 : 6;

QUILLON_AES_TARGET inline __m128i LoadBlock(const void* blocks, size_t index = 0) {
  return _mm_loadu_si128(static_cast<const __m128i*>(blocks) + index);
}

QUILLON_AES_TARGET inline void StoreBlock(__m128i value, void* blocks, size_t index = 0) {
  _mm_storeu_si128(static_cast<__m128i*>(blocks) + index, value);
}

// Needs at least kCount blocks. All lanes go through a round before the next key is loaded, so no
// instruction waits for the one just before it.
template <size_t kCount>
QUILLON_AES_TARGET inline void DecryptBlocks(const uint32_t* keys, size_t rounds, uint8_t* blocks, uint8_t* feedback) {
  __m128i state[kCount];
  __m128i key = LoadBlock(keys);
#pragma GCC unroll 8
  for (size_t i = 0; i < kCount; ++i) state[i] = _mm_xor_si128(LoadBlock(blocks, i), key);
  for (size_t round = 1; round < rounds; ++round) {
    key = LoadBlock(keys, round);
#pragma GCC unroll 8
    for (size_t i = 0; i < kCount; ++i) state[i] = _mm_aesdec_si128(state[i], key);
  }
  key = LoadBlock(keys, rounds);
  __m128i previous = LoadBlock(feedback);
#pragma GCC unroll 8
  for (size_t i = 0; i < kCount; ++i) {
    const __m128i plain = _mm_xor_si128(_mm_aesdeclast_si128(state[i], key), previous);
    // The enciphered block must be read before the store overwrites it, because the next lane is
    // combined with it.
    previous = LoadBlock(blocks, i);
    StoreBlock(plain, blocks, i);
  }
  StoreBlock(previous, feedback);
}

QUILLON_AES_TARGET void DecryptChain(const uint32_t* keys, size_t rounds, ByteSpan blocks, uint8_t* feedback) {
  for (; blocks.size() >= kLanes * kBlockBytes; blocks = blocks.subspan(kLanes * kBlockBytes)) {
    DecryptBlocks<kLanes>(keys, rounds, blocks.data(), feedback);
  }
  // What is left is fewer than kLanes blocks. A size that is no multiple of 16 would take subspan
  // past the end.
  for (; !blocks.empty(); blocks = blocks.subspan(kBlockBytes)) DecryptBlocks<1>(keys, rounds, blocks.data(), feedback);
}

QUILLON_AES_TARGET void EncryptChain(const uint32_t* keys, size_t rounds, ByteSpan blocks, uint8_t* feedback) {
  __m128i state = LoadBlock(feedback);
  for (size_t i = 0; i < blocks.size() / kBlockBytes; ++i) {
    // From here until the store, state turns from the previous enciphered block into this one.
    state = _mm_xor_si128(state, _mm_xor_si128(LoadBlock(blocks.data(), i), LoadBlock(keys)));
    for (size_t round = 1; round < rounds; ++round) state = _mm_aesenc_si128(state, LoadBlock(keys, round));
    state = _mm_aesenclast_si128(state, LoadBlock(keys, rounds));
    StoreBlock(state, blocks.data(), i);
  }
  // With no blocks at all, this writes the vector back unchanged.
  StoreBlock(state, feedback);
}

}  // namespace

bool HasAesInstructions() {
  static const bool has_them = [] {
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_AES) && (edx & bit_SSE2);
  }();
  return has_them;
}

void AesEncryptCbc(std::span<const uint32_t> round_keys, ByteSpan blocks, uint8_t* feedback) {
  // Four words make a round key, and one key comes before the first round: 44 words are 11 keys
  // and 10 rounds, 60 words are 14 rounds.
  EncryptChain(round_keys.data(), round_keys.size() / 4 - 1, blocks, feedback);
}

void AesDecryptCbc(std::span<const uint32_t> round_keys, ByteSpan blocks, uint8_t* feedback) {
  DecryptChain(round_keys.data(), round_keys.size() / 4 - 1, blocks, feedback);
}

}  // namespace quillon

#else

namespace quillon {

bool HasAesInstructions() { return false; }
// A caller that asks HasAesInstructions first does not get here.
void AesEncryptCbc(std::span<const uint32_t>, ByteSpan, uint8_t*) { FailAssertion(); }
void AesDecryptCbc(std::span<const uint32_t>, ByteSpan, uint8_t*) { FailAssertion(); }

}  // namespace quillon

#endif
