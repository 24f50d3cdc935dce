/*
 * Compares the quick path for plain date texts with the general formats, which serve as the
 * reference. Plain functions must give the same moment and text as default formats, and return
 * nothing for texts outside the plain form. The last test checks which pairs of date and time
 * formats can read back what they write.
 */
#include "sqlite/date_time_formats.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace quillon {
namespace {

TEST(PlainDateTimes, AreReadAndWrittenAsTheDefaultFormatsDo) {
  const DateTimeFormats formats;
  for (const std::string text : {"0001-01-01 00:00:00", "0099-02-03 04:05:06", "1899-12-29 06:00:01",
                                 "2024-02-29 12:34:56", "9999-12-31 23:59:59"}) {
    const TDateTime moment = formats.TextToDateTime(AnsiToWide(text), false);
    EXPECT_EQ(PlainTextToDateTime(text), moment) << text;
    const std::string date = text.substr(0, kPlainDateLength);
    EXPECT_EQ(PlainTextToDateTime(date), formats.TextToDateTime(AnsiToWide(date), false)) << date;

    // The buffer starts out longer than the result, so leftover characters would show if it were
    // overwritten without being shortened.
    std::string written = "whatever the buffer held from the value before";
    // The milliseconds must be dropped, not rounded: 9999-12-31 23:59:59.999 would otherwise pass
    // into the year 10000. The date in 1899 is negative, where adding time has to move the
    // fraction away from zero.
    WritePlainDateTime(AddMilliseconds(moment, 999), written);
    EXPECT_EQ(written, WideToAnsi(formats.DateTimeText(AddMilliseconds(moment, 999))));
  }
}

TEST(PlainDateTimes, LeaveAnyOtherTextToTheFormats) {
  for (const char* text : {"", "2023-02-29", "0000-01-01", "2024-01-1:", "2024/01/01", "2024-01-01 24:00:00",
                           "2024-01-01 01:02 PM", "2024-01-01 01:02:03.5"}) {
    // The colon follows 9 in the character table, so a digit check without an upper bound would
    // take "1:" for 20. An hour of 24 and 29 February 2023 have the right shape but are refused by
    // value.
    EXPECT_EQ(PlainTextToDateTime(text), std::nullopt) << text;
  }
  EXPECT_TRUE(DateTimeFormats().ArePlain());
  EXPECT_FALSE(DateTimeFormats(u"yyyy-dd-mm").ArePlain());
  // Milliseconds in the time format are enough to lose plainness, since the plain text has no
  // place for them.
  EXPECT_FALSE(DateTimeFormats(u"", u"hh:nn:ss.zzz").ArePlain());
}

// A time is tried with the date format too, which may take it for a date.
TEST(DateTimeFormats, ReadBackTheirDatesAndTimesOnlyWhenTheTwoAgree) {
  const struct {
    std::u16string_view date_format, time_format;
    bool dates, times;
  } cases[] = {
      {u"", u"", true, true},
      {u"dd.mm.yyyy", u"hh.nn.ss", true, true},
      {u"dd.mm.yy", u"hh.nn.ss", true, false},  // 08.05.09 is a date
      {u"dd.mm.yy", u"hh:nn:ss", true, true},
      {u"yyyymmdd", u"hhnnss", false, false},
  };
  for (const auto& c : cases) {
    const DateTimeFormats formats(c.date_format, c.time_format);
    EXPECT_EQ(formats.ReadsBackDates(true), c.dates) << WideToAnsi(c.date_format) << " " << WideToAnsi(c.time_format);
    EXPECT_EQ(formats.ReadsBackTimes(true), c.times) << WideToAnsi(c.date_format) << " " << WideToAnsi(c.time_format);
  }
}

}  // namespace
}  // namespace quillon
