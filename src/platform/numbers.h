#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers and Booleans as text. A Try function answers nothing where its counterpart raises EConvertError.
namespace quillon {

// An amount with four exact decimal places.
struct Currency {
  int64_t TenThousandths = 0;

  auto operator<=>(const Currency&) const = default;
};

// The nearest integer, a half going to the even one. EConvertError when it needs more than 64 bits.
std::optional<int64_t> TryRoundToInt64(double value);
int64_t RoundToInt64(double value);

// EConvertError outside the range of a Currency.
std::optional<Currency> TryToCurrency(double value);
Currency ToCurrency(double value);
Currency ToCurrency(int64_t value);
double ToDouble(Currency value);

std::u16string IntToStr(int64_t value);
std::u16string UIntToStr(uint64_t value);

// Upper-case hexadecimal digits, padded with zeros to `digits`.
std::u16string IntToHex(uint64_t value, int digits);

// Leading blanks, an optional sign, then decimal digits, or hexadecimal ones after '$' or "0x". An unsigned number
// takes no '-'.
std::optional<int32_t> TryStrToInt(std::u16string_view text);
std::optional<int64_t> TryStrToInt64(std::u16string_view text);
std::optional<uint64_t> TryStrToUInt64(std::u16string_view text);
int32_t StrToInt(std::u16string_view text);
int64_t StrToInt64(std::u16string_view text);
uint64_t StrToUInt64(std::u16string_view text);

// At most 15 significant digits, with an exponent ("1.5E20", "1E-7") only for very large and very small values.
std::u16string FloatToStr(double value, char16_t decimal_separator);
std::optional<double> TryStrToFloat(std::u16string_view text, char16_t decimal_separator);
double StrToFloat(std::u16string_view text, char16_t decimal_separator);

std::u16string CurrToStr(Currency value, char16_t decimal_separator);

// "True" or "False".
std::u16string_view BoolToStr(bool value);

// "True" or "False" in any case, or a number, which is true unless it is 0.
std::optional<bool> TryStrToBool(std::u16string_view text);
bool StrToBool(std::u16string_view text);

}  // namespace quillon
