/*
 * Runs AES on blocks of 16 bytes, either with tables computed at compile time or with the
 * processor's AES instructions, as the constructor decides once. ExpandKey() prepares the round
 * keys of both directions, which both ways of running share, so it has to come before any block.
 * Without the instructions, RunRounds() handles a block and the base class does the chaining; with
 * them, single blocks go through the chain functions too.
 */
#include "crypto/cipher_rijndael.h"

#include <cstring>

#include "platform/aes_instructions.h"

namespace quillon {
namespace {

constexpr size_t kBlockBytes = 16;

using SBox = std::array<uint8_t, 256>;

// Multiplies in GF(2^8).
constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) product ^= a;
    // Doubles `a`, folding a bit lost at the top back in as 0x1B: 0x80 becomes 0x1B.
    a = static_cast<uint8_t>(a << 1 ^ (a >> 7) * 0x1B);
  }
  return product;
}

// The powers of 3 run through the whole field, and those of 0xF6 through their inverses.
constexpr SBox kSBox = [] {
  // Zero has no inverse and the loop never reaches it, so its entry is set here.
  SBox box{0x63};
  uint8_t value = 1;
  uint8_t inverse = 1;
  do {
    box[value] = 0x63;
    // The inverse is XORed with itself rotated by 1 to 4 bits. For value 1 that is 0x1F, and with
    // 0x63 the entry becomes 0x7C.
    for (int shift = 0; shift < 5; ++shift) box[value] ^= std::rotl(inverse, shift);
    value = Multiply(value, 3);
    inverse = Multiply(inverse, 0xF6);
  } while (value != 1);
  return box;
}();

constexpr SBox kInverseSBox = [] {
  SBox box{};
  for (size_t i = 0; i < box.size(); ++i) box[kSBox[i]] = static_cast<uint8_t>(i);
  return box;
}();

// One direction of the cipher. mixed[row][byte] is the substituted byte's share in its mixed column.
struct Tables {
  SBox substituted;
  uint32_t mixed[4][256];
};

constexpr Tables MakeTables(const SBox& box, std::array<uint8_t, 4> factors) {
  Tables tables{box, {}};
  for (size_t byte = 0; byte < box.size(); ++byte) {
    uint32_t column = 0;
    // Row 0 lies in the lowest byte. In kForward, byte 0 is substituted by 0x63, and the factors
    // 2, 1, 1, 3 make the column 0xA56363C6; the table for row 1 holds it rotated by 8 bits,
    // 0x6363C6A5.
    for (int row = 0; row < 4; ++row) column |= uint32_t{Multiply(box[byte], factors[row])} << 8 * row;
    for (int row = 0; row < 4; ++row) tables.mixed[row][byte] = std::rotl(column, 8 * row);
  }
  return tables;
}

constexpr Tables kForward = MakeTables(kSBox, {2, 1, 1, 3});
constexpr Tables kInverse = MakeTables(kInverseSBox, {14, 9, 13, 11});

// Both make a column from row 0 of `a`, row 1 of `b`, row 2 of `c` and row 3 of `d`.
inline uint32_t Mixed(const Tables& tables, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  const auto& mixed = tables.mixed;
  return mixed[0][ByteOf(a, 0)] ^ mixed[1][ByteOf(b, 1)] ^ mixed[2][ByteOf(c, 2)] ^ mixed[3][ByteOf(d, 3)];
}

// Used for the last round, which does not mix columns.
inline uint32_t Substituted(const Tables& tables, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  const SBox& box = tables.substituted;
  return box[ByteOf(a, 0)] | box[ByteOf(b, 1)] << 8 | box[ByteOf(c, 2)] << 16 | uint32_t{box[ByteOf(d, 3)]} << 24;
}

uint32_t SubWord(uint32_t word) { return Substituted(kForward, word, word, word, word); }

uint32_t InvMixColumn(uint32_t word) {
  // The tables of kInverse apply the inverse S-box first. Substituting beforehand cancels that,
  // leaving only the inverse mixing.
  const uint32_t substituted = SubWord(word);
  return Mixed(kInverse, substituted, substituted, substituted, substituted);
}

