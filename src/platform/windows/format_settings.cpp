#include "platform/locale_patterns.h"
#include "platform/os.h"
#include "platform/windows/win32.h"

namespace quillon::os {
namespace {

constexpr int kLongestText = 128;

// Empty when the system does not tell.
std::u16string Item(LCTYPE type) {
  char16_t text[kLongestText];
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, type, Native(text), kLongestText) > 0 ? text : u"";
}

void Read(LCTYPE type, std::u16string& setting) {
  if (std::u16string text = Item(type); !text.empty()) setting = std::move(text);
}

void ReadMonthNames(LCTYPE january, std::span<std::u16string> names) {
  for (size_t month = 0; month < names.size(); ++month) Read(january + month, names[month]);
}

// The system's week starts on Monday.
void ReadDayNames(LCTYPE monday, std::span<std::u16string> names) {
  for (size_t day = 0; day < names.size(); ++day) Read(monday + day, names[(day + 1) % names.size()]);
}

void ReadFormats(TFormatSettings& settings) {
  if (const LocalePattern date = PatternFromWindowsPicture(Item(LOCALE_SSHORTDATE), u'/'); !date.Pattern.empty()) {
    settings.ShortDateFormat = date.Pattern;
    if (date.Separator != 0) settings.DateSeparator = date.Separator;
  }
  if (const LocalePattern date = PatternFromWindowsPicture(Item(LOCALE_SLONGDATE), 0); !date.Pattern.empty()) {
    settings.LongDateFormat = date.Pattern;
  }
  if (const LocalePattern time = PatternFromWindowsPicture(Item(LOCALE_STIMEFORMAT), u':'); time.Separator != 0) {
    settings.LongTimeFormat = time.Pattern;
    settings.ShortTimeFormat = WithoutSeconds(time.Pattern);
    settings.TimeSeparator = time.Separator;
  }
}

}  // namespace

TFormatSettings UserFormatSettings() {
  TFormatSettings settings;
  ReadFormats(settings);
  if (const std::u16string radix = Item(LOCALE_SDECIMAL); !radix.empty()) settings.DecimalSeparator = radix[0];
  Read(LOCALE_S1159, settings.TimeAMString);
  Read(LOCALE_S2359, settings.TimePMString);
  ReadMonthNames(LOCALE_SABBREVMONTHNAME1, settings.ShortMonthNames);
  ReadMonthNames(LOCALE_SMONTHNAME1, settings.LongMonthNames);
  ReadDayNames(LOCALE_SABBREVDAYNAME1, settings.ShortDayNames);
  ReadDayNames(LOCALE_SDAYNAME1, settings.LongDayNames);
  return settings;
}

std::optional<std::u16string> CalendarText(std::u16string_view picture, const TSQLTimeStamp& date) {
  SYSTEMTIME day{};
  day.wYear = static_cast<WORD>(date.Year);
  day.wMonth = date.Month;
  day.wDay = date.Day;
  const std::u16string terminated(picture);
  char16_t text[kLongestText];
  const int size = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_USE_ALT_CALENDAR, &day, Native(terminated.c_str()),
                                  Native(text), kLongestText);
  if (size <= 1) return std::nullopt;
  return text;
}

}  // namespace quillon::os
