/*
 * Hashes 16-byte blocks with a table of the sixteen small multiples of the subkey. SetSubkey
 * builds the table, Absorb XORs each block into the accumulator and multiplies that by the subkey,
 * and Finish does the same with a block of lengths. The subkey has to be set first, and Reset has
 * to come between messages, because Finish leaves its result in the accumulator.
 */
#include "crypto/ghash.h"

#include <algorithm>

namespace quillon {
namespace {

// x^128 reduced by the field's polynomial.
constexpr uint64_t kReduction = uint64_t{0xE1} << 56;

// What the four coefficients that a multiplication by x^4 pushes out reduce to.
constexpr auto kNibbleReductions = [] {
  std::array<uint64_t, 16> table{};
  for (size_t nibble = 0; nibble < table.size(); ++nibble) {
    for (int bit = 0; bit < 4; ++bit) {
      // Bit 0 is the coefficient of x^127, which x^4 turns into x^131, or x^3 times x^128, hence a
      // shift by 3. Bit 3 becomes x^128 itself and is not shifted.
      if (nibble >> bit & 1) table[nibble] ^= kReduction >> (3 - bit);
    }
  }
  return table;
}();

uint64_t GetUInt64BE(const uint8_t* address) { return uint64_t{GetUInt32BE(address)} << 32 | GetUInt32BE(address + 4); }

void PutUInt64BE(uint64_t value, uint8_t* address) {
  PutUInt32BE(static_cast<uint32_t>(value >> 32), address);
  PutUInt32BE(static_cast<uint32_t>(value), address + 4);
}

}  // namespace

void GHash::SetSubkey(const uint8_t* subkey) {
  const Element h{GetUInt64BE(subkey), GetUInt64BE(subkey + 8)};
  multiples_[0] = {};
  multiples_[ReverseNibble(1)] = h;
  // An index is a nibble as it lies in a block, with the lowest coefficient on top: entry 8 is H,
  // entry 4 is H times x, and entry 12 is their sum.
  for (uint8_t i = 2; i < 16; i += 2) {
    const Element half = multiples_[ReverseNibble(i / 2)];
    const Element even{half.first >> 1 ^ (half.second & 1) * kReduction, half.second >> 1 | half.first << 63};
    multiples_[ReverseNibble(i)] = even;
    multiples_[ReverseNibble(i + 1)] = {even.first ^ h.first, even.second ^ h.second};
  }
}

void GHash::Absorb(ByteView data) {
  for (size_t at = 0; at < data.size(); at += kBlockBytes) {
    uint8_t block[kBlockBytes] = {};
    std::copy_n(&data[at], std::min(kBlockBytes, data.size() - at), block);
    XorInto(accumulator_, block);
    GHashMultiply();
  }
}

ByteView GHash::Finish(size_t auth_bytes, size_t data_bytes) {
  uint8_t lengths[kBlockBytes] = {};
  PutUInt32BE(static_cast<uint32_t>(auth_bytes * 8), lengths + 4);
  PutUInt32BE(static_cast<uint32_t>(data_bytes * 8), lengths + 12);
  Absorb(lengths);
  return accumulator_;
}

void GHash::Wipe() {
  multiples_.Wipe();
  accumulator_.Wipe();
}

void GHash::GHashMultiply() {
  Element product{};
  // Horner's rule starts at the highest powers, which are in the low nibble of the last byte.
  for (size_t i = kBlockBytes; i-- > 0;) {
    for (const int nibble : {accumulator_[i] & 15, accumulator_[i] >> 4}) {
      const Element& multiple = multiples_[nibble];
      product = {product.first >> 4 ^ kNibbleReductions[product.second & 15] ^ multiple.first,
                 (product.second >> 4 | product.first << 60) ^ multiple.second};
    }
  }
  PutUInt64BE(product.first, &accumulator_[0]);
  PutUInt64BE(product.second, &accumulator_[8]);
}

}  // namespace quillon
