#pragma once

#include <optional>
#include <string_view>

#include "platform/exceptions.h"
#include "platform/text.h"

namespace quillon {

// Raises "'<text>' is not a valid <what>".
[[noreturn]] inline void FailNotValid(std::u16string_view text, std::u16string_view what) {
  throw EConvertError(Concat(u"'", text, u"' is not a valid ", what));
}

// The value that was read from `text`, or that failure when there is none.
template <typename T>
T ValueOrFail(const std::optional<T>& value, std::u16string_view text, std::u16string_view what) {
  if (!value) FailNotValid(text, what);
  return *value;
}

}  // namespace quillon
