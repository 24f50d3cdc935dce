/*
 * Turns a moment into text by walking a pattern token by token. FormatDateTime makes a
 * DateTimeWriter for a single call; WritePattern takes the tokens, settles what depends on their
 * neighbours (minutes or month, 12 or 24 hours) and hands the others to WriteToken, which appends
 * to the one text. Tokens that stand for one of the settings' formats lead back into WritePattern,
 * so the nested calls share the text and the depth counter.
 */
#include <algorithm>
#include <cstdlib>

#include "platform/convert_error.h"
#include "platform/date_time_text.h"
#include "platform/numbers.h"
#include "platform/os.h"
#include "platform/pattern_token.h"
#include "platform/text.h"

namespace quillon {
namespace {

// Whether the first 'a' in `rest` starts an AM/PM form, and comes before any further hour.
bool HalfOfDayFollows(std::u16string_view rest) {
  // `rest` is a copy of the caller's view, so looking ahead uses up none of its pattern. In "h:n h
  // am/pm" the first hour meets the second one and stays on 24 hours.
  while (!rest.empty()) {
    const PatternToken token = TakePatternToken(rest);
    if (token.Letter == u'A' || token.Letter == u'H') return token.IsHalfOfDay;
  }
  return false;
}

// Collects the text of one moment.
class DateTimeWriter {
 public:
  DateTimeWriter(const TSQLTimeStamp& stamp, const TFormatSettings& settings) : stamp_(stamp), settings_(settings) {}

  // Needs a temporary, because it moves the text out and leaves the writer spent.
  std::u16string Format(std::u16string_view pattern) && {
    text_.reserve(pattern.size());
    WritePattern(pattern);
    return std::move(text_);
  }

 private:
  // The settings' formats may name each other, even in a circle.
  static constexpr int kMaxDepth = 2;

  void WritePattern(std::u16string_view pattern);
  void WriteToken(const PatternToken& token);
  void WriteDateAndTime();
  void WriteDay(size_t count);
  void WriteDayName(bool full);
  void WriteMonth(size_t count);
  void WriteEraYear(size_t count);
  void WriteHour(size_t count, bool twelve_hours);
  void WriteHalfOfDay(std::u16string_view form);
  void WriteFractions(size_t count);
  void WriteNumber(uint32_t value, size_t digits);
  void WriteSeparator(char16_t separator);

