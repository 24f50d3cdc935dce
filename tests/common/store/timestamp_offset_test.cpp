#include "common/store/timestamp_offset.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/qx_functions.h"
#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

using Stamp = TSQLTimeStampOffsetRec;

TFormatSettings WithSeparators(char16_t date, char16_t time) {
  TFormatSettings settings;
  settings.DateSeparator = date;
  settings.TimeSeparator = time;
  return settings;
}

TEST(TimeStampOffset, UtcCrossesDaysMonthsAndYears) {
  const std::pair<Stamp, TSQLTimeStamp> cases[] = {
      {{2020, 1, 1, 1, 0, 7, 8, 2, 0}, {2019, 12, 31, 23, 0, 7, 8}},
      {{2020, 1, 1, 23, 30, 0, 0, -1, 0}, {2020, 1, 2, 0, 30, 0, 0}},
      {{2020, 3, 1, 5, 0, 0, 0, 5, 30}, {2020, 2, 29, 23, 30, 0, 0}},
      {{2019, 2, 28, 20, 30, 0, 0, -3, 30}, {2019, 3, 1, 0, 0, 0, 0}},
      {{2020, 1, 1, 12, 0, 0, 0, 0, 30}, {2020, 1, 1, 12, 30, 0, 0}},
      {{9999, 12, 31, 23, 0, 0, 0, -2, 0}, {10000, 1, 1, 1, 0, 0, 0}},
  };
  for (const auto& [value, utc] : cases) EXPECT_EQ(TimeStampOffsetToUTC(value), utc);
}

