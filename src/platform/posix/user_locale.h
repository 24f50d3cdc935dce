#pragma once

#include <locale.h>

#include <memory>
#include <type_traits>

#include "platform/code_page.h"

namespace quillon::os {

struct LocaleDeleter {
  void operator()(locale_t locale) const { freelocale(locale); }
};

// A locale of our own. The process's locale is the host's: it is neither read nor set.
using Locale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

// The locale that the environment names for a category such as "LC_TIME", with that locale's character set.
// Null when that is the C locale in any of its spellings, or one that is not installed.
Locale UserLocale(const char* category, int category_mask);

// The code page of the locale's texts; UTF-8 when its character set has no number.
CodePage CodePageOf(const Locale& locale);

}  // namespace quillon::os
