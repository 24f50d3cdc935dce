/*
 * Converts, checks and compares timestamps that carry their distance from UTC, and wraps them as
 * custom Variants. Comparison takes both values to UTC and then compares plain timestamps, and the
 * Variant kind orders its payloads the same way. A payload is checked or parsed in its
 * constructor, so an impossible value raises before a Variant is made. The zone test for parsed
 * text is stricter to the west than the one in CheckTimeStampOffset.
 */
#include "common/store/timestamp_offset.h"

#include <cstdlib>
#include <memory>

#include "platform/exceptions.h"
#include "platform/lasting.h"

namespace quillon {
namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kMillisecondDigits = 3;
constexpr int kWesternmostHour = -12;
constexpr int kEasternmostHour = 14;

// The two steps go by the calendar, not by TDateTime, because UTC may lie a day outside the range of that.
void StepToPreviousDay(TSQLTimeStamp& stamp) {
  if (stamp.Day > 1) {
    --stamp.Day;
    return;
  }
  if (stamp.Month > 1) {
    --stamp.Month;
  } else {
    stamp.Month = 12;
    --stamp.Year;
  }
  // Month and year have already moved, so 1 March of a leap year gives 29 February.
  stamp.Day = static_cast<uint16_t>(DaysInMonth(stamp.Year, stamp.Month));
}

void StepToNextDay(TSQLTimeStamp& stamp) {
  if (++stamp.Day <= DaysInMonth(stamp.Year, stamp.Month)) return;
  stamp.Day = 1;
  if (++stamp.Month <= 12) return;
  stamp.Month = 1;
  ++stamp.Year;
}

bool IsWithinCalendar(const TSQLTimeStampOffsetRec& value) {
  // Tests the upper bounds only. The month goes first, so that DaysInMonth is not asked about one
  // past 12.
  return value.Month <= 12 && value.Day <= DaysInMonth(value.Year, value.Month);
}

bool IsWithinClock(const TSQLTimeStampOffsetRec& value) {
  return value.Hour <= 23 && value.Minute <= 59 && value.Second <= 59;
}

bool IsPossibleZone(int hour, int minute) {
  // The last hour to the east allows no minutes: 14:00 passes, 14:01 does not.
  return hour >= kWesternmostHour && hour <= kEasternmostHour && minute <= (hour == kEasternmostHour ? 0 : 59);
}

const TSQLTimeStampOffsetRec& ValueOf(const TCustomVariantData& data) {
  return static_cast<const TSQLTimeStampOffsetData&>(data).Value();
}

}  // namespace

int CompareSQLTimeStamps(const TSQLTimeStamp& a, const TSQLTimeStamp& b) { return (a > b) - (a < b); }

// 12:00 at +02:00 and 10:00 at +00:00 give 0 here, although operator== tells them apart.
int CompareTimeStampOffsets(const TSQLTimeStampOffsetRec& a, const TSQLTimeStampOffsetRec& b) {
  return CompareSQLTimeStamps(TimeStampOffsetToUTC(a), TimeStampOffsetToUTC(b));
}

TSQLTimeStamp TimeStampOffsetToUTC(const TSQLTimeStampOffsetRec& value) {
  TSQLTimeStamp utc = value.LocalTime();
  const int zone_minutes = std::abs(value.TimeZoneMinute);
  // The minutes take their sign from the hour, whatever their own: -5 and 30 give -330.
  const int ahead = value.TimeZoneHour * 60 + (value.TimeZoneHour > 0 ? zone_minutes : -zone_minutes);
  if (ahead == 0) return utc;

  // For 01:30 at +05:30 this is 90 - 330 = -240; one step back a day makes it 1200, which is 20:00
  // of the day before.
  int minutes = value.Hour * 60 + value.Minute - ahead;
  for (; minutes < 0; minutes += kMinutesPerDay) StepToPreviousDay(utc);
  for (; minutes >= kMinutesPerDay; minutes -= kMinutesPerDay) StepToNextDay(utc);
  utc.Hour = static_cast<uint16_t>(minutes / 60);
  utc.Minute = static_cast<uint16_t>(minutes % 60);
  return utc;
}

TSQLTimeStampOffsetRec DateTimeToTimeStampOffset(TDateTime value) {
  const TSQLTimeStamp stamp = DateTimeToSQLTimeStamp(value);
  // The zone fields stay 0, so the value counts as UTC.
  return {stamp.Year, stamp.Month, stamp.Day, stamp.Hour, stamp.Minute, stamp.Second, stamp.Fractions};
}

bool IsValidTimeStampOffset(const TSQLTimeStampOffsetRec& value) {
  return IsWithinCalendar(value) && IsWithinClock(value) && IsPossibleZone(value.TimeZoneHour, value.TimeZoneMinute);
}

void CheckTimeStampOffset(const TSQLTimeStampOffsetRec& value) {
  // All three parts must be 0 to count as empty; a year with month 0 is neither empty nor an
  // existing date, and raises.
  const bool date_is_empty = value.Year == 0 && value.Month == 0 && value.Day == 0;
  const bool date_exists = value.Year > 0 && value.Month > 0 && value.Day > 0 && IsWithinCalendar(value);
  // The zone goes in without its sign, so the eastern limit holds on both sides.
  if (!(date_is_empty || date_exists) || !IsWithinClock(value) ||
      !IsPossibleZone(std::abs(value.TimeZoneHour), std::abs(value.TimeZoneMinute))) {
    throw EConvertError(u"Invalid SQL date/time values");
  }
}

TSQLTimeStampOffsetData::TSQLTimeStampOffsetData(const TSQLTimeStampOffsetRec& value) : value_(value) {
  CheckTimeStampOffset(value);
}

// Needs no call of CheckTimeStampOffset, since the reading itself raises for an impossible value.
TSQLTimeStampOffsetData::TSQLTimeStampOffsetData(std::u16string_view text)
    : value_(TextToTimeStampOffset(text, kMillisecondDigits)) {}

const TSQLTimeStampOffsetVariantType& TSQLTimeStampOffsetVariantType::Instance() {
  static const Lasting instance{TSQLTimeStampOffsetVariantType()};
  return instance.Value;
}

std::weak_ordering TSQLTimeStampOffsetVariantType::Compare(const TCustomVariantData& a,
                                                           const TCustomVariantData& b) const {
  return CompareTimeStampOffsets(ValueOf(a), ValueOf(b)) <=> 0;
}

Variant TimeStampOffsetToVariant(const TSQLTimeStampOffsetRec& value) {
  return Variant::Custom(TSQLTimeStampOffsetVariantType::Instance(), std::make_shared<TSQLTimeStampOffsetData>(value));
}

TSQLTimeStampOffsetRec VariantToTimeStampOffset(const Variant& value) {
  if (const auto* data = value.CustomData(TSQLTimeStampOffsetVariantType::Instance())) return ValueOf(*data);
  if (!value.HasValue()) return {};
  // The text is read by the locale's format settings, the default of that function.
  if (value.IsText()) return TextToTimeStampOffset(value.ToText(), kMillisecondDigits);
  if (value.Type() == varDouble || value.Type() == varDate) return DateTimeToTimeStampOffset(value.ToDateTime());
  throw EVariantError(u"Invalid variant type conversion");
}

}  // namespace quillon
