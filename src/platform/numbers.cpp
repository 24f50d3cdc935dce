/*
 * Converts integers, floating-point numbers, Currency and booleans to and from text, and rounds
 * doubles to integers. The Try functions answer an empty optional for input that does not fit, and
 * their plain namesakes pass that outcome to ValueOrFail or FailNotValid. Integer parsing, signed
 * or not, ends in TryMagnitude, which is told the largest magnitude allowed. Currency is a count
 * of ten-thousandths, so 1.25 is held as 12500.
 */
#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/convert_error.h"
#include "platform/decimal.h"
#include "platform/format_settings.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr int64_t kCurrencyUnit = 10'000;

template <typename Integer>
std::u16string IntegerText(Integer value, int base) {
  // The longest decimal texts of 64-bit integers take 20 characters, sign included. There is no
  // terminator, so the returned pointer marks the end.
  char digits[24];
  return std::u16string(digits, std::to_chars(digits, std::end(digits), value, base).ptr);
}

// Above every base for a character that is no digit.
unsigned DigitValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  return IsAsciiLetter(c) ? UpCase(c) - u'A' + 10 : 36;
}

bool SkipPrefix(std::u16string_view& text, std::u16string_view prefix) {
  if (!SameText(text.substr(0, prefix.size()), prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Decimal digits, or hexadecimal ones after '$' or "0x", for a number of at most `limit`.
std::optional<uint64_t> TryMagnitude(std::u16string_view text, uint64_t limit) {
  // At most one prefix is taken off: "$0x10" fails at the 'x'.
  const unsigned base = SkipPrefix(text, u"$") || SkipPrefix(text, u"0x") ? 16 : 10;
  if (text.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  for (const char16_t c : text) {
    const unsigned digit = DigitValue(c);
    // Checked before multiplying, so that the magnitude never wraps. With the limit
    // 9223372036854775807 and 922337203685477580 read so far, a 7 still fits and an 8 does not.
    // The subtraction relies on a limit no smaller than any digit.
    if (digit >= base || magnitude > (limit - digit) / base) return std::nullopt;
    magnitude = magnitude * base + digit;
  }
  return magnitude;
}

std::optional<Currency> TryMakeCurrency(int64_t whole, int64_t ten_thousandths) {
  int64_t scaled = 0;
  if (__builtin_mul_overflow(whole, kCurrencyUnit, &scaled)) return std::nullopt;
  if (__builtin_add_overflow(scaled, ten_thousandths, &scaled)) return std::nullopt;
  return Currency{scaled};
}

}  // namespace

std::optional<int64_t> TryRoundToInt64(double value) {
  // The lower bound is itself an int64_t and is let in; the upper one is one more than the largest
  // and is not.
  if (std::isnan(value) || value < -0x1p63 || value >= 0x1p63) return std::nullopt;
  // Not the processor's rounding, whose direction belongs to the host.
  const auto whole = static_cast<int64_t>(value);
  const double rest = std::fabs(value - static_cast<double>(whole));
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -3.5 gives -4. The step away from
  // zero cannot overflow, because a double with a fraction is far below the limits.
  if (rest < 0.5 || (rest == 0.5 && whole % 2 == 0)) return whole;
  return value < 0 ? whole - 1 : whole + 1;
}

int64_t RoundToInt64(double value) {
  if (const auto rounded = TryRoundToInt64(value)) return *rounded;
  FailNotValid(FloatToStr(value, u'.'), u"integer value");
}

std::optional<Currency> TryToCurrency(double value) {
  // Scaled in one piece, a large amount would lose its last places.
  const double whole = std::trunc(value);
  const auto units = TryRoundToInt64(whole);
  if (!units) return std::nullopt;
  // The fraction has the sign of the whole part, so adding works for both signs: -1.5 gives -10000
  // and -5000, together -15000. The scaled fraction stays within 10000 either way, so this
  // rounding cannot fail.
  return TryMakeCurrency(*units, RoundToInt64((value - whole) * kCurrencyUnit));
}

Currency ToCurrency(double value) {
  if (const auto amount = TryToCurrency(value)) return *amount;
  FailNotValid(FloatToStr(value, u'.'), u"currency value");
}

Currency ToCurrency(int64_t value) {
  if (const auto amount = TryMakeCurrency(value, 0)) return *amount;
  FailNotValid(IntToStr(value), u"currency value");
}

double ToDouble(Currency value) { return static_cast<double>(value.TenThousandths) / kCurrencyUnit; }

std::u16string IntToStr(int64_t value) { return IntegerText(value, 10); }

std::u16string UIntToStr(uint64_t value) { return IntegerText(value, 10); }

std::u16string IntToHex(uint64_t value, int digits) {
  std::u16string text = UpperCase(IntegerText(value, 16));
  // Pads but never cuts: 255 with four digits is "00FF", with one digit "FF". A negative count
  // compares as less than any size and adds nothing.
  if (std::cmp_less(text.size(), digits)) text.insert(0, digits - text.size(), u'0');
  return text;
}

// Hexadecimal text is no bit pattern here: "$FFFFFFFF" is 4294967295 and does not fit.
std::optional<int32_t> TryStrToInt(std::u16string_view text) {
  const auto value = TryStrToInt64(text);
  if (!value || !std::in_range<int32_t>(*value)) return std::nullopt;
  return static_cast<int32_t>(*value);
}

std::optional<int64_t> TryStrToInt64(std::u16string_view text) {
  while (text.starts_with(u' ')) text.remove_prefix(1);
  // Only one sign is taken, so "+-5" fails.
  const bool negative = !SkipPrefix(text, u"+") && SkipPrefix(text, u"-");
  // A negative number may have a magnitude one larger, which lets -9223372036854775808 through.
  // The negation below is done unsigned, where that magnitude cannot overflow.
  const auto magnitude = TryMagnitude(text, uint64_t{std::numeric_limits<int64_t>::max()} + negative);
  if (!magnitude) return std::nullopt;
  return static_cast<int64_t>(negative ? 0 - *magnitude : *magnitude);
}

std::optional<uint64_t> TryStrToUInt64(std::u16string_view text) {
  while (text.starts_with(u' ')) text.remove_prefix(1);
  const bool negative = !SkipPrefix(text, u"+") && SkipPrefix(text, u"-");
  const auto magnitude = TryMagnitude(text, std::numeric_limits<uint64_t>::max());
  // An empty magnitude also compares as unequal to 0, so failed input stays empty.
  if (negative && magnitude != 0) return std::nullopt;  // of the negative numbers only zero fits
  return magnitude;
}

int32_t StrToInt(std::u16string_view text) { return ValueOrFail(TryStrToInt(text), text, u"integer value"); }

int64_t StrToInt64(std::u16string_view text) { return ValueOrFail(TryStrToInt64(text), text, u"integer value"); }

uint64_t StrToUInt64(std::u16string_view text) { return ValueOrFail(TryStrToUInt64(text), text, u"integer value"); }

std::u16string FloatToStr(double value, char16_t decimal_separator) {
  const auto number = Decimal::Of(value);
  if (!number) return std::isnan(value) ? u"NAN" : value < 0 ? u"-INF" : u"INF";
  // Exponents from -4 to 14 are written plainly, the others in scientific form.
  const bool is_moderate = number->Exponent() >= -4 && number->Exponent() < 15;
  return is_moderate ? number->ToText(decimal_separator) : number->ToScientificText(decimal_separator);
}

std::optional<double> TryStrToFloat(std::u16string_view text, char16_t decimal_separator) {
  const auto number = Decimal::Parse(text, decimal_separator);
  return number ? number->ToDouble() : std::nullopt;
}

double StrToFloat(std::u16string_view text, char16_t decimal_separator) {
  return ValueOrFail(TryStrToFloat(text, decimal_separator), text, u"floating point value");
}

std::u16string CurrToStr(Currency value, char16_t decimal_separator) {
  return Decimal::Of(value).ToText(decimal_separator);
}

std::u16string_view BoolToStr(bool value) { return value ? u"True" : u"False"; }

// The two words match in any case and come first; otherwise any number will do, with zero as false
// and "2" as true. The decimal separator is that of the current locale settings, so what counts as
// a number can differ between users.
std::optional<bool> TryStrToBool(std::u16string_view text) {
  for (const bool value : {true, false}) {
    if (SameText(text, BoolToStr(value))) return value;
  }
  const auto number = Decimal::Parse(text, LocaleFormatSettings().DecimalSeparator);
  if (!number) return std::nullopt;
  return !number->IsZero();
}

bool StrToBool(std::u16string_view text) { return ValueOrFail(TryStrToBool(text), text, u"boolean value"); }

}  // namespace quillon
