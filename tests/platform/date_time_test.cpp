/*
 * Checks the arithmetic between TDateTime, split timestamps, millisecond counts, Julian days and
 * Unix seconds. A TDateTime counts days from 30 December 1899, and its fraction is the time of day
 * even below zero, so -1.25 is six in the morning of the 29th. Many cases therefore lie around day
 * zero, where plain addition goes wrong, and the others at the ends of the calendar from year 1 to
 * 9999.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/failure.h"

namespace quillon {
namespace {

TEST(DateTime, KnownMomentsConvertBothWays) {
  const struct {
    TDateTime value;
    TSQLTimeStamp parts;
    int day_of_week;
  } cases[] = {
      {0.5, {1899, 12, 30, 12}, 6},   {-1.25, {1899, 12, 29, 6}, 5},      {61, {1900, 3, 1}, 4},
      {36'585, {2000, 2, 29}, 2},     {43'796.75, {2019, 11, 27, 18}, 3}, {-693'593.5, {1, 1, 1, 12}, 1},
      {2'958'465, {9999, 12, 31}, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeToSQLTimeStamp(c.value), c.parts) << c.value;
    EXPECT_EQ(SQLTimeStampToDateTime(c.parts), c.value);
    EXPECT_EQ(DayOfWeek(c.value), c.day_of_week) << c.value;
  }
  // Parts without a date stand for a time alone.
  EXPECT_EQ(SQLTimeStampToDateTime({.Hour = 6}), 0.25);
}

TEST(DateTime, NoMillisecondIsLostInAnyCentury) {
  const int64_t last = TimeStampToMSecs({kMillisecondsPerDay - 1, 3'652'059});
  // The step is two average Gregorian years and 7 ms, so the time of day shifts as well and the
  // loop takes only some thousands of rounds from the last moment of 9999 down to year 1.
  for (int64_t moment = last; moment >= kMillisecondsPerDay; moment -= 63'113'904'007) {
    const TDateTime value = TimeStampToDateTime(MSecsToTimeStamp(moment));
    ASSERT_EQ(TimeStampToMSecs(DateTimeToTimeStamp(value)), moment);
    ASSERT_EQ(SQLTimeStampToDateTime(DateTimeToSQLTimeStamp(value)), value);
  }
}

TEST(DateTime, RoundingCarriesIntoTheNextDay) {
  // The value is less than a tenth of a millisecond short of midnight. Rounding has to raise the
  // day too, or the hour would become 24. Below zero the next day is the one nearer to zero, so
  // -2.999... becomes day -1.
  EXPECT_EQ(DateTimeToSQLTimeStamp(43'830.999'999'999), (TSQLTimeStamp{2020, 1, 1}));
  EXPECT_EQ(DateTimeToSQLTimeStamp(-2.999'999'999), (TSQLTimeStamp{1899, 12, 29}));
}

TEST(DateTime, ArithmeticCrossesDayZero) {
  constexpr int kHour = 3'600'000;
  // Six hours later the value is smaller, because the fraction below day zero grows away from it:
  // -1.25 becomes -1.5.
  EXPECT_EQ(AddMilliseconds(-1.25, 6 * kHour), -1.5);
  EXPECT_EQ(AddMilliseconds(-1.75, 12 * kHour), 0.25);
  EXPECT_EQ(AddMilliseconds(0, -6 * kHour), -1.75);
  // Takes the day from the first value and the time from the second.
  EXPECT_EQ(ComposeDateTime(-3.5, 10.25), -3.25);
  // Thirty hours carry one day, from day -2 to six o'clock on day -1.
  EXPECT_EQ(TimeStampToDateTime({30 * kHour, kDateDelta - 2}), -1.25);
}

TEST(DateTime, JulianDaysAndUnixSecondsCountEvenly) {
  // Julian days begin at noon, so a half is midnight.
  EXPECT_EQ(JulianDateToDateTime(2'458'814.5), 43'796);
  EXPECT_EQ(JulianDateToDateTime(2'415'017.75), -1.25);
  EXPECT_EQ(UnixToDateTime(1'574'812'800), 43'796);
  EXPECT_EQ(UnixToDateTime(-2'209'161'600 - 18 * 3600), -1.25);
}

TEST(DateTime, ImpossiblePartsAreRefused) {
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29));
  EXPECT_FALSE(TryEncodeDate(2019, 13, 1));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1));
  EXPECT_FALSE(TryEncodeDate(10'000, 1, 1));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0));
  EXPECT_FALSE(TryEncodeTime(0, -1, 0, 0));
  EXPECT_THROW(SQLTimeStampToDateTime({2019, 1, 1, 0, 0, 0, UINT32_MAX}), EConvertError);
  EXPECT_EQ(FailureOf<EConvertError>([] {
              SQLTimeStampToDateTime({2019, 2, 29});
            }),
            u"'2019-2-29 0:0:0.0' is not a valid date and time");
  // The message names the day before the milliseconds, the reverse of their order in the braces.
  EXPECT_EQ(FailureOf<EConvertError>([] { TimeStampToDateTime({-1, 5}); }), u"'5.-1' is not a valid timestamp");
  EXPECT_THROW(TimeStampToDateTime({INT32_MAX, INT32_MAX}), EConvertError);
}

TEST(DateTime, MomentsOutsideTheCalendarAreRefused) {
  for (const double value : {-693'594.0, 1e10, -1e300, HUGE_VAL, std::nan("")}) {
    EXPECT_THROW(DateTimeToTimeStamp(value), EConvertError) << value;
    EXPECT_THROW(JulianDateToDateTime(value), EConvertError) << value;
  }
  // The value itself is below the end of the calendar, but rounding would carry it into the year
  // 10000.
  EXPECT_THROW(DateTimeToTimeStamp(2'958'465.999'999'999), EConvertError);
  // Counts this large must be refused, not left to overflow on the way.
  for (const int64_t count : {INT64_MIN, INT64_MAX}) {
    EXPECT_THROW(MSecsToTimeStamp(count), EConvertError);
    EXPECT_THROW(AddMilliseconds(0, count), EConvertError);
    EXPECT_THROW(UnixToDateTime(count), EConvertError);
  }
}

}  // namespace
}  // namespace quillon
