#pragma once

#include <compare>
#include <cstdint>
#include <optional>

// Moments in the proleptic Gregorian calendar, years 1 to 9999, to the millisecond.
// A conversion whose argument or result lies outside that range, or is not a number, raises EConvertError.
namespace quillon {

// The whole part counts days from 1899-12-30. The fraction is the time of day also when the whole part is negative:
// -1.25 is 1899-12-29 06:00. Such values can therefore not simply be added; use the functions below.
using TDateTime = double;

inline constexpr int32_t kDateDelta = 693594;  // the day number of 1899-12-30
inline constexpr int32_t kMillisecondsPerDay = 86'400'000;

struct TTimeStamp {
  int32_t Time = 0;  // milliseconds since midnight
  int32_t Date = 0;  // the day number: 0001-01-01 is day 1
};

// Laid out as the host has it.
struct TSQLTimeStamp {
  int16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint32_t Fractions = 0;  // milliseconds

  auto operator<=>(const TSQLTimeStamp&) const = default;
};
static_assert(sizeof(TSQLTimeStamp) == 16);

// 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);

// 0 for Sunday to 6 for Saturday.
int DayOfWeek(TDateTime value);

std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int millisecond);
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
TDateTime AddMilliseconds(TDateTime value, int64_t milliseconds);

TTimeStamp DateTimeToTimeStamp(TDateTime value);
// A time of a day or more runs on into the following days.
// The failure reads "'<day number>.<milliseconds>' is not a valid timestamp".
TDateTime TimeStampToDateTime(TTimeStamp stamp);

// The day number times the length of a day, plus the time.
int64_t TimeStampToMSecs(TTimeStamp stamp);
TTimeStamp MSecsToTimeStamp(int64_t milliseconds);

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value);
// A timestamp whose year, month and day are all 0 is a time of day on 1899-12-30.
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& stamp);

TDateTime JulianDateToDateTime(double julian_date);
TDateTime UnixToDateTime(int64_t seconds);

}  // namespace quillon
