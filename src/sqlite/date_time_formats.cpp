#include "sqlite/date_time_formats.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/date_time_text.h"
#include "platform/exceptions.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr int kMillisecondDigits = 3;
constexpr std::u16string_view kPlainDateFormat = u"yyyy-mm-dd";
constexpr std::u16string_view kPlainTimeFormat = u"hh:nn:ss";
constexpr std::string_view kPlainShape = "0000-00-00 00:00:00";

// A day above 12 beside a month that differs from it, in a year of the current century, which a year of two digits
// stands for, and whose two digits differ from both. A format that loses a field, writes one twice or reads the day in
// the month's place does not read it back. A second date whose day could be a month would add nothing: the fields are
// read in the order of the format.
constexpr int kProbeYearInCentury = 31, kProbeMonth = 11, kProbeDay = 27;

// Hours after noon and before, with minutes that differ from them; the second also has the numbers of a date.
struct ProbeTime {
  int Hour, Minute, Second, Millisecond;
};
constexpr ProbeTime kProbeTimes[] = {{13, 47, 56, 789}, {8, 5, 9, 0}};

TSQLTimeStamp DateOf(const TSQLTimeStamp& moment) {
  return {.Year = moment.Year, .Month = moment.Month, .Day = moment.Day};
}

TSQLTimeStamp HoursAndMinutesOf(const TSQLTimeStamp& moment) { return {.Hour = moment.Hour, .Minute = moment.Minute}; }

// Whether `formats` read `text`, written of `moment`, back with the fields that `kept` leaves of it.
bool ReadsBack(const DateTimeFormats& formats, std::u16string_view text, TDateTime moment,
               TSQLTimeStamp (*kept)(const TSQLTimeStamp&), bool numeric_dates) {
  try {
    return kept(DateTimeToSQLTimeStamp(formats.TextToDateTime(text, numeric_dates))) ==
           kept(DateTimeToSQLTimeStamp(moment));
  } catch (const EConvertError&) {
    return false;
  }
}

int ThisCentury() {
  using namespace std::chrono;
  const int this_year = int{year_month_day(floor<days>(system_clock::now())).year()};
  return this_year - this_year % 100;
}

// Puts `placeholder`, by which a pattern asks for its separator, in the place of that separator, and returns it.
char16_t NormalizeFormat(std::u16string& format, char16_t placeholder, char16_t default_separator) {
  const size_t first = format.find_first_of(u"-./:\\");
  if (first == format.npos) return default_separator;
  const char16_t separator = format[first];
  std::ranges::replace(format, separator, placeholder);
  return separator;
}

std::u16string Padded(uint32_t number, size_t digits) {
  std::u16string text = IntToStr(number);
  if (text.size() < digits) text.insert(0, digits - text.size(), u'0');
  return text;
}

std::u16string FractionText(uint32_t fractions, size_t digits) {
  if (fractions == 0) return {};
  const std::u16string text = Padded(fractions, digits);
  return u'.' + text.substr(0, text.find_last_not_of(u'0') + 1);
}

std::u16string OffsetText(int hours, int minutes, char16_t separator) {
  if (hours == 0 && minutes == 0) return {};
  return (hours < 0 ? u'-' : u'+') + Padded(std::abs(hours), 2) + separator + Padded(std::abs(minutes), 2);
}

}  // namespace

DateTimeFormats::DateTimeFormats(std::u16string_view date_format, std::u16string_view time_format) {
  settings_.ShortDateFormat = date_format.empty() ? kPlainDateFormat : date_format;
  settings_.LongTimeFormat = time_format.empty() ? kPlainTimeFormat : time_format;
  are_plain_ = settings_.ShortDateFormat == kPlainDateFormat && settings_.LongTimeFormat == kPlainTimeFormat;
  settings_.DateSeparator = NormalizeFormat(settings_.ShortDateFormat, u'/', u'-');
  settings_.TimeSeparator = NormalizeFormat(settings_.LongTimeFormat, u':', u':');
  date_time_format_ = Concat(settings_.ShortDateFormat, u" ", settings_.LongTimeFormat);
}

std::u16string DateTimeFormats::DateText(TDateTime value) const {
  return FormatDateTime(settings_.ShortDateFormat, value, settings_);
}

std::u16string DateTimeFormats::TimeText(TDateTime value) const {
  return FormatDateTime(settings_.LongTimeFormat, value, settings_);
}

std::u16string DateTimeFormats::DateTimeText(TDateTime value) const {
  return FormatDateTime(date_time_format_, value, settings_);
}

