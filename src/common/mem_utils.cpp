#include "common/mem_utils.h"

#include <algorithm>

#include "platform/collation.h"
#include "platform/exceptions.h"
#include "platform/system.h"
#include "platform/text.h"

namespace quillon {
namespace {

template <typename Char>
std::basic_string_view<Char> TextIn(const Char* buffer, int length) {
  if (length < 0) return buffer;
  return {buffer, static_cast<size_t>(length)};
}

template <typename Char>
std::basic_string_view<Char> DropPadding(std::basic_string_view<Char> text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == 0)) text.remove_suffix(1);
  return text;
}

// Returns what is left.
template <typename Char>
std::basic_string_view<Char> ErasePadding(Char* buffer, int length) {
  const auto padded = TextIn(buffer, length);
  const auto kept = DropPadding(padded);
  std::fill(buffer + kept.size(), buffer + padded.size(), Char{});
  return kept;
}

int CollateWide(std::u16string_view a, std::u16string_view b, LetterCase letter_case) {
  static const bool is_win9x = IsWindows9x();
  Ensure(!is_win9x, u"Unicode support on Win9x");
  return Collate(a, b, letter_case);
}

// -1 for what is no hexadecimal digit.
int HexDigitValue(int c) {
  if (IsDigit(c)) return c - '0';
  const int letter = UpCase(c);
  return letter >= 'A' && letter <= 'F' ? letter - 'A' + 10 : -1;
}

template <typename Char>
size_t HexToBytes(std::basic_string_view<Char> hex, ByteSpan destination) {
  const size_t count = std::min(hex.size() / 2, destination.size());
  for (size_t i = 0; i < count; ++i) {
    const int high = HexDigitValue(hex[2 * i]);
    const int low = HexDigitValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return i;
    destination[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return count;
}

}  // namespace

void CopyWideCharsMax(char16_t* destination, const char16_t* source, size_t maximum) {
  for (; maximum > 0 && *source != 0; --maximum) *destination++ = *source++;
  *destination = 0;
}

std::string_view WithoutPadding(std::string_view text) { return DropPadding(text); }

std::u16string_view WithoutPadding(std::u16string_view text) { return DropPadding(text); }

void TrimAnsiRight(char* buffer, int length) { ErasePadding(buffer, length); }

void TrimWideRight(char16_t* buffer, int length) { ErasePadding(buffer, length); }

std::string TrimmedAnsiCopy(const char* buffer, int length) { return std::string(DropPadding(TextIn(buffer, length))); }

std::u16string TrimmedWideCopy(char16_t* buffer, int length) { return std::u16string(ErasePadding(buffer, length)); }

int CompareWide(std::u16string_view a, std::u16string_view b) { return CollateWide(a, b, LetterCase::kRespect); }

int CompareWideNoCase(std::u16string_view a, std::u16string_view b) { return CollateWide(a, b, LetterCase::kIgnore); }

int CompareWideN(const char16_t* a, const char16_t* b, size_t count) { return CompareWide({a, count}, {b, count}); }

int CompareWideNoCaseN(const char16_t* a, const char16_t* b, size_t count) {
  return CompareWideNoCase({a, count}, {b, count});
}

void BytesToWideHex(ByteView bytes, std::span<char16_t> destination) {
  constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
  Ensure(destination.size() / 2 >= bytes.size());
  auto out = destination.begin();
  for (const uint8_t byte : bytes) {
    *out++ = kDigits[byte >> 4];
    *out++ = kDigits[byte & 0x0F];
  }
}

size_t AnsiHexToBytes(std::string_view hex, ByteSpan destination) { return HexToBytes(hex, destination); }

size_t WideHexToBytes(std::u16string_view hex, ByteSpan destination) { return HexToBytes(hex, destination); }

std::optional<TDateTime> TryMakeDateTime(int year, int month, int day, int hour, int minute, int second,
                                         int millisecond) {
  const auto date = TryMakeDate(year, month, day);
  const auto time = TryMakeTime(hour, minute, second, millisecond);
  if (!date || !time) return std::nullopt;
  return ComposeDateTime(*date, *time);
}

TDateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const auto value = TryMakeDateTime(year, month, day, hour, minute, second, millisecond);
  if (!value) throw EConvertError(u"Invalid argument to date encode");
  return *value;
}

}  // namespace quillon
