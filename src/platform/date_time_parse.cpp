/*
 * Reads dates and times from text much as the settings would have written them. LayoutOf cuts the
 * short date format into the order of its fields and the pieces between them; a DateTimeReader
 * then moves along the text, ReadDate following that layout and ReadTime taking the hour down to
 * the milliseconds. TryStrToDateTime tries a date first and otherwise reads the whole text as a
 * time. It does so with a fresh reader, since a failed one has lost its place.
 */
#include <array>
#include <chrono>
#include <span>

#include "platform/convert_error.h"
#include "platform/date_time_text.h"
#include "platform/pattern_token.h"
#include "platform/text.h"

namespace quillon {
namespace {

// What a short date format says about the texts that were written by it.
struct DateLayout {
  std::array<char16_t, 3> order = {u'Y', u'M', u'D'};
  std::array<std::u16string_view, 4> gaps;  // the format's pieces before, between and after the three fields
  bool has_century = true;
};

// A format that lacks one of the fields counts as year, month, day.
DateLayout LayoutOf(std::u16string_view format) {
  DateLayout layout;
  size_t field = 0;
  const char16_t* gap = format.data();
  while (!format.empty() && field < 3) {
    const char16_t* const start = format.data();
    const PatternToken token = TakePatternToken(format);
    // A token that is no field, such as a day name of three or more letters, becomes part of the
    // current gap.
    if (token.Letter != u'Y' && token.Letter != u'M' && (token.Letter != u'D' || token.Text.size() > 2)) continue;
    if (token.Letter == u'Y') layout.has_century = token.Text.size() > 2;
    // For "dd/mm/yyyy" the gaps are "", "/", "/" and "". They point into the format itself, so the
    // settings' string must outlive the layout.
    layout.gaps[field] = {gap, start};
    layout.order[field++] = token.Letter;
    gap = format.data();
  }
  layout.gaps[3] = format;
  return field == 3 ? layout : DateLayout();
}

// A year of two digits lies in the current century, however near the next one is.
int YearInThisCentury(int last_two_digits) {
  using namespace std::chrono;
  // The year is that of UTC. When it is 2031, 99 gives 2031 - 31 + 99 = 2099.
  const int this_year = int{year_month_day(floor<days>(system_clock::now())).year()};
  return this_year - this_year % 100 + last_two_digits;
}

// The count of digits tells the year 0024 from the short year 24, which the value alone cannot.
struct Number {
  int value = 0;
  int digits = 0;
};

struct Date {
  TDateTime value;
  bool lacks_century;  // which its format would have written
};

enum class HalfOfDay { kNotStated, kMorning, kAfternoon };

// A position in a text. A Skip function moves on only when it answers true; after a Read function has failed, the
// position means nothing.
class DateTimeReader {
 public:
  DateTimeReader(std::u16string_view text, const TFormatSettings& settings) : rest_(Trim(text)), settings_(settings) {}

  bool AtEnd() const { return rest_.empty(); }
  std::optional<Date> ReadDate();
  std::optional<TDateTime> ReadTimeAfterDate();
  std::optional<TDateTime> ReadTime();

 private:
  bool AtDigit() const { return !AtEnd() && IsDigit(rest_.front()); }
  bool Skip(char16_t c);
  void SkipBlanks();
  bool SkipText(std::u16string_view text);
  bool SkipWord(std::u16string_view word);
  bool SkipGap(std::u16string_view gap);
  bool SkipDateSeparator(std::u16string_view gap, bool year_first);
  std::optional<int> SkipName(std::span<const std::u16string> full, std::span<const std::u16string> abbreviated);
  HalfOfDay SkipHalfOfDay();

  std::optional<Number> ReadNumber(int max_digits);
  std::optional<Number> ReadMonthName();
  int ReadMilliseconds();