std::u16string DateTimeFormats::TimeStampText(const TSQLTimeStamp& value) const {
  const bool format_has_fraction = settings_.LongTimeFormat.find_first_of(u"zZ") != std::u16string::npos;
  if (format_has_fraction) return DateTimeText(SQLTimeStampToDateTime(value));

  TSQLTimeStamp whole_seconds = value;
  whole_seconds.Fractions = 0;
  return DateTimeText(SQLTimeStampToDateTime(whole_seconds)) + FractionText(value.Fractions, kMillisecondDigits);
}

std::u16string DateTimeFormats::TimeStampOffsetText(const TSQLTimeStampOffsetRec& value) const {
  const std::u16string offset = OffsetText(value.TimeZoneHour, value.TimeZoneMinute, settings_.TimeSeparator);
  return Concat(TimeStampText(value.LocalTime()), u" ", offset);
}

bool DateTimeFormats::IsSeparator(char16_t c) const {
  return (c >= u',' && c <= u'/') || c == u':' || c == settings_.DateSeparator || c == settings_.TimeSeparator;
}

TDateTime DateTimeFormats::TextToDateTime(std::u16string_view text, bool numeric_dates) const {
  // A sign in front is no separator.
  const auto separators =
      std::ranges::count_if(text.substr(!text.empty()), [this](char16_t c) { return IsSeparator(c); });
  if (separators >= 2) return TryStrToDateTime(text, settings_).value_or(0);

  if (const auto integer = TryStrToInt64(text)) return NumberToDateTime(*integer, numeric_dates);
  if (const auto real = separators == 1 ? TryStrToFloat(text, u'.') : std::nullopt) {
    return NumberToDateTime(*real, numeric_dates);
  }
  return StrToDateTime(text, settings_);  // formats such as "hh:nn" write fewer separators
}

bool DateTimeFormats::ReadsBackDates(bool numeric_dates) const {
  const TDateTime date = TryEncodeDate(ThisCentury() + kProbeYearInCentury, kProbeMonth, kProbeDay).value();
  return ReadsBack(*this, DateText(date), date, DateOf, numeric_dates);
}

bool DateTimeFormats::ReadsBackTimes(bool numeric_dates) const {
  return std::ranges::all_of(kProbeTimes, [&](const ProbeTime& probe) {
    const TDateTime time = TryEncodeTime(probe.Hour, probe.Minute, probe.Second, probe.Millisecond).value();
    return ReadsBack(*this, TimeText(time), time, HoursAndMinutesOf, numeric_dates);
  });
}

TSQLTimeStampOffsetRec DateTimeFormats::ReadTimeStampOffset(std::u16string_view text) const {
  return TextToTimeStampOffset(text, kMillisecondDigits, settings_);
}

std::optional<TDateTime> PlainTextToDateTime(std::string_view text) {
  if (text.size() != kPlainDateLength && text.size() != kPlainShape.size()) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    if (kPlainShape[i] == '0' ? !IsDigit(text[i]) : text[i] != kPlainShape[i]) return std::nullopt;
  }
  const auto pair = [text](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  const auto date = TryEncodeDate(pair(0) * 100 + pair(2), pair(5), pair(8));
  if (!date || text.size() == kPlainDateLength) return date;
  const auto time = TryEncodeTime(pair(11), pair(14), pair(17), 0);
  if (!time) return std::nullopt;
  return ComposeDateTime(*date, *time);
}

void WritePlainDateTime(TDateTime value, std::string& text) {
  const TSQLTimeStamp stamp = DateTimeToSQLTimeStamp(value);
  text = kPlainShape;
  const auto write_pair = [digits = text.data()](size_t at, unsigned number) {
    digits[at] = static_cast<char>('0' + number / 10);
    digits[at + 1] = static_cast<char>('0' + number % 10);
  };
  write_pair(0, stamp.Year / 100);
  write_pair(2, stamp.Year % 100);
  write_pair(5, stamp.Month);
  write_pair(8, stamp.Day);
  write_pair(11, stamp.Hour);
  write_pair(14, stamp.Minute);
  write_pair(17, stamp.Second);
}

TDateTime NumberToDateTime(double value, bool numeric_dates) {
  return numeric_dates ? JulianDateToDateTime(value) : value;
}

TDateTime NumberToDateTime(int64_t value, bool numeric_dates) {
  return numeric_dates ? UnixToDateTime(value) : static_cast<TDateTime>(value);
}

}  // namespace quillon
