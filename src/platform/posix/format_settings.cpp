#include <langinfo.h>

#include "platform/locale_patterns.h"
#include "platform/os.h"
#include "platform/posix/user_locale.h"

namespace quillon::os {
namespace {

std::u16string Item(const Locale& locale, nl_item item) {
  return DecodeText(CodePageOf(locale), nl_langinfo_l(item, locale.get()));
}

void ReadNames(const Locale& locale, nl_item first, std::span<std::u16string> names) {
  for (std::u16string& name : names) name = Item(locale, first++);
}

void ReadDateAndTime(const Locale& locale, TFormatSettings& settings) {
  const LocalePattern date = PatternFromStrftime(Item(locale, D_FMT), u'/');
  settings.ShortDateFormat = date.Pattern;
  if (date.Separator != 0) settings.DateSeparator = date.Separator;

  // The reader of times needs a separator, so a format that has words in its place is not taken.
  if (const LocalePattern time = PatternFromStrftime(Item(locale, T_FMT), u':'); time.Separator != 0) {
    settings.LongTimeFormat = time.Pattern;
    settings.ShortTimeFormat = WithoutSeconds(time.Pattern);
    settings.TimeSeparator = time.Separator;
  }
  if (const std::u16string morning = Item(locale, AM_STR); !morning.empty()) {
    settings.TimeAMString = morning;
    settings.TimePMString = Item(locale, PM_STR);
  }
  ReadNames(locale, ABMON_1, settings.ShortMonthNames);
  ReadNames(locale, MON_1, settings.LongMonthNames);
  ReadNames(locale, ABDAY_1, settings.ShortDayNames);
  ReadNames(locale, DAY_1, settings.LongDayNames);
}

}  // namespace

TFormatSettings UserFormatSettings() {
  TFormatSettings settings;
  if (const Locale locale = UserLocale("LC_TIME", LC_TIME_MASK)) ReadDateAndTime(locale, settings);
  if (const Locale locale = UserLocale("LC_NUMERIC", LC_NUMERIC_MASK)) {
    if (const std::u16string radix = Item(locale, RADIXCHAR); radix.size() == 1) settings.DecimalSeparator = radix[0];
  }
  return settings;
}

std::optional<std::u16string> CalendarText(std::u16string_view, const TSQLTimeStamp&) { return std::nullopt; }

}  // namespace quillon::os
