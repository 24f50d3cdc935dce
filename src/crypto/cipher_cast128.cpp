#include "crypto/cipher_cast128.h"

#include <algorithm>
#include <utility>

#include "crypto/cast128_tables.h"

namespace quillon {
namespace {

// The key schedule works on 32 bytes, which the RFC calls x0 to xF and z0 to zF.
// clang-format off
enum KeyByte : uint8_t {
  x0, x1, x2, x3, x4, x5, x6, x7, x8, x9, xA, xB, xC, xD, xE, xF,
  z0, z1, z2, z3, z4, z5, z6, z7, z8, z9, zA, zB, zC, zD, zE, zF,
};
// clang-format on

// The bytes to look up in S5, S6, S7 and S8, and a fifth, whose box depends on the line.
using Taps = std::array<KeyByte, 5>;

// The word at `target` becomes the word at `source` XOR the taps.
struct KeyStep {
  KeyByte target;
  KeyByte source;
  Taps taps;
};

constexpr KeyStep kKeySteps[2][4] = {
    {{z0, x0, {xD, xF, xC, xE, x8}},
     {z4, x8, {z0, z2, z1, z3, xA}},
     {z8, xC, {z7, z6, z5, z4, x9}},
     {zC, x4, {zA, z9, zB, z8, xB}}},
    {{x0, z8, {z5, z7, z4, z6, z0}},
     {x4, z0, {x0, x2, x1, x3, z2}},
     {x8, z4, {x7, x6, x5, x4, z1}},
     {xC, zC, {xA, x9, xB, x8, z3}}},
};

constexpr Taps kSubkeyTaps[16] = {
    {z8, z9, z7, z6, z2}, {zA, zB, z5, z4, z6}, {zC, zD, z3, z2, z9}, {zE, zF, z1, z0, zC},
    {x3, x2, xC, xD, x8}, {x1, x0, xE, xF, xD}, {x7, x6, x8, x9, x3}, {x5, x4, xA, xB, x7},
    {z3, z2, zC, zD, z9}, {z1, z0, zE, zF, zC}, {z7, z6, z8, z9, z2}, {z5, z4, zA, zB, z6},
    {x8, x9, x7, x6, x3}, {xA, xB, x5, x4, x7}, {xC, xD, x3, x2, x8}, {xE, xF, x1, x0, xD},
};

uint32_t LookUp(ByteView bytes, const Taps& taps, size_t fifth_box) {
  uint32_t word = kCast128SBoxes[4 + fifth_box][bytes[taps[4]]];
  for (size_t i = 0; i < 4; ++i) word ^= kCast128SBoxes[4 + i][bytes[taps[i]]];
  return word;
}

}  // namespace

void TCipher_Cast128::WipeState() {
  TSymmetricAlgorithm::WipeState();
  subkeys_.Wipe();
}

void TCipher_Cast128::ExpandKey(ByteView key) {
  rounds_ = key.size() > 10 ? 16 : 12;
  SecretArray<uint8_t, 32> bytes;
  std::ranges::copy(key, bytes.begin());
  for (size_t first = 0; first < subkeys_.size(); first += 4) {
    for (size_t line = 0; line < 4; ++line) {
      const KeyStep& step = kKeySteps[first / 4 % 2][line];
      PutUInt32BE(GetUInt32BE(&bytes[step.source]) ^ LookUp(bytes, step.taps, (line + 2) % 4), &bytes[step.target]);
    }
    for (size_t line = 0; line < 4; ++line)
      subkeys_[first + line] = LookUp(bytes, kSubkeyTaps[first % 16 + line], line);
  }
}

inline uint32_t TCipher_Cast128::Mix(int round, uint32_t half) const {
  const int type = round % 3;
  const uint32_t mask = subkeys_[round];
  const uint32_t input = RotateLeft32(type == 0   ? mask + half
                                      : type == 1 ? mask ^ half
                                                  : mask - half,
                                      subkeys_[16 + round]);
  const uint32_t a = kCast128SBoxes[0][ByteOf(input, 3)];
  const uint32_t b = kCast128SBoxes[1][ByteOf(input, 2)];
  const uint32_t c = kCast128SBoxes[2][ByteOf(input, 1)];
  const uint32_t d = kCast128SBoxes[3][ByteOf(input, 0)];
  return type == 0 ? (a ^ b) - c + d : type == 1 ? (a - b + c) ^ d : ((a + b) ^ c) - d;
}

// The loops are unrolled so that each round's type is settled when compiling.
void TCipher_Cast128::EncryptBlock(uint8_t* block) {
  uint32_t left = GetUInt32BE(block);
  uint32_t right = GetUInt32BE(block + 4);
#pragma GCC unroll 16
  for (int round = 0; round < 16; ++round) {
    if (round < rounds_) left = std::exchange(right, left ^ Mix(round, right));
  }
  PutUInt32BE(right, block);
  PutUInt32BE(left, block + 4);
}

void TCipher_Cast128::DecryptBlock(uint8_t* block) {
  uint32_t left = GetUInt32BE(block);
  uint32_t right = GetUInt32BE(block + 4);
#pragma GCC unroll 16
  for (int round = 15; round >= 0; --round) {
    if (round < rounds_) left = std::exchange(right, left ^ Mix(round, right));
  }
  PutUInt32BE(right, block);
  PutUInt32BE(left, block + 4);
}

}  // namespace quillon
