#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// A packed decimal number, laid out as the host has it.
struct TBcdValue {
  static constexpr int kMaxDigits = 64;
  static constexpr uint8_t kSignBit = 0x80;
  static constexpr uint8_t kScaleMask = 0x3F;

  uint8_t Precision = 0;  // digits in use; those after them are zero
  uint8_t SignAndScale = 0;
  std::array<uint8_t, kMaxDigits / 2> Digits{};  // most significant first, the high nibble before the low

  bool IsNegative() const { return (SignAndScale & kSignBit) != 0; }
  int Scale() const { return SignAndScale & kScaleMask; }

  // 0 at every position outside the precision.
  int Digit(int position) const;
  void SetDigit(int position, int digit);

  bool operator==(const TBcdValue&) const = default;
};
static_assert(sizeof(TBcdValue) == 34);

// Reads a decimal number with an optional exponent. Fraction digits for which there is no room are dropped; a text that
// is no number, or whose whole part has too many digits, raises EConvertError.
TBcdValue StrToBcd(std::u16string_view text, char16_t decimal_separator);

// The same values as StrToBcd gives for the numbers' texts, made without allocating.
TBcdValue IntToBcd(int64_t value);
TBcdValue FloatToBcd(double value);

// These take records from the host too: one with an impossible precision, scale or digit raises EConvertError.
std::u16string BcdToStr(const TBcdValue& value, char16_t decimal_separator);
double BcdToDouble(const TBcdValue& value);
std::optional<int64_t> TryBcdToInt64(const TBcdValue& value);  // nothing for a fraction, or past 64 bits

// -1, 0 or 1 by value, whatever the precisions and scales.
int CompareBcd(const TBcdValue& a, const TBcdValue& b);

}  // namespace quillon
