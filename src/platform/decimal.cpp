/*
 * Converts between texts, numbers and BCD records by way of decimal digits. Parse and the Of
 * functions fill the digit array and set point_, and DropTrailingZeros brings the result into its
 * one normal form; the To functions rely on that form. Integers and amounts share
 * RoundedMagnitude, which does the rounding and the overflow checks, while Digit answers 0 outside
 * the stored digits, so that loops may run past either end.
 */
#include "platform/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/exceptions.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr int kCurrencyScale = 4;
constexpr int kRealDigits = 15;

// Far outside the range of every type, and far inside that of an int.
constexpr int kPointLimit = 100'000'000;

bool Skip(std::u16string_view& text, char16_t c) {
  if (!text.starts_with(c)) return false;
  text.remove_prefix(1);
  return true;
}

// True for a minus.
bool SkipSign(std::u16string_view& text) { return !Skip(text, u'+') && Skip(text, u'-'); }

std::u16string_view TakeDigits(std::u16string_view& text) {
  const auto digits = text.substr(0, std::find_if_not(text.begin(), text.end(), IsDigit<char16_t>) - text.begin());
  text.remove_prefix(digits.size());
  return digits;
}

std::optional<int> TakeExponent(std::u16string_view& text) {
  // Without an E the exponent is 0; with one, digits must follow, so "1E" is refused.
  if (!Skip(text, u'E') && !Skip(text, u'e')) return 0;
  const bool negative = SkipSign(text);
  const auto digits = TakeDigits(text);
  if (digits.empty()) return std::nullopt;
  int exponent = 0;
  // The cap is applied at each digit: 100'000'000 times 10 plus 9 still fits an int, however long
  // the exponent is.
  for (const char16_t c : digits) exponent = std::min(exponent * 10 + (c - u'0'), kPointLimit);
  return negative ? -exponent : exponent;
}

}  // namespace

std::optional<Decimal> Decimal::Parse(std::u16string_view text, char16_t decimal_separator) {
  text = Trim(text);
  Decimal number;
  number.negative_ = SkipSign(text);
  const auto whole = TakeDigits(text);
  const auto fraction = Skip(text, decimal_separator) ? TakeDigits(text) : std::u16string_view();
  const auto exponent = TakeExponent(text);
  // Digits on one side of the separator are enough: "5." and ".5" pass, "." does not. Anything
  // left over, such as what follows a blank after the sign, refuses the text.
  if ((whole.empty() && fraction.empty()) || !exponent || !text.empty()) return std::nullopt;

  // "12.50" becomes the digits 1250 with point_ 2; without the last zero that is 0.125 times 100.
  for (const char16_t c : whole) number.AppendWholeDigit(c - u'0');
  for (const char16_t c : fraction) number.AppendFractionDigit(c - u'0');
  number.point_ += *exponent;
  number.DropTrailingZeros();
  return number;
}

std::optional<Decimal> Decimal::Of(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char narrow[32];
  // One digit before the point and 14 after it make 15, so the double 0.1 + 0.2 comes out as 0.3.
  // to_chars writes '.' in every locale, hence the separator given to Parse.
  char* end = std::to_chars(narrow, std::end(narrow), value, std::chars_format::scientific, kRealDigits - 1).ptr;
  char16_t wide[std::size(narrow)];
  return Parse({wide, std::copy(narrow, end, wide)}, u'.');
}

Decimal Decimal::Of(uint64_t value) {
  Decimal number;
  char* const first = number.digits_.data();
  // 1200 starts with count_ and point_ both 4. Dropping its zeros lowers only count_, which leaves
  // 0.12 times 10'000.
  number.count_ = number.point_ = static_cast<int>(std::to_chars(first, first + kCapacity, value).ptr - first);
  number.DropTrailingZeros();
  return number;
}

Decimal Decimal::Of(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude no int64_t
  // can hold.
  Decimal number = Of(value < 0 ? 0 - bits : bits);
  number.negative_ = value < 0;
  return number;
}

Decimal Decimal::Of(Currency value) {
  Decimal number = Of(value.TenThousandths);
  // A zero must keep point_ 0: with -4, ToText would write it as "0.0000".
  if (!number.IsZero()) number.point_ -= kCurrencyScale;
  return number;
}

Decimal Decimal::Of(const TBcdValue& value) {
  bool valid = value.Precision <= TBcdValue::kMaxDigits && value.Scale() <= value.Precision;
  Decimal number;
  for (int i = 0; valid && i < value.Precision; ++i) {
    valid = value.Digit(i) <= 9;
    number.AppendWholeDigit(value.Digit(i));
  }
  if (!valid) throw EConvertError(u"Invalid BCD value");
  number.negative_ = value.IsNegative();
  // AppendWholeDigit did not count leading zeros, so the digits 005 with scale 2 give point_ 1 - 2
  // = -1, which is 0.05.
  number.point_ -= value.Scale();
  number.DropTrailingZeros();
  return number;
}

std::optional<double> Decimal::ToDouble() const {
  if (IsZero()) return 0.0;
  char text[kCapacity + 16];
  char* end = std::copy_n(digits_.data(), count_, text);
  *end++ = 'e';
  // The digits are written as a whole number, so the exponent makes up for their count: 12.5 is
  // "125e-1".
  end = std::to_chars(end, std::end(text), point_ - count_).ptr;
  // A number that is too small for a double leaves the 0 in place.
  double magnitude = 0;
  // from_chars reports numbers that are too large and too small alike; a positive point_ tells
  // that it was too large.
  if (std::from_chars(text, end, magnitude).ec != std::errc() && point_ > 0) return std::nullopt;
  return negative_ ? -magnitude : magnitude;
}

