/*
 * Computes MD4, MD5 and SHA-1 digests over one shared scheme of buffering and padding. HashData
 * compresses whole blocks where they lie and keeps a remainder in block_; FinishHash pads that,
 * compresses the last one or two blocks and returns a view of digest_ itself. The derived classes
 * replace the compression and, for SHA, the byte order of the length and the digest. ResetHash has
 * to come between messages, because finishing leaves the old state and count behind.
 */
#include "crypto/hash.h"

#include <algorithm>

namespace quillon {
namespace {

// MD4 and MD5 work on the first four words, SHA-1 on all five.
constexpr uint32_t kInitialDigest[] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

constexpr uint32_t kMd4Constants[] = {0, 0x5A827999, 0x6ED9EBA1};
constexpr int kMd4Shifts[3][4] = {{3, 7, 11, 19}, {3, 5, 9, 13}, {3, 9, 11, 15}};

// The integer part of 2^32 * |sin(i + 1)|.
constexpr uint32_t kMd5Constants[] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};
constexpr int kMd5Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr uint32_t kSha1Constants[] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

constexpr uint32_t Choose(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
constexpr uint32_t Majority(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); }

// The index wraps at 16, so MD5 can pass its formulas unreduced: step 16 gives 5 * 16 + 1 = 81,
// which is word 1.
uint32_t WordAt(const uint8_t* block, int index) { return Load<uint32_t>(block + 4 * (index % 16)); }

template <size_t N>
void AddInto(std::span<uint32_t> digest, const std::array<uint32_t, N>& state) {
  // N is the size of the state, so a four-word state leaves the fifth word of digest_ alone.
  for (size_t i = 0; i < N; ++i) digest[i] += state[i];
}

}  // namespace

void THash_MD4::ResetHash() {
  count_ = 0;
  block_.Wipe();
  std::ranges::copy(kInitialDigest, digest_.begin());
}

void THash_MD4::HashData(ByteView data) {
  while (!data.empty()) {
    const size_t pending = count_ % kBlockBytes;
    const size_t taken = std::min(data.size(), kBlockBytes - pending);
    // A full block can be taken only when nothing is pending. With 60 bytes pending and 100 given,
    // 4 complete the buffer, 64 are compressed straight from the input, and 32 stay in the buffer.
    if (taken == kBlockBytes) {
      CompressBlock(data.data());
    } else {
      std::copy_n(data.begin(), taken, block_.begin() + pending);
      if (pending + taken == kBlockBytes) CompressBlock(block_.data());
    }
    count_ += static_cast<uint32_t>(taken);
    data = data.subspan(taken);
  }
}

ByteView THash_MD4::FinishHash() {
  PadAndFinish();
  return {reinterpret_cast<const uint8_t*>(digest_.data()), GetHashSize()};
}

void THash_MD4::Pad(uint64_t length) {
  constexpr size_t kLengthOffset = kBlockBytes - sizeof length;
  const size_t pending = count_ % kBlockBytes;
  std::fill(block_.begin() + pending, block_.end(), 0);
  // There is room for this marker, because HashData compresses a full buffer at once and so leaves
  // at most 63 bytes pending.
  block_[pending] = 0x80;
  // The length takes the last eight bytes. With 55 bytes pending, the marker is byte 55 and the
  // length still fits; with 56 the marker is in its way, so the length goes into a further block
  // of zeros.
  if (pending >= kLengthOffset) {
    CompressBlock(block_.data());
    block_.fill(0);
  }
  Store(&block_[kLengthOffset], length);
  CompressBlock(block_.data());
}

void THash_MD4::PadAndFinish() { Pad(BitCount()); }

void THash_SHA::PadAndFinish() {
  const uint64_t bits = BitCount();
  // Pad stores the value in little-endian order, so the halves change places and each is swapped:
  // 24 bits become 0x1800000000000000, which lies in memory as seven zero bytes and 0x18.
  Pad(uint64_t{ByteSwap32(static_cast<uint32_t>(bits))} << 32 | ByteSwap32(static_cast<uint32_t>(bits >> 32)));
  ByteSwap32Buffer(digest_);
}

// The three loops below are unrolled, which settles every choice by round when compiling.
void THash_MD4::CompressBlock(const uint8_t* block) {
  auto state = Load<std::array<uint32_t, 4>>(digest_.data());
#pragma GCC unroll 48
  for (int step = 0; step < 48; ++step) {
    const auto [a, b, c, d] = state;
    const int round = step / 16;
    const int i = step % 16;
    const uint32_t mixed[] = {Choose(b, c, d), Majority(b, c, d), b ^ c ^ d};
    // The second round reads the words as 0, 4, 8, 12, 1 and so on, the third in bit-reversed
    // order as 0, 8, 4, 12 and so on.
    const int word[] = {i, i % 4 * 4 + i / 4, ReverseNibble(static_cast<uint8_t>(i))};
    const uint32_t sum = a + mixed[round] + WordAt(block, word[round]) + kMd4Constants[round];
    state = {d, std::rotl(sum, kMd4Shifts[round][i % 4]), b, c};
  }
  AddInto(digest_, state);
}

void THash_MD5::CompressBlock(const uint8_t* block) {
  auto state = Load<std::array<uint32_t, 4>>(digest_.data());
#pragma GCC unroll 64
  for (int step = 0; step < 64; ++step) {
    const auto [a, b, c, d] = state;
    const int round = step / 16;
    const uint32_t mixed[] = {Choose(b, c, d), Choose(d, b, c), b ^ c ^ d, c ^ (b | ~d)};
    const int word[] = {step, 5 * step + 1, 3 * step + 5, 7 * step};
    const uint32_t sum = a + mixed[round] + WordAt(block, word[round]) + kMd5Constants[step];
    state = {d, b + std::rotl(sum, kMd5Shifts[round][step % 4]), b, c};
  }
  AddInto(digest_, state);
}

void THash_SHA1::CompressBlock(const uint8_t* block) {
  // The schedule reveals the message, so it is held in an array that is wiped on return.
  SecretArray<uint32_t, 80> words;
  for (int i = 0; i < 16; ++i) words[i] = ByteSwap32(WordAt(block, i));
  for (int i = 16; i < 80; ++i) words[i] = std::rotl(words[i - 3] ^ words[i - 8] ^ words[i - 14] ^ words[i - 16], 1);
  std::array<uint32_t, 5> state = digest_;
#pragma GCC unroll 80
  for (int step = 0; step < 80; ++step) {
    const auto [a, b, c, d, e] = state;
    const int round = step / 20;
    const uint32_t mixed = round == 0 ? Choose(b, c, d) : round == 2 ? Majority(b, c, d) : b ^ c ^ d;
    state = {std::rotl(a, 5) + mixed + e + words[step] + kSha1Constants[round], a, std::rotl(b, 30), c, d};
  }
  AddInto(digest_, state);
}

}  // namespace quillon
