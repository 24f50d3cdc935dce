#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <array>

#include "platform/lasting.h"
#include "platform/os.h"
#include "platform/posix/user_locale.h"
#include "platform/text.h"

namespace quillon::os {
namespace {

// As on Windows, case mapping is the same in every language: a Turkish 'i' becomes 'I' too.
locale_t CaseLocale() {
  static const Lasting locale{[] {
    Locale unicode(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr));
    return unicode ? std::move(unicode) : UserLocale("LC_CTYPE", LC_CTYPE_MASK);
  }()};
  return locale.Value.get();
}

char16_t Upper(char16_t c) {
  return c < 0x80 || !CaseLocale() ? UpCase(c) : static_cast<char16_t>(towupper_l(c, CaseLocale()));
}

char16_t Lower(char16_t c) {
  return c < 0x80 || !CaseLocale() ? LowCase(c) : static_cast<char16_t>(towlower_l(c, CaseLocale()));
}

// The order of Windows for the printable ASCII characters. Control characters come before them.
constexpr std::string_view kAsciiOrder = "'- !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kOtherSymbols = 0x100;
constexpr int kDigitsAndLetters = 0x200;

constexpr std::array<int, 0x80> kAsciiRanks = [] {
  std::array<int, 0x80> ranks{};
  for (int c = 0; c < 0x80; ++c) ranks[c] = c;
  int rank = 0x80;
  for (const char c : kAsciiOrder) {
    if (c == '0') rank = kDigitsAndLetters;
    ranks[c] = rank++;
  }
  return ranks;
}();

// The letters from U+00DF to U+017F without their accents; a blank where there is none.
constexpr char16_t kFirstAccented = 0xDF;
constexpr std::string_view kBaseLetters =
    "saaaaaaaceeeeiiiidnooooo ouuuuyty"
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkkllllllllllnnnnnnnnn"
    "oooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(kFirstAccented + kBaseLetters.size() == 0x180);

// The place of a lower-case character in the alphabet.
int Rank(char16_t c) {
  if (c < 0x80) return kAsciiRanks[c];
  if (c >= kFirstAccented + kBaseLetters.size()) return 2 * kDigitsAndLetters + c;
  const char base = c >= kFirstAccented ? kBaseLetters[c - kFirstAccented] : ' ';
  return base == ' ' ? kOtherSymbols + c : kAsciiRanks[base];
}

int Sign(int difference) { return (difference > 0) - (difference < 0); }

// For the C locale, whose own order is that of the bytes: the letters decide, then the accents, then the case.
int CollateWithoutLocale(std::u16string_view a, std::u16string_view b, LetterCase letter_case) {
  int by_accent = 0;
  int by_case = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] == b[i]) continue;
    const char16_t lower_a = Lower(a[i]);
    const char16_t lower_b = Lower(b[i]);
    if (const int by_letter = Rank(lower_a) - Rank(lower_b)) return Sign(by_letter);
    if (by_accent == 0) by_accent = lower_a - lower_b;
    if (by_case == 0) by_case = (a[i] != lower_a) - (b[i] != lower_b);
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return Sign(by_accent != 0 || letter_case == LetterCase::kIgnore ? by_accent : by_case);
}

std::wstring CollationText(std::u16string_view text, LetterCase letter_case) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char16_t c : text) {
    if (IsLowSurrogate(c) && !wide.empty() && IsHighSurrogate(wide.back())) {
      wide.back() = 0x10000 + ((wide.back() & 0x3FF) << 10 | (c & 0x3FF));
    } else {
      wide += letter_case == LetterCase::kIgnore ? Lower(c) : c;
    }
  }
  return wide;
}

}  // namespace

int Collate(std::u16string_view a, std::u16string_view b, LetterCase letter_case) {
  static const Lasting locale{UserLocale("LC_COLLATE", LC_COLLATE_MASK)};
  if (!locale.Value) return CollateWithoutLocale(a, b, letter_case);
  return Sign(
      wcscoll_l(CollationText(a, letter_case).c_str(), CollationText(b, letter_case).c_str(), locale.Value.get()));
}

void ToUpperCase(std::span<char16_t> text) { std::ranges::transform(text, text.begin(), Upper); }

void ToLowerCase(std::span<char16_t> text) { std::ranges::transform(text, text.begin(), Lower); }

}  // namespace quillon::os