  // References, so the writer must not outlive the arguments it was made from.
  const TSQLTimeStamp& stamp_;
  const TFormatSettings& settings_;
  std::u16string text_;
  int depth_ = 0;
};

void DateTimeWriter::WritePattern(std::u16string_view pattern) {
  // The caller's pattern runs at depth 1 and a format that it names at depth 2; a format named
  // from there writes nothing. This is what ends a short date format that itself contains "ddddd".
  if (depth_ == kMaxDepth) return;
  ++depth_;
  bool after_hour = false;
  bool after_half_of_day = false;
  while (!pattern.empty()) {
    PatternToken token = TakePatternToken(pattern);
    // Separators leave after_hour set, so "hh:mm" gives minutes. The next letter clears it, so the
    // second m of "h:m m" is the month again.
    if (token.Letter == u'M' && after_hour && token.Text.size() <= 2) token.Letter = u'N';
    if (token.Letter == u'H') {
      WriteHour(token.Text.size(), after_half_of_day || HalfOfDayFollows(pattern));
    } else {
      WriteToken(token);
    }
    if (IsAsciiLetter(token.Letter)) after_hour = token.Letter == u'H';
    after_half_of_day |= token.IsHalfOfDay;
  }
  --depth_;
}

void DateTimeWriter::WriteToken(const PatternToken& token) {
  if (token.IsHalfOfDay) return WriteHalfOfDay(token.Text);
  const size_t count = token.Text.size();
  const size_t width = std::min<size_t>(count, 2);
  switch (token.Letter) {
    case u'Y':
      return count <= 2 ? WriteNumber(std::abs(stamp_.Year) % 100, 2) : WriteNumber(std::abs(stamp_.Year), 4);
    case u'M':
      return WriteMonth(count);
    case u'D':
      return WriteDay(count);
    case u'N':
      return WriteNumber(stamp_.Minute, width);
    case u'S':
      return WriteNumber(stamp_.Second, width);
    case u'Z':
      return WriteFractions(count);
    case u'T':
      return WritePattern(count == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat);
    case u'C':
      return WriteDateAndTime();
    case u'E':
      return WriteEraYear(count);
    case u'G':
      text_ += os::CalendarText(u"gg", stamp_).value_or(u"A.D.");
      return;
    case u'/':
      return WriteSeparator(settings_.DateSeparator);
    case u':':
      return WriteSeparator(settings_.TimeSeparator);
    case u'A':
      // One or two letters are no day name and are written as they stand.
      if (count >= 3) return WriteDayName(count == 4);
      [[fallthrough]];
    default:
      text_ += token.Text;
  }
}

void DateTimeWriter::WriteDateAndTime() {
  WritePattern(settings_.ShortDateFormat);
  // A single millisecond is enough to bring in the time, whether or not the long time format shows
  // it.
  if (stamp_.Hour == 0 && stamp_.Minute == 0 && stamp_.Second == 0 && stamp_.Fractions == 0) return;
  text_ += u' ';
  WritePattern(settings_.LongTimeFormat);
}

void DateTimeWriter::WriteDay(size_t count) {
  if (count <= 2) return WriteNumber(stamp_.Day, count);
  if (count <= 4) return WriteDayName(count == 4);
  WritePattern(count == 5 ? settings_.ShortDateFormat : settings_.LongDateFormat);
}

void DateTimeWriter::WriteDayName(bool full) {
  // Only the date goes in, so the time of day has no influence. An all-zero date counts as
  // 1899-12-30, a Saturday.
  const int day = DayOfWeek(SQLTimeStampToDateTime({.Year = stamp_.Year, .Month = stamp_.Month, .Day = stamp_.Day}));
  text_ += (full ? settings_.LongDayNames : settings_.ShortDayNames)[day];
}

void DateTimeWriter::WriteMonth(size_t count) {
  if (count <= 2) return WriteNumber(stamp_.Month, count);
  // From here on the month is an index, so a 0, as in a stamp that holds just a time, has to fail
  // first.
  if (stamp_.Month < 1 || stamp_.Month > 12) FailNotValid(IntToStr(stamp_.Month), u"month");
  text_ += (count == 3 ? settings_.ShortMonthNames : settings_.LongMonthNames)[stamp_.Month - 1];
}

void DateTimeWriter::WriteEraYear(size_t count) {
  const size_t start = text_.size();
  const std::u16string_view picture = count <= 2 ? u"yy" : u"yyyy";
  if (const auto year = os::CalendarText(picture, stamp_)) {
    text_ += *year;
  } else {
    // If the system has no answer, the ordinary year is written with the same number of digits.
    WriteToken({.Letter = u'Y', .Text = picture});
  }
  // A single e drops one leading zero: year 5 arrives as "05" and stays as "5".
  if (count == 1 && text_[start] == u'0') text_.erase(start, 1);
}

void DateTimeWriter::WriteHour(size_t count, bool twelve_hours) {
  // Adding 11 before the remainder and 1 after it keeps midnight and noon at 12: 0 and 12 both
  // give 11 + 1, and 13 gives 0 + 1.
  WriteNumber(twelve_hours ? (stamp_.Hour + 11) % 12 + 1 : stamp_.Hour, std::min<size_t>(count, 2));
}

void DateTimeWriter::WriteHalfOfDay(std::u16string_view form) {
  const bool morning = stamp_.Hour < 12;
  const size_t slash = form.find(u'/');
  // A form with a slash brings its own two texts, letter case included; one without takes the
  // settings' strings.
  if (slash == form.npos) {
    text_ += morning ? settings_.TimeAMString : settings_.TimePMString;
  } else {
    text_ += morning ? form.substr(0, slash) : form.substr(slash + 1);
  }
}

void DateTimeWriter::WriteFractions(size_t count) {
  const size_t digits = std::min<size_t>(count, 7);
  const size_t start = text_.size();
  WriteNumber(stamp_.Fractions, digits);
  // WriteNumber has added at least `digits` characters, so this never lengthens the text.
  text_.resize(start + digits);
}

void DateTimeWriter::WriteNumber(uint32_t value, size_t digits) {
  char16_t buffer[10];
  char16_t* const end = std::end(buffer);
  char16_t* first = end;
  // Fills the buffer from its end. `digits` is a minimum: 5 with two digits becomes "05", while a
  // longer value is written in full. Ten places hold the largest uint32_t.
  for (; value != 0 || first > end - digits; value /= 10) *--first = static_cast<char16_t>(u'0' + value % 10);
  text_.append(first, end - first);
}

void DateTimeWriter::WriteSeparator(char16_t separator) {
  if (separator != 0) text_ += separator;
}

}  // namespace

std::u16string FormatDateTime(std::u16string_view pattern, const TSQLTimeStamp& stamp,
                              const TFormatSettings& settings) {
  return DateTimeWriter(stamp, settings).Format(pattern.empty() ? u"c" : pattern);
}

std::u16string FormatDateTime(std::u16string_view pattern, TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(pattern, DateTimeToSQLTimeStamp(value), settings);
}

}  // namespace quillon
