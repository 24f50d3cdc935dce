#pragma once

#include <array>
#include <string>

namespace quillon {

// How dates, times and numbers are written. As constructed, the settings are the same on every machine.
// In the formats, '/' and ':' stand for the two separators; a separator of 0 writes nothing.
struct TFormatSettings {
  std::u16string ShortDateFormat = u"yyyy/mm/dd";
  std::u16string LongDateFormat = u"dddd, d mmmm yyyy";
  std::u16string ShortTimeFormat = u"hh:nn";
  std::u16string LongTimeFormat = u"hh:nn:ss";
  char16_t DateSeparator = u'-';
  char16_t TimeSeparator = u':';
  char16_t DecimalSeparator = u'.';
  std::u16string TimeAMString = u"AM";
  std::u16string TimePMString = u"PM";
  std::array<std::u16string, 12> ShortMonthNames = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                    u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  std::array<std::u16string, 12> LongMonthNames = {u"January",   u"February", u"March",    u"April",
                                                   u"May",       u"June",     u"July",     u"August",
                                                   u"September", u"October",  u"November", u"December"};
  // Sunday comes first.
  std::array<std::u16string, 7> ShortDayNames = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  std::array<std::u16string, 7> LongDayNames = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                u"Thursday", u"Friday", u"Saturday"};
};

// The settings of the user's locale, read once.
const TFormatSettings& LocaleFormatSettings();

// For tests: replaces what LocaleFormatSettings() answers. No other thread may be reading it.
void SetLocaleFormatSettings(const TFormatSettings& settings);

}  // namespace quillon
