// Reading a timestamp with its zone from text.

#include <algorithm>

#include "common/store/timestamp_offset.h"
#include "platform/exceptions.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr size_t kNotFound = std::u16string_view::npos;
constexpr std::u16string_view kDigits = u"0123456789";
constexpr int kMostFractionDigits = 9;

struct Zone {
  int Hour = 0;
  int Minute = 0;
};

// The fraction of the second, and the text around it.
struct Fraction {
  std::u16string_view Before;
  std::u16string_view Digits;
  std::u16string_view After;
};

// The number that the first `count` digits form, missing ones being zeros.
uint32_t NumberOf(std::u16string_view digits, size_t count) {
  uint32_t number = 0;
  for (size_t i = 0; i < count; ++i) number = number * 10 + (i < digits.size() ? digits[i] - u'0' : 0);
  return number;
}

size_t EndOfDigits(std::u16string_view text, size_t position) {
  while (position < text.size() && IsDigit(text[position])) ++position;
  return position;
}

// "h", "hh", "hmm", "hhmm", or hours and minutes with a separator.
std::optional<Zone> ReadZone(std::u16string_view text, char16_t separator) {
  size_t hour_digits = EndOfDigits(text, 0);
  std::u16string_view minutes = text.substr(hour_digits);
  if (minutes.starts_with(separator) || minutes.starts_with(u':')) {
    minutes.remove_prefix(1);
  } else if (minutes.empty() && hour_digits > 2) {
    hour_digits -= 2;
    minutes = text.substr(hour_digits);
  }
  if (hour_digits == 0 || hour_digits > 2 || minutes.size() > 2 || EndOfDigits(minutes, 0) != minutes.size()) {
    return std::nullopt;
  }
  return Zone{static_cast<int>(NumberOf(text, hour_digits)), static_cast<int>(NumberOf(minutes, minutes.size()))};
}

// Whether `text` has a separator that can only belong to a time. A colon does, whatever the settings say.
bool HasTime(std::u16string_view text, char16_t separator) {
  return text.find(u':') != kNotFound || (separator != u'-' && text.find(separator, text.find(u' ')) != kNotFound);
}

// Where the zone begins, or kNotFound. It may touch the time, and after a time it needs no sign.
size_t FindZone(std::u16string_view text, char16_t separator) {
  if (const size_t plus = text.rfind(u'+'); plus != kNotFound) return plus;
  const size_t last_word = text.rfind(u' ') + 1;
  const size_t minus = text.find(u'-', last_word == 0 ? text.find(u':') : last_word);
  if (minus != kNotFound && (minus == last_word || HasTime(text.substr(0, minus), separator))) return minus;
  const bool is_bare_zone =
      HasTime(text.substr(0, last_word), separator) && ReadZone(text.substr(last_word), separator);
  return is_bare_zone ? last_word : kNotFound;
}

// Takes the zone, if there is one, off the end of `text`. Answers nothing for one that cannot be read.
std::optional<Zone> CutZone(std::u16string_view& text, char16_t separator) {
  const size_t start = FindZone(text, separator);
  if (start == kNotFound) return Zone();
  auto zone = ReadZone(text.substr(IsDigit(text[start]) ? start : start + 1), separator);
  if (zone && text[start] == u'-') zone->Hour = -zone->Hour;
  text = Trim(text.substr(0, start));
  return zone;
}

// The position after the ":nn:ss" that begins at `position`, or kNotFound.
size_t EndOfSeconds(std::u16string_view text, size_t position, char16_t separator) {
  for (int part = 0; part < 2; ++part) {
    if (position + 1 >= text.size() || text[position] != separator || !IsDigit(text[position + 1])) return kNotFound;
    position = EndOfDigits(text, position + 1);
  }
  return position;
}

// The fraction is appended to whatever the time format wrote, so "PM" or a format's own ".000" may come before it.
Fraction FindFraction(std::u16string_view text, const TFormatSettings& settings) {
  const char16_t separator = text.find(u':') != kNotFound ? u':' : settings.TimeSeparator;
  for (size_t position = 0; position < text.size(); ++position) {
    size_t end = EndOfSeconds(text, position, separator);
    Fraction fraction;
    for (size_t digit; (digit = text.find_first_of(kDigits, end)) != kNotFound;) {
      if (text[digit - 1] != settings.DecimalSeparator && text[digit - 1] != u'.') break;
      if (fraction.Digits.empty()) fraction.Before = text.substr(0, digit - 1);
      end = EndOfDigits(text, digit);
      fraction.Digits = text.substr(digit, end - digit);
      fraction.After = text.substr(end);
    }
    if (!fraction.Digits.empty()) return fraction;
  }
  return {text, {}, {}};
}

// What else follows the time may be a zone that is not understood, and to ignore it would give another instant.
bool HasKnownEnding(std::u16string_view text, const TFormatSettings& settings) {
  const std::u16string_view ending = Trim(text.substr(text.find_last_of(kDigits) + 1));
  const std::u16string_view known[] = {
      u"", u"Z", u"A", u"AM", u"P", u"PM", settings.TimeAMString, settings.TimePMString};
  return std::ranges::any_of(known, [ending](std::u16string_view word) { return SameText(ending, word); });
}

std::optional<TDateTime> ReadWholeSeconds(const Fraction& fraction, const TFormatSettings& settings) {
  if (fraction.After.empty()) return TryStrToDateTime(fraction.Before, settings);
  return TryStrToDateTime(Concat(fraction.Before, fraction.After), settings);
}

}  // namespace

std::optional<TSQLTimeStampOffsetRec> TryTextToTimeStampOffset(std::u16string_view text, int digits,
                                                               const TFormatSettings& settings) {
  text = Trim(text);
  const auto zone = CutZone(text, settings.TimeSeparator);
  const Fraction fraction = FindFraction(text, settings);
  const auto moment = ReadWholeSeconds(fraction, settings);
  if (!zone || !moment || !HasKnownEnding(text, settings)) return std::nullopt;

  TSQLTimeStampOffsetRec value = DateTimeToTimeStampOffset(*moment);
  value.Fractions = NumberOf(fraction.Digits, std::clamp(digits, 0, kMostFractionDigits));
  value.TimeZoneHour = static_cast<int16_t>(zone->Hour);
  value.TimeZoneMinute = static_cast<int16_t>(zone->Minute);
  if (!IsValidTimeStampOffset(value)) return std::nullopt;
  return value;
}

TSQLTimeStampOffsetRec TextToTimeStampOffset(std::u16string_view text, int digits, const TFormatSettings& settings) {
  const auto value = TryTextToTimeStampOffset(text, digits, settings);
  if (!value) throw EConvertError(u"Could not parse SQL TimeStamp string");
  return *value;
}

uint32_t ParseTimeFractions(std::u16string_view text, const TFormatSettings& settings, int digits) {
  text = Trim(text);
  CutZone(text, settings.TimeSeparator);
  const Fraction fraction = FindFraction(text, settings);
  if (!ReadWholeSeconds(fraction, settings)) return 0;
  const size_t count = std::max<size_t>(fraction.Digits.size(), std::max(digits, 0));
  return NumberOf(fraction.Digits, std::min<size_t>(count, kMostFractionDigits));
}

}  // namespace quillon
