#pragma once

#include <string>
#include <string_view>

// Ordering and case mapping by the rules of the user's locale. 8-bit text is in the ANSI code page.
namespace quillon {

enum class LetterCase { kRespect, kIgnore };

// -1, 0 or 1. Punctuation counts as a character of its own, and sorts before letters and digits, unless a POSIX
// locale has another rule for it. A zero sorts before every other character.
int Collate(std::u16string_view a, std::u16string_view b, LetterCase letter_case);
int Collate(std::string_view a, std::string_view b, LetterCase letter_case);

std::u16string LocaleUpperCase(std::u16string_view text);
std::u16string LocaleLowerCase(std::u16string_view text);
std::string LocaleUpperCase(std::string_view text);

}  // namespace quillon
