#include "platform/collation.h"

#include "platform/code_page.h"
#include "platform/os.h"
#include "platform/text.h"

namespace quillon {

// The systems end a text at a zero or pass over it, so the pieces between the zeros are compared one by one.
int Collate(std::u16string_view a, std::u16string_view b, LetterCase letter_case) {
  while (true) {
    const auto piece_a = a.substr(0, a.find(u'\0'));
    const auto piece_b = b.substr(0, b.find(u'\0'));
    if (piece_a != piece_b) {
      if (piece_a.empty() || piece_b.empty()) return piece_a.empty() ? -1 : 1;
      if (const int order = os::Collate(piece_a, piece_b, letter_case)) return order;
    }
    const bool a_goes_on = piece_a.size() < a.size();
    const bool b_goes_on = piece_b.size() < b.size();
    if (!a_goes_on || !b_goes_on) return a_goes_on - b_goes_on;
    a.remove_prefix(piece_a.size() + 1);
    b.remove_prefix(piece_b.size() + 1);
  }
}

int Collate(std::string_view a, std::string_view b, LetterCase letter_case) {
  // Sorting calls this very often, so short ASCII texts are widened on the stack.
  constexpr size_t kShort = 128;
  if (a.size() > kShort || b.size() > kShort || !IsAscii(a) || !IsAscii(b)) {
    return Collate(AnsiToWide(a), AnsiToWide(b), letter_case);
  }
  char16_t wide_a[kShort];
  char16_t wide_b[kShort];
  return Collate({wide_a, DecodeUtf8(a, wide_a)}, {wide_b, DecodeUtf8(b, wide_b)}, letter_case);
}

std::u16string LocaleUpperCase(std::u16string_view text) {
  if (IsAscii(text)) return UpperCase(text);
  std::u16string upper(text);
  os::ToUpperCase(upper);
  return upper;
}

std::u16string LocaleLowerCase(std::u16string_view text) {
  if (IsAscii(text)) return LowerCase(text);
  std::u16string lower(text);
  os::ToLowerCase(lower);
  return lower;
}

std::string LocaleUpperCase(std::string_view text) {
  const std::u16string wide = AnsiToWide(text);
  std::u16string upper = LocaleUpperCase(wide);
  if (!IsAscii(text)) {
    // A letter stays as it is when the code page lacks its capital.
    const std::u16string survivors = AnsiToWide(WideToAnsi(upper));
    for (size_t i = 0; i < upper.size() && i < survivors.size(); ++i) {
      if (survivors[i] != upper[i]) upper[i] = wide[i];
    }
  }
  return WideToAnsi(upper);
}

}  // namespace quillon
