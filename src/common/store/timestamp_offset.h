#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/date_time_text.h"
#include "platform/format_settings.h"
#include "platform/variant.h"

namespace quillon {

// A local time with its distance from UTC, laid out as the host has it. All zeros is the empty value.
struct TSQLTimeStampOffsetRec {
  int16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint32_t Fractions = 0;    // milliseconds, unless a text was read with another count of digits
  int16_t TimeZoneHour = 0;  // carries the sign; a zone with the hour 0 lies west of UTC
  int16_t TimeZoneMinute = 0;

  TSQLTimeStamp LocalTime() const { return {Year, Month, Day, Hour, Minute, Second, Fractions}; }

  // Field by field; CompareTimeStampOffsets() compares the instants.
  bool operator==(const TSQLTimeStampOffsetRec&) const = default;
};
static_assert(sizeof(TSQLTimeStampOffsetRec) == 20);

// -1, 0 or 1.
int CompareSQLTimeStamps(const TSQLTimeStamp& a, const TSQLTimeStamp& b);
int CompareTimeStampOffsets(const TSQLTimeStampOffsetRec& a, const TSQLTimeStampOffsetRec& b);

TSQLTimeStamp TimeStampOffsetToUTC(const TSQLTimeStampOffsetRec& value);
TSQLTimeStampOffsetRec DateTimeToTimeStampOffset(TDateTime value);

bool IsValidTimeStampOffset(const TSQLTimeStampOffsetRec& value);

// Raises EConvertError for an impossible value. It accepts an empty date, and zones as far west as -14:00.
void CheckTimeStampOffset(const TSQLTimeStampOffsetRec& value);

// Read a moment as `settings` write it, then an optional zone such as "-05:30". The fraction of the second is padded or
// cut to `digits` digits, so 3 gives milliseconds. The second form raises EConvertError.
std::optional<TSQLTimeStampOffsetRec> TryTextToTimeStampOffset(
    std::u16string_view text, int digits, const TFormatSettings& settings = LocaleFormatSettings());
TSQLTimeStampOffsetRec TextToTimeStampOffset(std::u16string_view text, int digits,
                                             const TFormatSettings& settings = LocaleFormatSettings());

// The number that the digits after the seconds form when padded with zeros to `digits`; 0 when there are none. Digits
// past the ninth are dropped.
uint32_t ParseTimeFractions(std::u16string_view text, const TFormatSettings& settings, int digits);

inline std::u16string FormatDateTimeText(std::u16string_view pattern, const TSQLTimeStamp& stamp,
                                         const TFormatSettings& settings) {
  return FormatDateTime(pattern, stamp, settings);
}

// The payload of the Variants that hold such a value. Construction raises EConvertError for an impossible one.
class TSQLTimeStampOffsetData final : public TCustomVariantData {
 public:
  explicit TSQLTimeStampOffsetData(const TSQLTimeStampOffsetRec& value);
  explicit TSQLTimeStampOffsetData(std::u16string_view text);

  const TSQLTimeStampOffsetRec& Value() const { return value_; }

 private:
  TSQLTimeStampOffsetRec value_;
};

// The kind of those Variants. They compare by instant.
class TSQLTimeStampOffsetVariantType final : public TCustomVariantType {
 public:
  static const TSQLTimeStampOffsetVariantType& Instance();

  std::weak_ordering Compare(const TCustomVariantData& a, const TCustomVariantData& b) const override;

 private:
  TSQLTimeStampOffsetVariantType() = default;
};

Variant TimeStampOffsetToVariant(const TSQLTimeStampOffsetRec& value);

// Also takes a text, a date or a double; Empty and Null give the empty value. Other kinds raise EVariantError.
TSQLTimeStampOffsetRec VariantToTimeStampOffset(const Variant& value);

}  // namespace quillon