TEST(TimeStampOffset, TheCheckIsMoreLenientAboutZonesThanValidity) {
  const struct {
    Stamp value;
    bool valid, passes_check;
  } cases[] = {
      {{}, true, true},
      {{0, 0, 0, 10}, true, true},
      {{2020, 2, 29, 23, 59, 59, 999, 14, 0}, true, true},
      {{2020, 1, 1, 0, 0, 0, 0, 14, 30}, false, false},
      {{2020, 1, 1, 0, 0, 0, 0, -12, 0}, true, true},
      {{2020, 1, 1, 0, 0, 0, 0, -13, 0}, false, true},
      {{2020, 1, 1, 0, 0, 0, 0, 1, 60}, false, false},
      {{2019, 2, 29}, false, false},
      {{2019, 13, 1}, false, false},
      {{2019, 1, 0}, true, false},
      {{2019, 1, 1, 24}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(IsValidTimeStampOffset(c.value), c.valid);
    EXPECT_EQ(FailureOf<EConvertError>([&] { TimeStampOffsetToVariant(c.value); }),
              c.passes_check ? u"(no failure)" : u"Invalid SQL date/time values");
  }
}

// These are the pieces that a bound parameter is written with.
TEST(TimeStampOffsetText, ReadsEveryFractionWithEveryZoneWhateverTheSeparators) {
  const std::pair<std::u16string, uint32_t> fractions[] = {{u"", 0}, {u".005", 5}, {u".5", 500}, {u".999", 999}};
  const struct {
    std::u16string text;
    int16_t hour, minute;
  } zones[] = {{u"", 0, 0}, {u" ", 0, 0}, {u" +02:00", 2, 0}, {u" -05:30", -5, 30}};
  const std::pair<char16_t, char16_t> separators[] = {{u'-', u':'}, {u'.', u'.'}, {u'-', u'-'}, {u'/', u'/'}};
  for (const auto& [date_separator, time_separator] : separators) {
    const TFormatSettings settings = WithSeparators(date_separator, time_separator);
    for (Stamp value : {Stamp{2019, 11, 27, 12, 34, 56}, Stamp{1850, 1, 2, 0, 0, 0}}) {
      const std::u16string moment = FormatDateTimeText(u"yyyy/mm/dd hh:nn:ss", value.LocalTime(), settings);
      for (const auto& [fraction, milliseconds] : fractions) {
        for (const auto& zone : zones) {
          std::u16string text = moment + fraction + zone.text;
          std::ranges::replace(text, u':', time_separator);
          value.Fractions = milliseconds;
          value.TimeZoneHour = zone.hour;
          value.TimeZoneMinute = zone.minute;
          EXPECT_EQ(TryTextToTimeStampOffset(text, 3, settings), value) << WideToUtf8(text);
        }
      }
    }
  }
}

TEST(TimeStampOffsetText, ReadsOtherUsualForms) {
  const std::pair<std::u16string_view, Stamp> cases[] = {
      {u"2019-11-27", {2019, 11, 27}},
      {u"2019-11-27 12:34", {2019, 11, 27, 12, 34}},
      {u"2019-11-27 -05:30", {2019, 11, 27, 0, 0, 0, 0, -5, 30}},
      {u"2019-11-27 12:34:56-05:30", {2019, 11, 27, 12, 34, 56, 0, -5, 30}},
      {u"2019-11-27T12:34:56.5-05:30", {2019, 11, 27, 12, 34, 56, 500, -5, 30}},
      {u"2019-11-27 12:34:56 05:30", {2019, 11, 27, 12, 34, 56, 0, 5, 30}},
      {u"2019-11-27 12:34:56.5+0530", {2019, 11, 27, 12, 34, 56, 500, 5, 30}},
      {u"2019-11-27 12:34:56-08", {2019, 11, 27, 12, 34, 56, 0, -8, 0}},
      {u"2019-11-27 23:59:59.999999Z", {2019, 11, 27, 23, 59, 59, 999}},
      {u"2019-11-27 12:34:56.000456", {2019, 11, 27, 12, 34, 56, 0}},
      {u"2019-11-27 01:34:56.25 PM +01:00", {2019, 11, 27, 13, 34, 56, 250, 1, 0}},
      {u"2019-11-27 01:34:56 PM.25 +01:00", {2019, 11, 27, 13, 34, 56, 250, 1, 0}},
      {u"2019-11-27 12:34:56.000.25", {2019, 11, 27, 12, 34, 56, 250}},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(TryTextToTimeStampOffset(text, 3, {}), value) << WideToUtf8(text);
    EXPECT_EQ(TryTextToTimeStampOffset(text, 3, ForeignFormatSettings()), value) << WideToUtf8(text);
  }
  EXPECT_EQ(TextToTimeStampOffset(u"27.11.2019 12.34.56,7 +01.00", 3, ForeignFormatSettings()),
            (Stamp{2019, 11, 27, 12, 34, 56, 700, 1, 0}));
}

TEST(TimeStampOffsetText, RefusesWhatItCannotReadInFull) {
  for (const auto* text :
       {u"", u" ", u"+", u"soon", u"2019-02-29", u"2019-11-27 12:34:56 +14:30", u"2019-11-27 12:34:56 -13:00",
        u"2019-11-27 12:34:56 EST", u"2019-11-27 12:34:56 +01:00:00", u"2019-11-27 12:34:56 +123456"}) {
    EXPECT_EQ(FailureOf<EConvertError>([&] { TextToTimeStampOffset(text, 3, {}); }),
              u"Could not parse SQL TimeStamp string")
        << WideToUtf8(text);
  }
}

TEST(TimeStampOffsetText, FractionsArePaddedButNotCut) {
  const std::pair<std::u16string_view, uint32_t> cases[] = {
      {u"2019-11-27 12:34:56.5", 500},        {u"2019-11-27 01:01:01.1234 +01:00", 1234},
      {u"12:34:56.1234567890123", 123456789}, {u"2019-11-27 12:34:56", 0},
      {u"2019-13-27 12:34:56.5", 0},
  };
  for (const auto& [text, fractions] : cases) EXPECT_EQ(ParseTimeFractions(text, {}, 3), fractions);
}

TEST(TimeStampOffsetVariant, KeepsTheZoneAndComparesByInstant) {
  const Stamp berlin{2020, 1, 1, 1, 0, 0, 0, 1, 0};
  const Variant value = TimeStampOffsetToVariant(berlin);
  EXPECT_EQ(VariantToTimeStampOffset(Variant(value)), berlin);
  EXPECT_TRUE(value == TimeStampOffsetToVariant({2019, 12, 31, 19, 0, 0, 0, -5, 0}));
  EXPECT_TRUE(value < TimeStampOffsetToVariant({2020, 1, 1, 0, 0, 0, 1}));
}

TEST(TimeStampOffsetVariant, ComesFromTextsAndMomentsOnly) {
  const ScopedFormatSettings settings;
  EXPECT_EQ(VariantToTimeStampOffset(Variant::Null()), Stamp{});
  EXPECT_EQ(VariantToTimeStampOffset(std::string("2020-01-02 03:04:05 +06:00")), (Stamp{2020, 1, 2, 3, 4, 5, 0, 6, 0}));
  EXPECT_EQ(VariantToTimeStampOffset(Variant::Date(2.25)), (Stamp{1900, 1, 1, 6}));
  EXPECT_EQ(VariantToTimeStampOffset(2.25), (Stamp{1900, 1, 1, 6}));
  EXPECT_THROW(VariantToTimeStampOffset(2), EVariantError);
}

}  // namespace
}  // namespace quillon
