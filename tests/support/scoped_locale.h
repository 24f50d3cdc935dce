#pragma once

#include "platform/code_page.h"
#include "platform/format_settings.h"

namespace quillon {

// Makes the code under test see another ANSI code page for the length of a scope.
class ScopedCodePage {
 public:
  explicit ScopedCodePage(CodePage code_page) { SetAnsiCodePage(code_page); }
  ~ScopedCodePage() { SetAnsiCodePage(saved_); }

 private:
  CodePage saved_ = AnsiCodePage();
};

// The same for the locale's format settings.
class ScopedFormatSettings {
 public:
  explicit ScopedFormatSettings(const TFormatSettings& settings = {}) { SetLocaleFormatSettings(settings); }
  ~ScopedFormatSettings() { SetLocaleFormatSettings(saved_); }

 private:
  TFormatSettings saved_ = LocaleFormatSettings();
};

// A locale that differs from the defaults wherever it can: 27.11.2019 12.34.56,789.
inline TFormatSettings ForeignFormatSettings() {
  TFormatSettings settings;
  settings.ShortDateFormat = u"dd/mm/yyyy";
  settings.DateSeparator = u'.';
  settings.TimeSeparator = u'.';
  settings.DecimalSeparator = u',';
  return settings;
}

}  // namespace quillon