// Row r of a column comes from the column kShift * r places further on.
template <int kShift>
void RunRounds(const Tables& tables, std::span<const uint32_t> round_keys, uint8_t* block) {
  using State = std::array<uint32_t, 4>;
  const uint32_t* key = round_keys.data();
  State state = Load<State>(block);
  for (int i = 0; i < 4; ++i) state[i] ^= key[i];
  const auto round = [&](auto combine) {
    key += 4;
    const auto column = [&](int i) {
      // Row 2 comes from 2 columns on in either direction. With kShift 3, row 1 comes from 3
      // columns on and row 3 from 9 % 4 = 1.
      return combine(tables, state[i], state[(i + kShift) % 4], state[(i + 2) % 4], state[(i + 3 * kShift) % 4]) ^
             key[i];
    };
    // All four columns are computed from the old state before it is replaced.
    state = {column(0), column(1), column(2), column(3)};
  };
  // The first round key is used up above and the last belongs to the unmixed round: 44 words make
  // 11 keys and leave 9 mixed rounds.
  for (size_t left = round_keys.size() / 4 - 2; left > 0; --left) round(Mixed);
  round(Substituted);
  Store(block, state);
}

}  // namespace

TCipher_Rijndael::TCipher_Rijndael(Method method)
    : TSymmetricAlgorithm({u"TCipher_Rijndael", kBlockBytes, {128, 256, 64}}),
      uses_instructions_(method == Method::kFastest && HasAesInstructions()) {}

void TCipher_Rijndael::WipeState() {
  TSymmetricAlgorithm::WipeState();
  encryption_keys_.Wipe();
  decryption_keys_.Wipe();
}

void TCipher_Rijndael::ExpandKey(ByteView key) {
  const size_t key_words = key.size() / 4;
  // Keys of 16, 24 and 32 bytes have 4, 6 and 8 words and take 10, 12 and 14 rounds.
  rounds_ = key_words + 6;
  std::memcpy(encryption_keys_.data(), key.data(), key.size());
  uint8_t round_constant = 1;
  for (size_t i = key_words; i < 4 * (rounds_ + 1); ++i) {
    uint32_t word = encryption_keys_[i - 1];
    if (i % key_words == 0) {
      // The first byte of a word is its lowest, so rotating right by 8 moves it to the end, and
      // the constant goes into the new first byte.
      word = SubWord(std::rotr(word, 8)) ^ round_constant;
      round_constant = Multiply(round_constant, 2);
    } else if (key_words == 8 && i % key_words == 4) {
      // Only keys of 32 bytes have this extra substitution, halfway through each 8 words.
      word = SubWord(word);
    }
    encryption_keys_[i] = encryption_keys_[i - key_words] ^ word;
  }
  for (size_t round = 0; round <= rounds_; ++round) {
    for (size_t i = 0; i < 4; ++i) {
      // Decryption takes the round keys from last to first. All but the outer two are inversely
      // mixed, so that RunRounds() can add them after the mixing, as it does when encrypting.
      const uint32_t word = encryption_keys_[4 * (rounds_ - round) + i];
      decryption_keys_[4 * round + i] = round == 0 || round == rounds_ ? word : InvMixColumn(word);
    }
  }
}

// CBC of one block from a vector of zeros is the block function itself.
void TCipher_Rijndael::EncryptBlock(uint8_t* block) {
  if (!uses_instructions_) return RunRounds<1>(kForward, InUse(encryption_keys_), block);
  uint8_t zeros[kBlockBytes] = {};
  EncryptChain({block, kBlockBytes}, zeros);
}

void TCipher_Rijndael::DecryptBlock(uint8_t* block) {
  if (!uses_instructions_) return RunRounds<3>(kInverse, InUse(decryption_keys_), block);
  uint8_t zeros[kBlockBytes] = {};
  DecryptChain({block, kBlockBytes}, zeros);
}

void TCipher_Rijndael::EncryptChain(ByteSpan blocks, uint8_t* feedback) {
  if (!uses_instructions_) return TSymmetricAlgorithm::EncryptChain(blocks, feedback);
  AesEncryptCbc(InUse(encryption_keys_), blocks, feedback);
}

void TCipher_Rijndael::DecryptChain(ByteSpan blocks, uint8_t* feedback) {
  if (!uses_instructions_) return TSymmetricAlgorithm::DecryptChain(blocks, feedback);
  AesDecryptCbc(InUse(decryption_keys_), blocks, feedback);
}

}  // namespace quillon
