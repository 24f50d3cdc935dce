#include "platform/bcd.h"

#include <algorithm>
#include <array>
#include <bit>

#include "platform/convert_error.h"
#include "platform/decimal.h"

namespace quillon {
namespace {

constexpr auto kPowersOfTen = [] {
  std::array<uint64_t, 20> powers{1};
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// Each number below 100 as the byte of its two digits.
constexpr auto kPackedPairs = [] {
  std::array<uint8_t, 100> pairs{};
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = static_cast<uint8_t>(i / 10 << 4 | i % 10);
  return pairs;
}();

int WholeDigits(const TBcdValue& value) { return value.Precision - value.Scale(); }

int CompareMagnitudes(const TBcdValue& a, const TBcdValue& b) {
  // Places count from the decimal point: the units are at -1.
  const int end = std::max(a.Scale(), b.Scale());
  for (int place = -std::max(WholeDigits(a), WholeDigits(b)); place < end; ++place) {
    const int difference = a.Digit(WholeDigits(a) + place) - b.Digit(WholeDigits(b) + place);
    if (difference != 0) return difference < 0 ? -1 : 1;
  }
  return 0;
}

bool IsZero(const TBcdValue& value) { return CompareMagnitudes(value, TBcdValue()) == 0; }

}  // namespace

int TBcdValue::Digit(int position) const {
  if (position < 0 || position >= std::min<int>(Precision, kMaxDigits)) return 0;
  const uint8_t pair = Digits[position / 2];
  return position % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

void TBcdValue::SetDigit(int position, int digit) {
  Ensure(position >= 0 && position < kMaxDigits);
  uint8_t& pair = Digits[position / 2];
  const int shift = position % 2 == 0 ? 4 : 0;
  pair = static_cast<uint8_t>((pair & ~(0x0F << shift)) | (digit & 0x0F) << shift);
}

TBcdValue StrToBcd(std::u16string_view text, char16_t decimal_separator) {
  const auto number = Decimal::Parse(text, decimal_separator);
  return ValueOrFail(number ? number->ToBcd() : std::nullopt, text, u"BCD value");
}

// This is how a host reads every BIGINT unless it asks for large integers, so it does not go by way of a Decimal, nor
// of a text: the digits go straight into their nibbles, two at a time from the last.
TBcdValue IntToBcd(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  uint64_t magnitude = value < 0 ? 0 - bits : bits;
  const uint64_t digits_of = magnitude | 1;                  // as many digits, and 0 has one
  const int guess = std::bit_width(digits_of) * 1233 >> 12;  // 1233 / 4096 is close below log10(2)
  const auto count = static_cast<uint8_t>(guess + 1 - (digits_of < kPowersOfTen[guess]));
  TBcdValue packed{.Precision = count, .SignAndScale = value < 0 ? TBcdValue::kSignBit : uint8_t{0}};
  int byte = count / 2;
  if (count % 2) {  // the last digit is the high nibble of a byte of its own
    packed.Digits[byte] = static_cast<uint8_t>(magnitude % 10 << 4);
    magnitude /= 10;
  }
  for (; byte > 0; magnitude /= 100) packed.Digits[--byte] = kPackedPairs[magnitude % 100];
  return packed;
}

TBcdValue FloatToBcd(double value) {
  const auto number = Decimal::Of(value);
  if (const auto packed = number ? number->ToBcd() : std::nullopt) return *packed;
  FailNotValid(FloatToStr(value, u'.'), u"BCD value");
}

std::u16string BcdToStr(const TBcdValue& value, char16_t decimal_separator) {
  return Decimal::Of(value).ToText(decimal_separator);
}

double BcdToDouble(const TBcdValue& value) { return Decimal::Of(value).ToDouble().value(); }

std::optional<int64_t> TryBcdToInt64(const TBcdValue& value) {
  Decimal::Of(value);  // refuses a malformed record
  const uint64_t limit = uint64_t{INT64_MAX} + value.IsNegative();
  uint64_t magnitude = 0;
  for (int position = 0; position < value.Precision; ++position) {
    const auto digit = static_cast<uint64_t>(value.Digit(position));
    const bool in_fraction = position >= WholeDigits(value);
    if (in_fraction ? digit != 0 : magnitude > (limit - digit) / 10) return std::nullopt;
    if (!in_fraction) magnitude = magnitude * 10 + digit;
  }
  return static_cast<int64_t>(value.IsNegative() ? 0 - magnitude : magnitude);
}

int CompareBcd(const TBcdValue& a, const TBcdValue& b) {
  const int sign = a.IsNegative() ? -1 : 1;
  if (a.IsNegative() == b.IsNegative()) return sign * CompareMagnitudes(a, b);
  return IsZero(a) && IsZero(b) ? 0 : sign;
}

}  // namespace quillon
