/*
 * Checks how dates and times are written by a pattern and read back under various settings. The
 * writing tests format one fixed moment or an edge of the calendar. The reading tests go through
 * Reread, which parses under the given settings and writes the result in one fixed form, so that a
 * single string shows every part. Several tests join both directions, since whatever a format
 * writes must be readable with the same settings.
 */
#include "platform/date_time_text.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/numbers.h"
#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

// Month, day, minute and second have one digit each, which shows the padding, and the hour after
// noon tells the two clocks apart.
constexpr TSQLTimeStamp kMoment{2019, 3, 7, 13, 5, 9, 42};

TFormatSettings SettingsWith(std::u16string_view date_format, char16_t date_separator) {
  TFormatSettings settings;
  settings.ShortDateFormat = date_format;
  settings.DateSeparator = date_separator;
  return settings;
}

// The settings apply to the reading only. The result is written with the defaults, so expectations
// look the same under each format.
std::u16string Reread(std::u16string_view text, const TFormatSettings& settings = {}) {
  const auto value = TryStrToDateTime(text, settings);
  return value ? FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", *value, {}) : u"unreadable";
}

TEST(DateTimeWriting, EveryTokenHasItsForm) {
  // An m right after an hour means minutes, and otherwise the month: hh:mm mm gives 13:05 03. An
  // AM/PM mark turns the hour before it to the 12-hour clock, unless it is quoted. A fraction is
  // padded to its width and then cut, so 42 gives 4 for z and 042 for zzz. A quote that is never
  // closed runs to the end, and an empty pattern acts like c.
  const struct {
    std::u16string_view pattern, text;
  } cases[] = {
      {u"y yy YYY yyyyy", u"19 19 2019 2019"},
      {u"m mM mmm mmmmm", u"3 03 Mar March"},
      {u"d dd ddd dddd aaa aaaa aa", u"7 07 Thu Thursday Thu Thursday aa"},
      {u"ddddd|dddddd", u"2019-03-07|Thursday, 7 March 2019"},
      {u"h hhh n nnn s sss", u"13 13 5 05 9 09"},
      {u"hh:mm mm/h mmm", u"13:05 03-13 Mar"},
      {u"z zzz zzzzzzzz", u"4 042 0000042"},
      {u"t|tt", u"13:05|13:05:09"},
      {u"hh:nn AM/PM", u"01:05 PM"},
      {u"h a/p|am/Pm h|ampm", u"1 p|Pm 1|PM"},
      {u"h h AM/PM", u"13 1 PM"},
      {u"h 'AM/PM'", u"13 AM/PM"},
      {u"yyyy\"T'/\"hh'nn", u"2019T'/13nn"},
      {u"yyyy年-x", u"2019年-x"},
      {u"", u"2019-03-07 13:05:09"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, kMoment, {}), c.text);
}

TEST(DateTimeWriting, MidnightAndNoon) {
  // The pattern c leaves out the time at midnight, and hour 0 is 12 on the 12-hour clock.
  EXPECT_EQ(FormatDateTime(u"c|h AMPM", TSQLTimeStamp{33, 1, 2}, {}), u"0033-01-02|12 AM");
  EXPECT_EQ(FormatDateTime(u"c|h AMPM", -1.5, {}), u"1899-12-29 12:00:00|12 PM");
}

TEST(DateTimeWriting, ErasFallBackOnTheGregorianCalendar) {
  EXPECT_EQ(FormatDateTime(u"e ee eee g", TSQLTimeStamp{1205, 1, 1}, {}), u"5 05 1205 A.D.");
}

TEST(DateTimeWriting, FollowsTheSettingsEvenWhenTheyNameThemselves) {
  EXPECT_EQ(FormatDateTime(u"c", kMoment, ForeignFormatSettings()), u"07.03.2019 13.05.09");
  // A separator of zero writes nothing at all.
  EXPECT_EQ(FormatDateTime(u"yyyy/mm/dd", kMoment, SettingsWith(u"", 0)), u"20190307");
  // Within the short date format, ddddd would stand for that same format, so it has to expand to
  // nothing or the writing would never end.
  EXPECT_EQ(FormatDateTime(u"ddddd", kMoment, SettingsWith(u"<ddddd>", u'-')), u"<>");
}

