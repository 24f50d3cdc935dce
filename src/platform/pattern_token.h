#pragma once

#include <string_view>

#include "platform/text.h"

namespace quillon {

// One element of a date or time pattern: a run of one letter, an AM/PM form, a quoted text or any other character.
struct PatternToken {
  char16_t Letter = 0;       // the first character in upper case; 0 for a quoted text
  std::u16string_view Text;  // without its quotes
  bool IsHalfOfDay = false;
};

// Takes the first token off a pattern that is not empty. A quote that is never closed runs to the end.
inline PatternToken TakePatternToken(std::u16string_view& pattern) {
  const auto take = [&pattern](size_t length) {
    const auto taken = pattern.substr(0, length);
    pattern.remove_prefix(taken.size());
    return taken;
  };

  const char16_t first = UpCase(pattern.front());
  if (first == u'\'' || first == u'"') {
    take(1);
    const auto quoted = take(pattern.find(first));
    take(1);
    return {0, quoted};
  }
  if (first == u'A') {
    for (const std::u16string_view form : {u"AM/PM", u"A/P", u"AMPM", u"AAAA", u"AAA"}) {
      if (SameText(pattern.substr(0, form.size()), form)) return {first, take(form.size()), form[1] != u'A'};
    }
    return {first, take(1)};
  }
  size_t length = 1;
  while (IsAsciiLetter(first) && length < pattern.size() && UpCase(pattern[length]) == first) ++length;
  return {first, take(length)};
}

}  // namespace quillon
