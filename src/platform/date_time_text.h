#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/format_settings.h"

namespace quillon {

// Writes a moment by a pattern; an empty pattern is "c". A token is a run of one letter in either case:
//
//   y yy / yyy..   year, 2 / 4 digits          h hh    hour (12-hour clock beside an AM/PM form)
//   m mm           month; minutes after h      n nn    minutes
//   mmm / mmmm..   short / long month name     s ss    seconds
//   d dd           day                         z..     fractions, padded and cut to the length of the token
//   ddd / dddd     short / long day name       AM/PM A/P AMPM   the half of the day
//   ddddd / dddddd short / long date format    t / tt  short / long time format
//   aaa / aaaa     short / long day name       e g     the system calendar's era year and era name
//   c              short date, then the long time unless it is midnight
//
// '/' and ':' write the settings' separators, quoted text is written without its quotes, the rest as it stands.
std::u16string FormatDateTime(std::u16string_view pattern, const TSQLTimeStamp& stamp, const TFormatSettings& settings);
std::u16string FormatDateTime(std::u16string_view pattern, TDateTime value, const TFormatSettings& settings);

// Reads a date, a time, or a date followed by a time, and ignores whatever follows the time. The short date format
// gives the order of year, month and day; a year of two digits is the one nearest to today. Does not allocate.
std::optional<TDateTime> TryStrToDateTime(std::u16string_view text, const TFormatSettings& settings);

// These raise EConvertError for a text that they cannot read.
TDateTime StrToDateTime(std::u16string_view text, const TFormatSettings& settings);
TDateTime StrToTime(std::u16string_view text, const TFormatSettings& settings);

}  // namespace quillon
