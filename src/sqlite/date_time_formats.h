#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/store/timestamp_offset.h"
#include "platform/date_time.h"
#include "platform/format_settings.h"

namespace quillon {

// How moments are written into a database and read from it. The user's locale has no part in this, so that a file means
// the same on every machine.
class DateTimeFormats {
 public:
  // The first of - . / : \ in a format is its separator. An empty format is "yyyy-mm-dd" or "hh:nn:ss".
  explicit DateTimeFormats(std::u16string_view date_format = {}, std::u16string_view time_format = {});

  // Whether both formats are those of an empty one, for which the two "plain" functions below are a quicker way.
  bool ArePlain() const { return are_plain_; }

  // Whether TextToDateTime() reads the texts of DateText() back as the same dates, and those of TimeText() as the same
  // hours and minutes. A year of two digits counts as one of the current century.
  bool ReadsBackDates(bool numeric_dates) const;
  bool ReadsBackTimes(bool numeric_dates) const;

  std::u16string DateText(TDateTime value) const;
  std::u16string TimeText(TDateTime value) const;
  std::u16string DateTimeText(TDateTime value) const;

  // These two add the fraction of the second, and the zone, unless they are 0.
  std::u16string TimeStampText(const TSQLTimeStamp& value) const;
  std::u16string TimeStampOffsetText(const TSQLTimeStampOffsetRec& value) const;

  // A text with two separators or more that is no moment gives 0. Any other must be a moment or a number, or raises
  // EConvertError.
  TDateTime TextToDateTime(std::u16string_view text, bool numeric_dates) const;
  TSQLTimeStampOffsetRec ReadTimeStampOffset(std::u16string_view text) const;

 private:
  bool IsSeparator(char16_t c) const;

  TFormatSettings settings_;
  std::u16string date_time_format_;
  bool are_plain_;
};

inline constexpr size_t kPlainDateLength = 10;

// Reads a valid "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss", and nothing else.
std::optional<TDateTime> PlainTextToDateTime(std::string_view text);

// Makes `text` "yyyy-mm-dd hh:nn:ss".
void WritePlainDateTime(TDateTime value, std::string& text);

// With numeric dates, a real is a Julian day and an integer a Unix time. Without, both are the TDateTime itself.
TDateTime NumberToDateTime(double value, bool numeric_dates);
TDateTime NumberToDateTime(int64_t value, bool numeric_dates);

}  // namespace quillon