  std::u16string_view rest_;
  const TFormatSettings& settings_;
};

std::optional<Date> DateTimeReader::ReadDate() {
  DateLayout layout = LayoutOf(settings_.ShortDateFormat);
  // The answer is ignored here and after the last field: a text may leave out what the format
  // writes around its date.
  SkipGap(layout.gaps[0]);
  Number year, month, day;
  for (size_t i = 0; i < 3; ++i) {
    // year.digits is 0 until the year has been read, so the extra hyphen is accepted only behind a
    // year of three or four digits.
    if (i > 0 && !SkipDateSeparator(layout.gaps[i], year.digits > 2)) return std::nullopt;
    const auto number = layout.order[i] == u'M' && !AtDigit() ? ReadMonthName() : ReadNumber(4);
    if (!number) return std::nullopt;
    // More than two digits at the front are taken for a year, so "2024-03-05" is read correctly
    // under "dd/mm/yyyy" too. Only the order changes; the gaps remain those of the format.
    if (i == 0 && number->digits > 2 && layout.order[0] != u'Y') layout.order = DateLayout().order;
    (layout.order[i] == u'Y' ? year : layout.order[i] == u'M' ? month : day) = *number;
  }
  SkipGap(layout.gaps[3]);

  const bool is_short = year.digits <= 2;
  const auto date = TryEncodeDate(is_short ? YearInThisCentury(year.value) : year.value, month.value, day.value);
  if (!date) return std::nullopt;
  // Two digits where the format writes more mark a doubtful date, which TryStrToDateTime prefers
  // to read as a time.
  return Date{*date, is_short && layout.has_century};
}

std::optional<TDateTime> DateTimeReader::ReadTimeAfterDate() {
  if (!Skip(u'T')) SkipBlanks();
  return ReadTime();
}

std::optional<TDateTime> DateTimeReader::ReadTime() {
  // The half of the day may stand before the hour or after the last part; the second place is
  // tried only if the first gave nothing.
  HalfOfDay half = AtDigit() ? HalfOfDay::kNotStated : SkipHalfOfDay();
  SkipBlanks();
  std::array<int, 3> parts{};
  size_t count = 0;
  do {
    const auto number = ReadNumber(2);
    // A separator promises another part, so "10:" fails.
    if (!number) return std::nullopt;
    parts[count++] = number->value;
  } while (count < 3 && (Skip(settings_.TimeSeparator) || Skip(u':')));
  const int millisecond = count == 3 ? ReadMilliseconds() : 0;
  SkipBlanks();
  if (half == HalfOfDay::kNotStated && !AtEnd()) half = SkipHalfOfDay();

  auto [hour, minute, second] = parts;
  // A lone number needs a half of the day to be a time: "10" is refused, "10 PM" is 22:00.
  if (half == HalfOfDay::kNotStated && count == 1) return std::nullopt;
  if (half == HalfOfDay::kMorning && hour > 12) return std::nullopt;
  // 12 AM is hour 0, 12 PM stays 12 and 3 PM becomes 15. An hour above 12 is refused with AM but
  // kept as it is with PM.
  if (half == HalfOfDay::kMorning && hour == 12) hour = 0;
  if (half == HalfOfDay::kAfternoon && hour < 12) hour += 12;
  return TryEncodeTime(hour, minute, second, millisecond);
}

bool DateTimeReader::Skip(char16_t c) {
  if (!rest_.starts_with(c)) return false;
  rest_.remove_prefix(1);
  return true;
}

void DateTimeReader::SkipBlanks() {
  while (Skip(u' ')) continue;
}

bool DateTimeReader::SkipText(std::u16string_view text) {
  if (!SameText(rest_.substr(0, text.size()), text)) return false;
  rest_.remove_prefix(text.size());
  return true;
}

bool DateTimeReader::SkipWord(std::u16string_view word) {
  // An empty AM or PM string in the settings must not match, or it would be found in front of
  // everything. A letter right behind the word also refuses it, so "P" does not match the start of
  // "PM".
  if (word.empty() || (rest_.size() > word.size() && IsAsciiLetter(rest_[word.size()]))) return false;
  return SkipText(word);
}

// Passes what a piece of a format without fields has written.
bool DateTimeReader::SkipGap(std::u16string_view gap) {
  const auto start = rest_;
  bool matches = true;
  while (matches && !gap.empty()) {
    const PatternToken token = TakePatternToken(gap);
    if (token.Letter == u'/') {
      matches = Skip(settings_.DateSeparator);
    } else if (token.Letter == u'D') {
      matches = SkipName(settings_.LongDayNames, settings_.ShortDayNames).has_value();
    } else {
      matches = SkipText(token.Text);
    }
  }
  // Earlier tokens may have matched and moved the position. SkipDateSeparator goes on to try other
  // separators from the same place, so it has to be put back.
  if (!matches) rest_ = start;
  return matches;
}

// A date that begins with its year may be the engine's own, which has hyphens whatever the settings say.
bool DateTimeReader::SkipDateSeparator(std::u16string_view gap, bool year_first) {
  // A longer gap is tried whole before the bare separator. With the gap ". " a bare '.' would
  // leave a blank in front of the next number, where ReadNumber fails.
  const bool is_plain = gap.size() <= 1;
  if (is_plain && Skip(settings_.DateSeparator)) return true;
  // SkipGap answers true for an empty gap without moving, so it is not asked then: fields that
  // adjoin in the format still need a separator in the text.
  return (!gap.empty() && SkipGap(gap)) || Skip(settings_.DateSeparator) || (year_first && Skip(u'-'));
}

// Answers the index of the name. The longest wins, for one name can be the start of another.
std::optional<int> DateTimeReader::SkipName(std::span<const std::u16string> full,
                                            std::span<const std::u16string> abbreviated) {
  std::optional<int> index;
  size_t length = 0;
  for (const auto names : {full, abbreviated}) {
    for (size_t i = 0; i < names.size(); ++i) {
      // Asking for more than the best length so far also passes over empty names. In "June",
      // settling for "Jun" would leave an "e" behind.
      if (names[i].size() <= length || !SameText(rest_.substr(0, names[i].size()), names[i])) continue;
      index = static_cast<int>(i);
      length = names[i].size();
    }
  }
  rest_.remove_prefix(length);
  return index;
}

HalfOfDay DateTimeReader::SkipHalfOfDay() {
  // The settings' own words come first; the English ones are accepted under all settings.
  if (SkipWord(settings_.TimeAMString)) return HalfOfDay::kMorning;
  if (SkipWord(settings_.TimePMString)) return HalfOfDay::kAfternoon;
  if (SkipWord(u"AM") || SkipWord(u"A")) return HalfOfDay::kMorning;
  if (SkipWord(u"PM") || SkipWord(u"P")) return HalfOfDay::kAfternoon;
  return HalfOfDay::kNotStated;
}

std::optional<Number> DateTimeReader::ReadNumber(int max_digits) {
  Number number;
  for (; AtDigit(); rest_.remove_prefix(1)) {
    // One digit too many fails the number instead of ending it, so 2024 is no hour. The callers
    // allow at most four digits, which cannot overflow the value.
    if (++number.digits > max_digits) return std::nullopt;
    number.value = number.value * 10 + (rest_.front() - u'0');
  }
  if (number.digits == 0) return std::nullopt;
  return number;
}

std::optional<Number> DateTimeReader::ReadMonthName() {
  const auto index = SkipName(settings_.LongMonthNames, settings_.ShortMonthNames);
  if (!index) return std::nullopt;
  // `digits` stays 0, so ReadDate does not mistake a leading month name for a year.
  return Number{.value = *index + 1};
}

int DateTimeReader::ReadMilliseconds() {
  if (!Skip(settings_.DecimalSeparator) && !Skip(u'.')) return 0;
  int milliseconds = 0;
  // The weight falls from 100 to 10, 1 and then 0. So "5" is 500, and "1239" is 123: further
  // digits are passed over, not rounded.
  for (int weight = 100; AtDigit(); weight /= 10, rest_.remove_prefix(1)) {
    milliseconds += weight * (rest_.front() - u'0');
  }
  return milliseconds;
}

std::optional<TDateTime> TryStrToTime(std::u16string_view text, const TFormatSettings& settings) {
  return DateTimeReader(text, settings).ReadTime();
}

}  // namespace

std::optional<TDateTime> TryStrToDateTime(std::u16string_view text, const TFormatSettings& settings) {
  DateTimeReader reader(text, settings);
  const auto date = reader.ReadDate();
  if (!date) return TryStrToTime(text, settings);
  if (!reader.AtEnd()) {
    if (const auto time = reader.ReadTimeAfterDate()) return ComposeDateTime(date->value, *time);
    // The date may have been a misreading. With '.' as both separators, "10.11.12 PM" first gives
    // a date, but " PM" alone is no time; read as a whole it is 22:11:12.
    return TryStrToTime(text, settings);
  }
  // Where one separator serves both, "10.11.12" is a time unless the format writes its dates like that.
  return date->lacks_century ? TryStrToTime(text, settings).value_or(date->value) : date->value;
}

TDateTime StrToDateTime(std::u16string_view text, const TFormatSettings& settings) {
  return ValueOrFail(TryStrToDateTime(text, settings), text, u"date and time");
}

TDateTime StrToTime(std::u16string_view text, const TFormatSettings& settings) {
  return ValueOrFail(TryStrToTime(text, settings), text, u"time");
}

}  // namespace quillon
