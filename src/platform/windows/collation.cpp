#include "platform/os.h"
#include "platform/windows/win32.h"

namespace quillon::os {
namespace {

// Changing case is the one mapping that may be done in place.
void MapCase(DWORD mapping, std::span<char16_t> text) {
  wchar_t* const units = Native(text.data());
  if (!LCMapStringW(LOCALE_USER_DEFAULT, mapping, units, Length(text), units, Length(text))) FailWithLastError();
}

}  // namespace

int Collate(std::u16string_view a, std::u16string_view b, LetterCase letter_case) {
  const DWORD flags = SORT_STRINGSORT | (letter_case == LetterCase::kIgnore ? NORM_IGNORECASE : 0);
  const int result =
      CompareStringW(LOCALE_USER_DEFAULT, flags, Native(a.data()), Length(a), Native(b.data()), Length(b));
  if (result == 0) FailWithLastError();
  return result - CSTR_EQUAL;
}

void ToUpperCase(std::span<char16_t> text) { MapCase(LCMAP_UPPERCASE, text); }

void ToLowerCase(std::span<char16_t> text) { MapCase(LCMAP_LOWERCASE, text); }

}  // namespace quillon::os
