#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Operations on text that no locale influences. Case is that of the ASCII letters only.
namespace quillon {

std::u16string ConcatViews(std::initializer_list<std::u16string_view> pieces);

template <typename... Pieces>
std::u16string Concat(const Pieces&... pieces) {
  return ConcatViews({pieces...});
}

bool IsAscii(std::string_view text);
bool IsAscii(std::u16string_view text);

template <typename Char>
constexpr bool IsDigit(Char c) {
  return c >= '0' && c <= '9';
}

template <typename Char>
constexpr bool IsAsciiLetter(Char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

template <typename Char>
constexpr Char UpCase(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

template <typename Char>
constexpr Char LowCase(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

std::u16string UpperCase(std::u16string_view text);
std::u16string LowerCase(std::u16string_view text);

// Negative, 0 or positive, by the code units of the two texts in upper case.
int CompareText(std::u16string_view a, std::u16string_view b);
bool SameText(std::u16string_view a, std::u16string_view b);

// Without the blanks and control characters at both ends.
std::u16string_view Trim(std::u16string_view text);

// Enclosed in `quote`, with every `quote` inside doubled.
std::u16string QuotedStr(std::u16string_view text, char16_t quote = u'\'');

// The length of the longest start of `text` that has at most `limit` code units and splits no surrogate pair.
size_t WholeCharacterPrefix(std::u16string_view text, size_t limit);

}  // namespace quillon