std::optional<int64_t> Decimal::ToInt64() const { return Rounded(0); }

std::optional<uint64_t> Decimal::ToUInt64() const {
  const auto magnitude = RoundedMagnitude(0);
  // The sign is judged after rounding, so -0.4 is accepted as 0 and -1 is refused.
  if (!magnitude || (negative_ && *magnitude != 0)) return std::nullopt;
  return magnitude;
}

std::optional<Currency> Decimal::ToCurrency() const {
  const auto scaled = Rounded(kCurrencyScale);
  if (!scaled) return std::nullopt;
  return Currency{*scaled};
}

std::optional<TBcdValue> Decimal::ToBcd() const {
  const int whole = std::max(point_, 0);
  if (whole > TBcdValue::kMaxDigits) return std::nullopt;
  const int room = std::min<int>(TBcdValue::kMaxDigits - whole, TBcdValue::kScaleMask);
  // Fraction digits beyond the room are cut off, not rounded.
  int scale = std::clamp(count_ - point_, 0, room);
  while (scale > 0 && Digit(point_ + scale - 1) == 0) --scale;

  const int precision = whole + scale;
  // Zero, or a fraction of which nothing is left, still takes one digit.
  if (precision == 0) return TBcdValue{.Precision = 1};
  TBcdValue value{.Precision = static_cast<uint8_t>(precision),
                  .SignAndScale = static_cast<uint8_t>(scale | (negative_ ? TBcdValue::kSignBit : 0))};
  // For 0.05 the positions start at -1, where Digit answers 0, so the record gets 0 and 5 with
  // scale 2.
  for (int i = 0; i < precision; ++i) value.SetDigit(i, Digit(point_ - whole + i));
  return value;
}

std::u16string Decimal::ToText(char16_t decimal_separator) const {
  std::u16string text(negative_ ? u"-" : u"");
  // Starting no later than point_ - 1 puts at least one digit before the separator: 0.05 has
  // point_ -1 and starts at -2. For 1200 the loop ends before i reaches point_, so no separator is
  // written.
  for (int i = std::min(point_ - 1, 0); i < std::max(count_, point_); ++i) {
    if (i == point_) text += decimal_separator;
    text += static_cast<char16_t>(u'0' + Digit(i));
  }
  return text;
}

std::u16string Decimal::ToScientificText(char16_t decimal_separator) const {
  Decimal mantissa = *this;
  // Moves the point behind the first digit: 1250 becomes "1.25E3", and zero becomes "0E0".
  mantissa.point_ = 1;
  return Concat(mantissa.ToText(decimal_separator), u"E", IntToStr(Exponent()));
}

void Decimal::AppendWholeDigit(int digit) {
  if (count_ == 0 && digit == 0) return;
  // A digit beyond the capacity is lost but still moves the point, so the magnitude stays right.
  if (count_ < kCapacity) digits_[count_++] = static_cast<char>('0' + digit);
  point_ = std::min(point_ + 1, kPointLimit);
}

void Decimal::AppendFractionDigit(int digit) {
  if (count_ == 0 && digit == 0) {
    // Zeros before the first significant digit are kept only as a lower point_.
    point_ = std::max(point_ - 1, -kPointLimit);
  } else if (count_ < kCapacity) {
    digits_[count_++] = static_cast<char>('0' + digit);
  }
}

void Decimal::DropTrailingZeros() {
  while (count_ > 0 && digits_[count_ - 1] == '0') --count_;
  // Clears the sign and point_ as well, so "-0.00" equals a plain zero.
  if (IsZero()) *this = Decimal();
}

std::optional<uint64_t> Decimal::RoundedMagnitude(int scale) const {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  const int end = point_ + scale;
  uint64_t magnitude = 0;
  for (int i = 0; i < end; ++i) {
    // Tested before multiplying, so the sum cannot wrap. As the first digit is not zero, a huge
    // point_ ends the loop here after some twenty steps.
    if (magnitude > (kMax - Digit(i)) / 10) return std::nullopt;
    magnitude = magnitude * 10 + Digit(i);
  }
  // With no trailing zeros stored, a 5 in the last place is an exact half: 2.5 gives 2, 3.5 gives
  // 4, but 2.51 gives 3.
  const bool is_half = Digit(end) == 5 && count_ == end + 1;
  const bool rounds_up = is_half ? magnitude % 2 == 1 : Digit(end) >= 5;
  if (rounds_up && magnitude == kMax) return std::nullopt;
  return magnitude + rounds_up;
}

std::optional<int64_t> Decimal::Rounded(int scale) const {
  const auto magnitude = RoundedMagnitude(scale);
  // A negative number may reach one further, to 2^63, the magnitude of the lowest int64_t.
  const uint64_t limit = uint64_t{std::numeric_limits<int64_t>::max()} + negative_;
  if (!magnitude || *magnitude > limit) return std::nullopt;
  return static_cast<int64_t>(negative_ ? 0 - *magnitude : *magnitude);
}

}  // namespace quillon
