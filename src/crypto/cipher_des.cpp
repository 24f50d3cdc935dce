#include "crypto/cipher_des.h"

#include <algorithm>
#include <utility>

namespace quillon {
namespace {

constexpr size_t kRounds = 16;

using Subkey = std::array<uint32_t, 2>;

// The standard's tables. It numbers bits from 1, starting at the most significant.
// clang-format off
constexpr uint8_t kPermutedChoice1[] = {
    57, 49, 41, 33, 25, 17,  9,  1, 58, 50, 42, 34, 26, 18, 10,  2, 59, 51, 43, 35, 27, 19, 11,  3, 60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15,  7, 62, 54, 46, 38, 30, 22, 14,  6, 61, 53, 45, 37, 29, 21, 13,  5, 28, 20, 12,  4};
constexpr uint8_t kPermutedChoice2[] = {
    14, 17, 11, 24,  1,  5,  3, 28, 15,  6, 21, 10, 23, 19, 12,  4, 26,  8, 16,  7, 27, 20, 13,  2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr uint8_t kRotations[kRounds] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr uint8_t kPermutation[] = {
    16,  7, 20, 21, 29, 12, 28, 17,  1, 15, 23, 26,  5, 18, 31, 10,
     2,  8, 24, 14, 32, 27,  3,  9, 19, 13, 30,  6, 22, 11,  4, 25};
// Each row of a box is its 16 entries as hexadecimal digits.
constexpr uint64_t kSBoxes[8][4] = {
    {0xE4D12FB83A6C5907, 0x0F74E2D1A6CB9538, 0x41E8D62BFC973A50, 0xFC8249175B3EA06D},
    {0xF18E6B34972DC05A, 0x3D47F28EC01A69B5, 0x0E7BA4D158C6932F, 0xD8A13F42B67C05E9},
    {0xA09E63F51DC7B428, 0xD709346A285ECBF1, 0xD6498F30B12C5AE7, 0x1AD069874FE3B52C},
    {0x7DE3069A1285BC4F, 0xD8B56F03472C1AE9, 0xA690CB7DF13E5284, 0x3F06A1D8945BC72E},
    {0x2C417AB6853FD0E9, 0xEB2C47D150FA3986, 0x421BAD78F9C5630E, 0xB8C71E2D6F09A453},
    {0xC1AF92680D34E75B, 0xAF427C9561DE0B38, 0x9EF528C3704A1DB6, 0x432C95FABE17608D},
    {0x4B2EF08D3C975A61, 0xD0B7491AE35C2F86, 0x14BDC37EAF680592, 0x6BD814A7950FE23C},
    {0xD2846FB1A93E50C7, 0x1FD8A374C56B0E92, 0x7B419CE206ADF358, 0x21E74A8DFC90356B}};
// clang-format on

constexpr uint64_t Permute(uint64_t value, int width, std::span<const uint8_t> positions) {
  uint64_t result = 0;
  for (const int position : positions) result = result << 1 | (value >> (width - position) & 1);
  return result;
}

// The output of each S-box, already permuted.
constexpr auto kPermutedBoxes = [] {
  std::array<std::array<uint32_t, 64>, 8> tables{};
  for (int box = 0; box < 8; ++box) {
    for (int input = 0; input < 64; ++input) {
      const int row = (input >> 4 & 2) | (input & 1);
      const int column = input >> 1 & 15;
      const uint64_t output = kSBoxes[box][row] >> (60 - 4 * column) & 15;
      tables[box][input] = static_cast<uint32_t>(Permute(output << (28 - 4 * box), 32, kPermutation));
    }
  }
  return tables;
}();

// The expansion needs no table: rotated by 5, the half has the inputs of the even boxes in its four bytes, and rotated
// by 9 those of the odd ones. A subkey's two words are laid out to match.
inline uint32_t Feistel(uint32_t half, const Subkey& subkey) {
  const uint32_t even = std::rotl(half, 5) ^ subkey[0];
  const uint32_t odd = std::rotl(half, 9) ^ subkey[1];
  const auto& box = kPermutedBoxes;
  return box[0][even & 63] ^ box[2][even >> 24 & 63] ^ box[4][even >> 16 & 63] ^ box[6][even >> 8 & 63] ^
         box[1][odd & 63] ^ box[3][odd >> 24 & 63] ^ box[5][odd >> 16 & 63] ^ box[7][odd >> 8 & 63];
}

void MakeSubkeys(const uint8_t* key, std::span<Subkey> subkeys) {
  constexpr uint64_t kHalfMask = (1 << 28) - 1;
  const uint64_t chosen = Permute(uint64_t{GetUInt32BE(key)} << 32 | GetUInt32BE(key + 4), 64, kPermutedChoice1);
  uint64_t halves[] = {chosen >> 28, chosen & kHalfMask};
  for (size_t round = 0; round < kRounds; ++round) {
    for (uint64_t& half : halves) half = (half << kRotations[round] | half >> (28 - kRotations[round])) & kHalfMask;
    const uint64_t bits = Permute(halves[0] << 28 | halves[1], 56, kPermutedChoice2);
    subkeys[round] = {};
    for (int box = 0; box < 8; ++box) {
      subkeys[round][box % 2] |= std::rotr(static_cast<uint32_t>(bits >> (42 - 6 * box) & 63), 8 * (box / 2));
    }
  }
}

// Exchanges the bits of `low` under `mask` with the bits of `high` that lie `shift` places higher.
inline void SwapBits(uint32_t& high, uint32_t& low, int shift, uint32_t mask) {
  const uint32_t difference = (high >> shift ^ low) & mask;
  low ^= difference;
  high ^= difference << shift;
}

inline void InitialPermutation(uint32_t& left, uint32_t& right) {
  SwapBits(left, right, 4, 0x0F0F0F0F);
  SwapBits(left, right, 16, 0x0000FFFF);
  SwapBits(right, left, 2, 0x33333333);
  SwapBits(right, left, 8, 0x00FF00FF);
  SwapBits(left, right, 1, 0x55555555);
}

inline void FinalPermutation(uint32_t& left, uint32_t& right) {
  SwapBits(left, right, 1, 0x55555555);
  SwapBits(right, left, 8, 0x00FF00FF);
  SwapBits(right, left, 2, 0x33333333);
  SwapBits(left, right, 16, 0x0000FFFF);
  SwapBits(left, right, 4, 0x0F0F0F0F);
}

}  // namespace

void TCipher_1DES::WipeState() {
  TSymmetricAlgorithm::WipeState();
  encryption_keys_.Wipe();
  decryption_keys_.Wipe();
}

// Decrypting is encrypting with the subkeys in reverse order, for one pass as for all three.
void TCipher_1DES::ExpandKey(ByteView key) {
  const std::span<Subkey> all(encryption_keys_.data(), passes_ * kRounds);
  for (size_t pass = 0; pass < passes_; ++pass) {
    const std::span<Subkey> subkeys = all.subspan(pass * kRounds, kRounds);
    MakeSubkeys(&key[8 * pass % key.size()], subkeys);
    if (pass % 2 == 1) std::ranges::reverse(subkeys);
  }
  std::ranges::reverse_copy(all, decryption_keys_.begin());
}

// Between two passes the final and the initial permutation cancel out.
void TCipher_1DES::RunPasses(const Subkeys& subkeys, uint8_t* block) const {
  uint32_t left = GetUInt32BE(block);
  uint32_t right = GetUInt32BE(block + 4);
  InitialPermutation(left, right);
  const Subkey* subkey = subkeys.data();
  for (size_t pass = 0; pass < passes_; ++pass) {
    for (size_t round = 0; round < kRounds; round += 2) {
      left ^= Feistel(right, *subkey++);
      right ^= Feistel(left, *subkey++);
    }
    std::swap(left, right);
  }
  FinalPermutation(left, right);
  PutUInt32BE(left, block);
  PutUInt32BE(right, block + 4);
}

}  // namespace quillon
