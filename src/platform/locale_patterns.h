#pragma once

#include <string>
#include <string_view>

// Turns the operating systems' descriptions of dates and times into patterns for FormatDateTime.
namespace quillon {

struct LocalePattern {
  std::u16string Pattern;
  char16_t Separator = 0;  // the first punctuation mark after a field, which Pattern holds as `placeholder`; or none
};

// `placeholder` is '/' for a date and ':' for a time; with 0 every mark stays as it is. Years always get four digits,
// because a value that passes through its text must not lose its century.
LocalePattern PatternFromWindowsPicture(std::u16string_view picture, char16_t placeholder);
LocalePattern PatternFromStrftime(std::u16string_view format, char16_t placeholder);

// A long time pattern without its seconds.
std::u16string WithoutSeconds(std::u16string_view pattern);

}  // namespace quillon
