#include "platform/posix/user_locale.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace quillon::os {

Locale UserLocale(const char* category, int category_mask) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(variable);
    const std::string_view name = value ? value : "";
    if (name.empty()) continue;
    if (name == "C" || name == "POSIX" || name.starts_with("C.")) break;
    return Locale(newlocale(category_mask | LC_CTYPE_MASK, value, nullptr));
  }
  return nullptr;
}

}  // namespace quillon::os
