/*
 * Converts between four forms of a moment: a floating-point day count, a day number with
 * milliseconds, separate calendar fields, and Julian or Unix time. Most paths go through
 * TTimeStamp or a count of milliseconds, so rounding and range checks happen in whole numbers. Day
 * numbers start with 1 at 0001-01-01, and kDateDelta is the day number at which a TDateTime is 0.
 * In a negative TDateTime the fraction still counts forward from midnight, so -1.25 is 6:00 on day
 * -1. Failures raise EConvertError, except in the Try functions, which answer nothing.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cmath>

#include "platform/convert_error.h"
#include "platform/numbers.h"

namespace quillon {
namespace {

namespace chrono = std::chrono;

constexpr int kLastYear = 9999;
constexpr int32_t kLastDay = 3'652'059;     // the day number of 9999-12-31
constexpr int32_t kUnixEpochDay = 719'163;  // that of 1970-01-01
// Julian days begin at noon, hence the half.
constexpr double kJulianDateOfDayZero = 1'721'424.5;
constexpr int32_t kMillisecondsPerHour = 3'600'000;
constexpr int32_t kMillisecondsPerMinute = 60'000;

// Beyond these no sum can be a valid moment, and within them no sum overflows.
constexpr int64_t kMillisecondsLimit = int64_t{kLastDay + 1} * kMillisecondsPerDay;
constexpr int64_t kSecondsLimit = kMillisecondsLimit / 1000;

// Takes 64 bits so that a day number can be checked before it is narrowed.
bool IsValidDay(int64_t day_number) { return day_number >= 1 && day_number <= kLastDay; }

[[noreturn]] void FailOutOfRange() { throw EConvertError(u"The date is outside the years 1 to 9999"); }

TDateTime MSecsToDateTime(int64_t milliseconds) { return TimeStampToDateTime(MSecsToTimeStamp(milliseconds)); }

[[noreturn]] void FailInvalid(const TSQLTimeStamp& stamp) {
  FailNotValid(
      Concat(IntToStr(stamp.Year), u"-", IntToStr(stamp.Month), u"-", IntToStr(stamp.Day), u" ", IntToStr(stamp.Hour),
             u":", IntToStr(stamp.Minute), u":", IntToStr(stamp.Second), u".", IntToStr(stamp.Fractions)),
      u"date and time");
}

}  // namespace

int DaysInMonth(int year, int month) {
  constexpr uint8_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // 2000 has a leap day, 1900 has none.
  const bool has_leap_day = month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return kLengths[month - 1] + has_leap_day;
}

// Day 1 was a Monday.
int DayOfWeek(TDateTime value) { return DateTimeToTimeStamp(value).Date % 7; }

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) {
  // DaysInMonth answers 0 for an impossible month, so no day passes then and the month needs no
  // check of its own.
  if (year < 1 || year > kLastYear || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  const chrono::sys_days date = chrono::year(year) / month / day;
  return static_cast<TDateTime>(date.time_since_epoch().count() + kUnixEpochDay - kDateDelta);
}

std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int millisecond) {
  const auto below = [](int value, int limit) { return value >= 0 && value < limit; };
  // A leap second, 60, is refused, and so is 24:00.
  if (!below(hour, 24) || !below(minute, 60) || !below(second, 60) || !below(millisecond, 1000)) return std::nullopt;
  const double total = hour * kMillisecondsPerHour + minute * kMillisecondsPerMinute + second * 1000 + millisecond;
  return total / kMillisecondsPerDay;
}

// Takes the day from one value and the time of day from the other. The fraction moves away from
// zero: day -2 with time 0.25 gives -2.25, not -1.75.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  const double days = std::trunc(date);
  const double fraction = std::fabs(time - std::trunc(time));
  return days < 0 ? days - fraction : days + fraction;
}

TDateTime AddMilliseconds(TDateTime value, int64_t milliseconds) {
  if (milliseconds < -kMillisecondsLimit || milliseconds > kMillisecondsLimit) FailOutOfRange();
  // The value is rounded to whole milliseconds first. A sum outside the valid days is refused by
  // MSecsToTimeStamp.
  return MSecsToDateTime(TimeStampToMSecs(DateTimeToTimeStamp(value)) + milliseconds);
}

TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  // Must come before the cast, which is undefined for NaN or for a number that does not fit. The
  // exact check of the day follows below.
  if (std::isnan(value) || std::fabs(value) > kLastDay) FailOutOfRange();
  const auto days = static_cast<int32_t>(value);
  TTimeStamp stamp{.Time = static_cast<int32_t>(RoundToInt64(std::fabs(value - days) * kMillisecondsPerDay)),
                   .Date = days + kDateDelta};
  // Rounding can reach a full day: 0.9999999999 gives 86400000 milliseconds, which becomes
  // midnight of the next day.
  if (stamp.Time == kMillisecondsPerDay) stamp = {.Time = 0, .Date = stamp.Date + 1};
  if (!IsValidDay(stamp.Date)) FailOutOfRange();
  return stamp;
}

TDateTime TimeStampToDateTime(TTimeStamp stamp) {
  // A time of a day or more is carried over: 90000000 milliseconds add one day and leave 1:00. The
  // sum is made in 64 bits so that it cannot overflow.
  const int64_t day_number = int64_t{stamp.Date} + stamp.Time / kMillisecondsPerDay;
  if (stamp.Time < 0 || stamp.Date < 1 || day_number > kLastDay) {
    FailNotValid(Concat(IntToStr(stamp.Date), u".", IntToStr(stamp.Time)), u"timestamp");
  }
  const auto days = static_cast<double>(day_number - kDateDelta);
  const double fraction = static_cast<double>(stamp.Time % kMillisecondsPerDay) / kMillisecondsPerDay;
  return days < 0 ? days - fraction : days + fraction;
}

int64_t TimeStampToMSecs(TTimeStamp stamp) { return int64_t{stamp.Date} * kMillisecondsPerDay + stamp.Time; }

TTimeStamp MSecsToTimeStamp(int64_t milliseconds) {
  const int64_t day_number = milliseconds / kMillisecondsPerDay;
  const auto time = static_cast<int32_t>(milliseconds % kMillisecondsPerDay);
  // Division truncates toward zero, so a negative count gives day 0 or less and is refused here,
  // before the negative remainder can be used.
  if (!IsValidDay(day_number)) FailNotValid(Concat(IntToStr(day_number), u".", IntToStr(time)), u"timestamp");
  return {.Time = time, .Date = static_cast<int32_t>(day_number)};
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value) {
  // The fields are taken from the rounded stamp, so a time that rounds up to midnight changes the
  // date too. A time of 45296789 splits into 12:34:56.789.
  const TTimeStamp stamp = DateTimeToTimeStamp(value);
  const chrono::year_month_day date = chrono::sys_days(chrono::days(stamp.Date - kUnixEpochDay));
  return {.Year = static_cast<int16_t>(int{date.year()}),
          .Month = static_cast<uint16_t>(unsigned{date.month()}),
          .Day = static_cast<uint16_t>(unsigned{date.day()}),
          .Hour = static_cast<uint16_t>(stamp.Time / kMillisecondsPerHour),
          .Minute = static_cast<uint16_t>(stamp.Time / kMillisecondsPerMinute % 60),
          .Second = static_cast<uint16_t>(stamp.Time / 1000 % 60),
          .Fractions = static_cast<uint32_t>(stamp.Time % 1000)};
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& stamp) {
  const bool has_date = stamp.Year != 0 || stamp.Month != 0 || stamp.Day != 0;
  // With all three date fields zero this is a time alone, placed on day 0. A partly filled date is
  // still checked and fails.
  const auto date = has_date ? TryEncodeDate(stamp.Year, stamp.Month, stamp.Day) : 0.0;
  // Fractions are milliseconds. A value too large for int turns negative in the cast, and
  // TryEncodeTime refuses it.
  const auto time = TryEncodeTime(stamp.Hour, stamp.Minute, stamp.Second, static_cast<int>(stamp.Fractions));
  if (!date || !time) FailInvalid(stamp);
  return ComposeDateTime(*date, *time);
}

TDateTime JulianDateToDateTime(double julian_date) {
  // 2440587.5 lies 719163 days after day zero, which is 1970-01-01.
  const auto milliseconds = TryRoundToInt64((julian_date - kJulianDateOfDayZero) * kMillisecondsPerDay);
  if (!milliseconds || !IsValidDay(*milliseconds / kMillisecondsPerDay)) FailOutOfRange();
  return MSecsToDateTime(*milliseconds);
}

TDateTime UnixToDateTime(int64_t seconds) {
  // Checked before the multiplication by 1000, which could overflow otherwise.
  if (seconds < -kSecondsLimit || seconds > kSecondsLimit) FailOutOfRange();
  return AddMilliseconds(kUnixEpochDay - kDateDelta, seconds * 1000);
}

}  // namespace quillon
