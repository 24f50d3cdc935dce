#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bcd.h"
#include "platform/numbers.h"

namespace quillon {

// A number as its significant decimal digits: the form in which texts, reals, amounts and BCD values meet inside this
// folder without losing anything on the way. Only ToText allocates.
class Decimal {
 public:
  // Blanks, a sign, digits with an optional fraction, an optional exponent, blanks.
  static std::optional<Decimal> Parse(std::u16string_view text, char16_t decimal_separator);

  // Rounded to 15 digits; nothing for an infinity or a NaN.
  static std::optional<Decimal> Of(double value);
  static Decimal Of(int64_t value);
  static Decimal Of(uint64_t value);
  static Decimal Of(Currency value);
  // EConvertError for an impossible record.
  static Decimal Of(const TBcdValue& value);

  // Each answers nothing when the number is too large for its type. Integers and amounts round a half to even.
  std::optional<double> ToDouble() const;
  std::optional<int64_t> ToInt64() const;
  std::optional<uint64_t> ToUInt64() const;
  std::optional<Currency> ToCurrency() const;
  std::optional<TBcdValue> ToBcd() const;

  std::u16string ToText(char16_t decimal_separator) const;
  std::u16string ToScientificText(char16_t decimal_separator) const;

  bool IsZero() const { return count_ == 0; }

  // The power of ten of the first digit.
  int Exponent() const { return IsZero() ? 0 : point_ - 1; }

 private:
  static constexpr int kCapacity = 80;  // digits after these are dropped

  void AppendWholeDigit(int digit);
  void AppendFractionDigit(int digit);
  void DropTrailingZeros();

  int Digit(int position) const { return position >= 0 && position < count_ ? digits_[position] - '0' : 0; }
  std::optional<uint64_t> RoundedMagnitude(int scale) const;
  std::optional<int64_t> Rounded(int scale) const;

  // The value is 0.digits times ten to the power of point_. Neither the first digit nor the last is a zero.
  std::array<char, kCapacity> digits_{};
  int count_ = 0;
  int point_ = 0;
  bool negative_ = false;
};

}  // namespace quillon
