#pragma once

#include <string>

#include "platform/exceptions.h"

namespace quillon {

// The message of the `Error` that `action` raises, or a text that says it raised none.
template <typename Error = Exception, typename Action>
std::u16string FailureOf(Action&& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.Message();
  }
  return u"(no failure)";
}

}  // namespace quillon
