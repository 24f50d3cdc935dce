#include "platform/text.h"

#include <algorithm>
#include <type_traits>

namespace quillon {
namespace {

// Has no early exit, so that the compiler can work on many characters at once.
template <typename Char>
bool AllBelow128(std::basic_string_view<Char> text) {
  std::make_unsigned_t<Char> bits = 0;
  for (const Char c : text) bits |= c;
  return bits < 0x80;
}

}  // namespace

std::u16string ConcatViews(std::initializer_list<std::u16string_view> pieces) {
  size_t length = 0;
  for (const auto piece : pieces) length += piece.size();
  std::u16string text;
  text.reserve(length);
  for (const auto piece : pieces) text += piece;
  return text;
}

bool IsAscii(std::string_view text) { return AllBelow128(text); }

bool IsAscii(std::u16string_view text) { return AllBelow128(text); }

std::u16string UpperCase(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper) c = UpCase(c);
  return upper;
}

std::u16string LowerCase(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower) c = LowCase(c);
  return lower;
}

int CompareText(std::u16string_view a, std::u16string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (const int difference = UpCase(a[i]) - UpCase(b[i])) return difference;
  }
  return (a.size() > common) - (b.size() > common);
}

bool SameText(std::u16string_view a, std::u16string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

std::u16string QuotedStr(std::u16string_view text, char16_t quote) {
  std::u16string quoted;
  quoted.reserve(text.size() + 2);
  quoted += quote;
  for (const char16_t c : text) quoted.append(c == quote ? 2 : 1, c);
  quoted += quote;
  return quoted;
}

size_t WholeCharacterPrefix(std::u16string_view text, size_t limit) {
  if (limit >= text.size()) return text.size();
  const bool splits_pair = limit > 0 && IsHighSurrogate(text[limit - 1]) && IsLowSurrogate(text[limit]);
  return splits_pair ? limit - 1 : limit;
}

}  // namespace quillon