TEST(DateTimeWriting, AnImpossibleDateHasNoNames) {
  // Numbers are written as they stand, and the fraction 4294967295 is cut to its first three
  // digits. Names need a real month or a real date, so those patterns throw.
  const TSQLTimeStamp hostile{-1, 13, 65'535, 0, 0, 0, UINT32_MAX};
  EXPECT_EQ(FormatDateTime(u"m d zzz", hostile, {}), u"13 65535 429");
  EXPECT_THROW(FormatDateTime(u"mmm", hostile, {}), EConvertError);
  EXPECT_THROW(FormatDateTime(u"ddd", hostile, {}), EConvertError);
}

TEST(DateTimeReading, TakesTheFormsThatFilesHold) {
  // A zone or an offset is accepted but does not shift the time. Surplus digits of the fraction
  // are cut, as rounding .9999999 up would change the day. A time alone falls on day zero, and the
  // AM/PM mark may stand on either side of it.
  const struct {
    std::u16string_view text, moment;
  } cases[] = {
      {u"2019-11-27", u"2019-11-27 00:00:00.000"},
      {u" 2019-1-2  3:4 ", u"2019-01-02 03:04:00.000"},
      {u"2019-11-27 12:34:56.5", u"2019-11-27 12:34:56.500"},
      {u"2019-11-27T23:59:59.9999999Z", u"2019-11-27 23:59:59.999"},
      {u"2019-11-27 12:34:56 -05:30", u"2019-11-27 12:34:56.000"},
      {u"2019-11-27 12:34+02:00", u"2019-11-27 12:34:00.000"},
      {u"2019-11-27 12:34 AST", u"2019-11-27 12:34:00.000"},
      {u"0001-01-01 06:00:00.001", u"0001-01-01 06:00:00.001"},
      {u"9999-12-31 11:59 pm", u"9999-12-31 23:59:00.000"},
      {u"12:34:56", u"1899-12-30 12:34:56.000"},
      {u"12:01AM", u"1899-12-30 00:01:00.000"},
      {u"12 PM", u"1899-12-30 12:00:00.000"},
      {u"PM 1:05", u"1899-12-30 13:05:00.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reread(c.text), c.moment);
}

TEST(DateTimeReading, RefusesWhatIsNoMoment) {
  const std::u16string_view texts[] = {
      u"",
      u"43796",
      u"12",
      u"2019-11",
      u"2019-02-29",
      u"0000-01-01",
      u"2019-11-27x",
      u"12019-11-27",
      u"2019-11-27T",
      u"12:60",
      u"2019-11-27 24:00",
      u"12:34:567",
      u"12:",
      u"13:00 AM",
      u"99999999999:0",
  };
  for (const auto& text : texts) EXPECT_EQ(Reread(text), u"unreadable") << &text - texts;
  EXPECT_EQ(FailureOf<EConvertError>([] { StrToDateTime(u"x", {}); }), u"'x' is not a valid date and time");
  // The text is a valid date, but a time is required here.
  EXPECT_EQ(FailureOf<EConvertError>([] { StrToTime(u"2019-11-27", {}); }), u"'2019-11-27' is not a valid time");
  EXPECT_EQ(StrToTime(u"06:00", {}), 0.25);
}

TEST(DateTimeReading, ReadsWhatEachFormatWritesAndTheEnginesOwnForm) {
  // Month and day are both below 13, so reading them in the wrong order gives another valid date
  // and not an error. The formats add names, quoted text and trailing separators that the reader
  // must pass over.
  const struct {
    std::u16string_view format;
    char16_t separator;
  } cases[] = {
      {u"dd/mm/yyyy", u'.'},   {u"m/d/yyyy", u'/'},        {u"dd-mm-yyyy", u'/'},
      {u"dd mmm yyyy", u' '},  {u"mmmm d, yyyy", u' '},    {u"yyyy/ mm/ dd/", u'.'},
      {u"yyyy年m月d日", u'-'}, {u"ddd, d/mmm/yyyy", u'-'}, {u"d/m/yyyy 'г.'", u'.'},
  };
  for (const auto& c : cases) {
    const TFormatSettings settings = SettingsWith(c.format, c.separator);
    EXPECT_EQ(Reread(FormatDateTime(u"c", kMoment, settings), settings), u"2019-03-07 13:05:09.000") << &c - cases;
    // The year 33 is written with four digits and must not be moved into the current century.
    EXPECT_EQ(Reread(FormatDateTime(u"c", TSQLTimeStamp{33, 6, 2}, settings), settings), u"0033-06-02 00:00:00.000");
    // The form with the year first is understood whatever the settings say.
    EXPECT_EQ(Reread(u"2019-03-07 13:05:09", settings), u"2019-03-07 13:05:09.000") << &c - cases;
  }
}

TEST(DateTimeReading, OneSeparatorMayServeDatesAndTimes) {
  // Here the dot separates both dates and times. Three numbers are a date if one of them has four
  // digits, as in 10.11.2012, and otherwise a time, as in 10.11.12. A month of 13 is refused, not
  // swapped with the day.
  const struct {
    std::u16string_view text, moment;
  } cases[] = {
      {u"27.11.2019 12.34.56,789", u"2019-11-27 12:34:56.789"},
      {u"2019.11.27 12:34:56.789", u"2019-11-27 12:34:56.789"},
      {u"10.11.2012", u"2012-11-10 00:00:00.000"},
      {u"10.11.12", u"1899-12-30 10:11:12.000"},
      {u"10.11.12,5", u"1899-12-30 10:11:12.500"},
      {u"10.11", u"1899-12-30 10:11:00.000"},
      {u"10.13.2012", u"unreadable"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reread(c.text, ForeignFormatSettings()), c.moment);
}

TEST(DateTimeReading, ATwoDigitYearIsInTheCurrentCentury) {
  using namespace std::chrono;
  const int this_year = int{year_month_day(floor<days>(system_clock::now())).year()};
  const int century = this_year - this_year % 100;
  for (const int digits : {99, 76, this_year % 100, 0}) {
    // Adding 100 and dropping the first digit pads to two places: 0 gives 00 and 5 gives 05.
    const std::u16string text = u"01/02/" + IntToStr(100 + digits).substr(1);
    EXPECT_EQ(TryStrToDateTime(text, SettingsWith(u"dd/mm/yy", u'/')), TryEncodeDate(century + digits, 2, 1)) << digits;
  }
}

TEST(DateTimeReading, TheUsersLocaleReadsWhatItWrites) {
  const TFormatSettings& settings = LocaleFormatSettings();
  EXPECT_EQ(Reread(FormatDateTime(u"c", kMoment, settings), settings), u"2019-03-07 13:05:09.000");
  // The short time has no seconds, so the 9 is lost.
  EXPECT_EQ(Reread(FormatDateTime(u"t", kMoment, settings), settings), u"1899-12-30 13:05:00.000");
}

}  // namespace
}  // namespace quillon
