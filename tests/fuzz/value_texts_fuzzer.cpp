// Dates and decimal numbers as text. Whatever is read can be written, and reads back as the same value.

#include "common/qx_functions.h"
#include "common/store/timestamp_offset.h"
#include "fuzz/fuzz.h"
#include "platform/bcd.h"
#include "platform/numbers.h"
#include "platform/variant.h"
#include "sqlite/date_time_formats.h"

namespace quillon {
namespace {

// Besides its sound use, this list keeps a two-digit year out: a format that drops part of the
// date could not pass the check on what it writes.
constexpr std::u16string_view kDateFormats[] = {u"", u"dd.mm.yyyy", u"m/d/yyyy", u"yyyy\\mm\\dd"};
constexpr std::u16string_view kTimeFormats[] = {u"", u"hh.nn.ss", u"h:n:s", u"hh:nn:ss.zzz", u"h:nn:ss AM/PM"};

// Compares time stamps, not the real numbers behind them, so a last-bit difference in a TDateTime
// does not count as long as the fields agree. A moment that has no time stamp ends the check
// without failing it.
void CheckRoundTrip(const DateTimeFormats& formats, TDateTime moment) {
  TSQLTimeStamp stamp;
  if (!Accepts([&] { stamp = DateTimeToSQLTimeStamp(moment); })) return;
  TSQLTimeStamp read = DateTimeToSQLTimeStamp(formats.TextToDateTime(formats.DateTimeText(moment), false));
  // A nonzero fraction that was read is still compared. With hh:nn:ss.zzz a wrong millisecond is
  // therefore found, unless it reads as zero.
  if (read.Fractions == 0) read.Fractions = stamp.Fractions;  // most formats write none
  Require(read == stamp, "a moment reads back");
  // No allowance for fractions here: the text of a time stamp has to carry them itself.
  Require(formats.ReadTimeStampOffset(formats.TimeStampText(stamp)).LocalTime() == stamp, "a time stamp reads back");
}

void CheckRoundTrip(const DateTimeFormats& formats, const TSQLTimeStampOffsetRec& value) {
  Require(formats.ReadTimeStampOffset(formats.TimeStampOffsetText(value)) == value, "a moment with a zone reads back");
}

void CheckRoundTrip(const TBcdValue& value) {
  const char16_t separator = LocaleFormatSettings().DecimalSeparator;
  const std::u16string text = BcdToStr(value, separator);
  Require(CompareBcd(StrToBcd(text, separator), value) == 0, "a BCD value reads back");
  Require(BcdToDouble(value) == StrToFloat(text, separator), "a BCD value and its text are the same real");
  // Applies just to a text that is a whole number within 64 bits. For others there is no integer
  // to compare.
  if (const auto integer = TryStrToInt64(text)) Require(CompareBcd(IntToBcd(*integer), value) == 0, "and integer");
}

// The quick way may decline a text, and that is no failure. What it does take has to agree with
// the default formats, in reading and in writing.
void CheckPlainShortcuts(std::u16string_view text) {
  const auto moment = PlainTextToDateTime(WideToUtf8(text));
  if (!moment) return;
  const DateTimeFormats plain;
  Require(*moment == plain.TextToDateTime(text, false), "the quick way reads the same moment");
  std::string written;
  WritePlainDateTime(*moment, written);
  Require(Utf8ToWide(written) == plain.DateTimeText(*moment), "the quick way writes the same text");
}

// The text is read by any formats, and written by sound ones.
void FuzzMoment(FuzzInput& input, std::u16string_view text) {
  const std::u16string date_format = input.Text();
  const DateTimeFormats any(date_format, input.Text());
  // Drawn in a statement of its own. Two draws among the arguments of one call would have no fixed
  // order in C++, and one input could then give different formats.
  const std::u16string_view sound_date_format = input.OneOf(kDateFormats);
  const DateTimeFormats sound(sound_date_format, input.OneOf(kTimeFormats));

  if (TDateTime moment; Accepts([&] { moment = any.TextToDateTime(text, input.Flag()); })) {
    // Arbitrary formats may lose part of the moment, so their text is not read back.
    Accepts([&] { any.DateTimeText(moment); });
    CheckRoundTrip(sound, moment);
  }
  if (TSQLTimeStampOffsetRec value; Accepts([&] { value = any.ReadTimeStampOffset(text); })) {
    Accepts([&] { TimeStampOffsetToUTC(value); });
    CheckRoundTrip(sound, value);
  }
  CheckPlainShortcuts(text);
  // Taken straight from the input, this reaches moments that no text above led to.
  CheckRoundTrip(sound, input.Value<TDateTime>());
  Accepts([&] { FormatDateTime(date_format, input.Value<TSQLTimeStamp>(), LocaleFormatSettings()); });
  ParseTimeFractions(text, LocaleFormatSettings(), input.Value<int8_t>());
}

void FuzzNumber(FuzzInput& input, std::u16string_view text) {
  if (TBcdValue value; Accepts([&] { value = StrToBcd(text, LocaleFormatSettings().DecimalSeparator); })) {
    CheckRoundTrip(value);
  }
  if (TBcdValue value; Accepts([&] { value = FloatToBcd(input.Value<double>()); })) CheckRoundTrip(value);
  // The bytes of this value come unchecked from the input, so the conversion to a real serves as
  // the gate: what it refuses is not tested further.
  if (const auto value = input.Value<TBcdValue>(); Accepts([&] { BcdToDouble(value); })) CheckRoundTrip(value);

  const Variant variant(text);
  Accepts([&] { variant.ToInt64(); });
  Accepts([&] { variant.ToCurrency(); });
  Accepts([&] { variant.ToBool(); });
}

}  // namespace

// The locale comes first because both branches read the decimal separator and the formats from it.
// The order of the draws also gives a stored input its meaning: another order turns it into
// another test.
void Fuzz(FuzzInput& input) {
  input.ChooseLocale();
  const auto fuzz = input.Flag() ? FuzzNumber : FuzzMoment;
  fuzz(input, input.Text());
}

}  // namespace quillon
