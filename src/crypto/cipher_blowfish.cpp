/*
 * Runs the 16 rounds of Blowfish on blocks of 8 bytes, taken as two big-endian words. ExpandKey()
 * fills the P-array and the S-boxes that both directions read, and calls EncryptBlock() to do so.
 * Decryption is the same network with the P-array read backwards.
 */
#include "crypto/cipher_blowfish.h"

#include <algorithm>

#include "crypto/blowfish_tables.h"

namespace quillon {

void TCipher_Blowfish::WipeState() {
  TSymmetricAlgorithm::WipeState();
  s_boxes_.Wipe();
  p_array_.Wipe();
}

void TCipher_Blowfish::ExpandKey(ByteView key) {
  std::ranges::copy(kBlowfishSBoxes, s_boxes_.begin());
  for (size_t i = 0; i < p_array_.size(); ++i) {
    uint32_t word = 0;
    // The key repeats as often as needed: with 5 bytes, the second word takes bytes 4, 0, 1 and 2.
    // An empty key would divide by zero.
    for (size_t byte = 0; byte < 4; ++byte) word = word << 8 | key[(4 * i + byte) % key.size()];
    p_array_[i] = kBlowfishPArray[i] ^ word;
  }
  SecretArray<uint8_t, 8> block;
  // Each encryption already uses the words replaced before it, and `block` carries over from the
  // P-array to the S-boxes, so the order is fixed.
  for (const std::span<uint32_t> words : {std::span<uint32_t>(p_array_), std::span<uint32_t>(s_boxes_)}) {
    for (size_t i = 0; i < words.size(); i += 2) {
      EncryptBlock(block.data());
      words[i] = GetUInt32BE(&block[0]);
      words[i + 1] = GetUInt32BE(&block[4]);
    }
  }
}

inline uint32_t TCipher_Blowfish::Mix(uint32_t half) const {
  const uint32_t* const s = s_boxes_.data();
  return ((s[ByteOf(half, 3)] + s[256 + ByteOf(half, 2)]) ^ s[512 + ByteOf(half, 1)]) + s[768 + ByteOf(half, 0)];
}

void TCipher_Blowfish::EncryptBlock(uint8_t* block) {
  uint32_t left = GetUInt32BE(block) ^ p_array_[0];
  uint32_t right = GetUInt32BE(block + 4);
  // Two rounds per turn let the halves trade roles without a swap, which is why `right` is written
  // first.
  for (size_t round = 1; round < 17; round += 2) {
    right ^= Mix(left) ^ p_array_[round];
    left ^= Mix(right) ^ p_array_[round + 1];
  }
  PutUInt32BE(right ^ p_array_[17], block);
  PutUInt32BE(left, block + 4);
}

void TCipher_Blowfish::DecryptBlock(uint8_t* block) {
  uint32_t left = GetUInt32BE(block) ^ p_array_[17];
  uint32_t right = GetUInt32BE(block + 4);
  for (size_t round = 16; round > 0; round -= 2) {
    right ^= Mix(left) ^ p_array_[round];
    left ^= Mix(right) ^ p_array_[round - 1];
  }
  PutUInt32BE(right ^ p_array_[0], block);
  PutUInt32BE(left, block + 4);
}

}  // namespace quillon
