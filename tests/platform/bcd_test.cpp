/*
 * Checks packed decimal values in the layout that the host shares: conversion from and to text,
 * integers and doubles, the limits of 64 digits and 63 decimals, and comparison by value. Most
 * tests build their expectation with Bcd from a text, so they rest on the first one, which
 * compares the raw bytes.
 */
#include "platform/bcd.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/numbers.h"
#include "support/failure.h"

namespace quillon {
namespace {

TBcdValue Bcd(std::u16string_view text) { return StrToBcd(text, u'.'); }

TEST(Bcd, HasTheHostsLayout) {
  // Five digits, then 0x80 for the minus joined with a scale of 2, then two digits to a byte with
  // the high half first. The odd last digit leaves a zero half.
  EXPECT_EQ(StrToBcd(u"-123,45", u','), (TBcdValue{5, 0x82, {0x12, 0x34, 0x50}}));
  EXPECT_EQ(Bcd(u"0.05"), (TBcdValue{2, 2, {0x05}}));
  EXPECT_EQ(Bcd(u"100"), (TBcdValue{3, 0, {0x10}}));
  EXPECT_EQ(Bcd(u"-0.0"), (TBcdValue{1, 0, {}}));
}

// Surplus decimals are cut off, not rounded: 62 nines and 12.9 keep 12, not 13. Surplus digits
// before the point are an error, as 1e64 needs 65.
TEST(Bcd, KeepsEveryDigitThatItHasRoomFor) {
  const std::u16string nines(62, u'9');
  const struct {
    std::u16string text, kept;
  } cases[] = {
      {u"007.500", u"7.5"},
      {u"1.5E3", u"1500"},
      {u"-15e-4", u"-0.0015"},
      {u"-1e-64", u"0"},
      {nines + u"12.9", nines + u"12"},
      {nines + u".129", nines + u".12"},
      {u"0." + nines + u"12", u"0." + nines + u"1"},
  };
  for (const auto& c : cases) EXPECT_EQ(BcdToStr(Bcd(c.text), u'.'), c.kept);
  EXPECT_EQ(FailureOf<EConvertError>([] { Bcd(u"1e64"); }), u"'1e64' is not a valid BCD value");
  EXPECT_THROW(Bcd(u"1,5"), EConvertError);
}

TEST(Bcd, ComesFromNumbersAsFromTheirTexts) {
  EXPECT_EQ(IntToBcd(0), Bcd(u"0"));
  EXPECT_EQ(IntToBcd(INT64_MIN), Bcd(u"-9223372036854775808"));
  // An odd and an even count of digits, at each length.
  for (int64_t power = 1; power <= INT64_MAX / 10; power *= 10) {
    // For a power of 100 these are 100, 703, 999 and -501. The loop ends before 10 * power could
    // overflow.
    for (const int64_t value : {power, 7 * power + 3, 10 * power - 1, -(5 * power + 1)}) {
      EXPECT_EQ(IntToBcd(value), Bcd(IntToStr(value))) << value;
    }
  }
  EXPECT_EQ(IntToBcd(INT64_MAX), Bcd(u"9223372036854775807"));
  // The sum is slightly more than 0.3 in binary, and the conversion rounds that excess away.
  EXPECT_EQ(FloatToBcd(0.1 + 0.2), Bcd(u"0.3"));
  EXPECT_EQ(FloatToBcd(-1e20), Bcd(u"-1e20"));
  EXPECT_EQ(BcdToDouble(Bcd(u"-1234.56")), -1234.56);
  for (const double value : {1e64, HUGE_VAL, std::nan("")}) EXPECT_THROW(FloatToBcd(value), EConvertError);
}

TEST(Bcd, AHostsRecordMayBePaddedButNotImpossible) {
  // The eight digits 00125000 with a scale of 4 mean 12.5. The 0xFF lies beyond the eighth digit
  // and is ignored.
  EXPECT_EQ(BcdToStr({8, 0x84, {0x00, 0x12, 0x50, 0x00, 0xFF}}, u','), u"-12,5");
  EXPECT_EQ(BcdToStr({}, u'.'), u"0");
  // In turn: too many digits, too many digits and decimals, more decimals than digits, and a half
  // byte that is no decimal digit. Comparing such values still must not throw.
  const TBcdValue impossible[] = {{65, 0, {}}, {255, 63, {}}, {2, 3, {}}, {2, 0, {0x1A}}};
  for (const TBcdValue& value : impossible) {
    EXPECT_THROW(BcdToStr(value, u'.'), EConvertError);
    EXPECT_THROW(BcdToDouble(value), EConvertError);
    EXPECT_EQ(CompareBcd(value, value), 0);
  }
}

TEST(Bcd, ComparesByValue) {
  const std::u16string_view ascending[] = {u"-1e63", u"-10", u"-9.99", u"-0.01", u"0", u"1e-63", u"9.99", u"10"};
  for (size_t i = 0; i < std::size(ascending); ++i) {
    for (size_t j = 0; j < std::size(ascending); ++j) {
      EXPECT_EQ(CompareBcd(Bcd(ascending[i]), Bcd(ascending[j])), (i > j) - (i < j)) << i << " and " << j;
    }
  }
  // 001.500 equals 1.5, and a negative zero equals zero, whatever their padding.
  EXPECT_EQ(CompareBcd({6, 3, {0x00, 0x15, 0x00}}, Bcd(u"1.5")), 0);
  EXPECT_EQ(CompareBcd({2, 0x81, {}}, Bcd(u"0")), 0);
}

}  // namespace
}  // namespace quillon
