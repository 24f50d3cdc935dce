/*
 * Pins how numbers are rounded, written and read at the edges of their ranges. Tables of inputs
 * run through the conversion functions, where the Try forms return an empty optional for bad text
 * and the others raise EConvertError. The decimal separator is passed in, except for booleans,
 * which take it from the format settings in force.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

TEST(Numbers, AHalfRoundsToTheEvenInteger) {
  const struct {
    double value;
    int64_t rounded;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-3.5, -4}, {2.51, 3}, {-0x1p63, INT64_MIN}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInt64(c.value), c.rounded) << c.value;
  // 2^63 is one more than INT64_MAX and must fail, although -2^63 in the table above fits exactly.
  for (const double value : {0x1p63, -1e19, HUGE_VAL, std::nan("")}) EXPECT_THROW(RoundToInt64(value), EConvertError);
}

TEST(Numbers, AnAmountKeepsItsFourPlaces) {
  EXPECT_EQ(ToCurrency(-19.99).TenThousandths, -199'900);
  // 0.99996 is 9999.6 ten-thousandths, which rounds up to 10000, the amount 1.
  EXPECT_EQ(ToCurrency(0.99996).TenThousandths, 10'000);
  EXPECT_EQ(ToCurrency(922'337'203'685'477.5).TenThousandths, 9'223'372'036'854'775'000);
  EXPECT_EQ(ToDouble(Currency{-199'900}), -19.99);
  // Doubles of this size are 0.125 apart, so .625 is the first one above the largest amount,
  // 922337203685477.5807, and .5 is the last one that fits.
  for (const double value : {922'337'203'685'477.625, -1e15, 1e300, HUGE_VAL, std::nan("")}) {
    EXPECT_THROW(ToCurrency(value), EConvertError) << value;
  }
  EXPECT_THROW(ToCurrency(int64_t{922'337'203'685'478}), EConvertError);

  EXPECT_EQ(CurrToStr({0}, u'.'), u"0");
  EXPECT_EQ(CurrToStr({-5}, u','), u"-0,0005");
  EXPECT_EQ(CurrToStr({1'000'000}, u'.'), u"100");
  // INT64_MIN has no positive counterpart in int64_t, so its digits cannot come from a plain
  // signed negation.
  EXPECT_EQ(CurrToStr({INT64_MIN}, u'.'), u"-922337203685477.5808");
}

TEST(Numbers, IntegersAreWritten) {
  EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
  EXPECT_EQ(UIntToStr(UINT64_MAX), u"18446744073709551615");
  EXPECT_EQ(IntToHex(0xAB, 4), u"00AB");
  EXPECT_EQ(IntToHex(0x12345, 2), u"12345");
}

TEST(Numbers, IntegersAreReadUpToTheirLimits) {
  const struct {
    std::u16string_view text;
    std::optional<int64_t> value;
    std::optional<uint64_t> unsigned_value;
  } cases[] = {
      {u"  +007", 7, 7},
      {u"-$fF", -255, {}},
      {u"0X10", 16, 16},
      {u"9223372036854775807", INT64_MAX, INT64_MAX},
      {u"-9223372036854775808", INT64_MIN, {}},
      {u"9223372036854775808", {}, uint64_t{INT64_MAX} + 1},
      {u"18446744073709551615", {}, UINT64_MAX},
      {u"18446744073709551617", {}, {}},
      {u"-0", 0, 0},
      {u"", {}, {}},
      {u"-", {}, {}},
      {u"+-1", {}, {}},
      {u"0x", {}, {}},
      {u"1a", {}, {}},
      {u"1.0", {}, {}},
      {u"\u0131", {}, {}},
  };
  for (const auto& c : cases) {
    // The row number is printed on failure. 18446744073709551617 is 2^64 + 1, which would wrap to
    // 1 if overflow went unnoticed, and U+0131 has the low byte of the digit 1, so narrowing the
    // text first would accept it.
    EXPECT_EQ(TryStrToInt64(c.text), c.value) << &c - cases;
    EXPECT_EQ(TryStrToUInt64(c.text), c.unsigned_value) << &c - cases;
  }
  EXPECT_EQ(StrToInt(u"-2147483648"), INT32_MIN);
  EXPECT_EQ(FailureOf<EConvertError>([] { StrToInt(u"2147483648"); }), u"'2147483648' is not a valid integer value");
  EXPECT_EQ(FailureOf<EConvertError>([] { StrToUInt64(u"-1"); }), u"'-1' is not a valid integer value");
}

TEST(Numbers, RealsAreWrittenWithFifteenDigits) {
  const struct {
    double value;
    std::u16string_view text;
  } cases[] = {
      {-0.0, u"0"},
      {0.1 + 0.2, u"0,3"},
      {-1200, u"-1200"},
      {2.0 / 3, u"0,666666666666667"},
      {999'999'999'999'999, u"999999999999999"},
      {1e15, u"1E15"},
      {0.0001, u"0,0001"},
      {-1.5e-5, u"-1,5E-5"},
      {5e-324, u"4,94065645841247E-324"},
      {-HUGE_VAL, u"-INF"},
      {std::nan(""), u"NAN"},
  };
  // Fifteen digits hide the binary error of 0.1 + 0.2. A sixteenth digit before the separator
  // switches to an exponent, as 1E15 does.
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value, u','), c.text);
}

TEST(Numbers, RealsAreReadWithTheGivenSeparatorOnly) {
  const struct {
    std::u16string_view text;
    std::optional<double> value;
  } cases[] = {
      {u" -1,5 ", -1.5},
      {u",25", 0.25},
      {u"5,", 5},
      {u"+0,001e+3", 1},
      {u"1E-400", 0},
      {u"0e9999999999", 0},
      {u"1E309", {}},
      {u"1e9999999999", {}},
      {u"1.5", {}},
      {u",", {}},
      {u"1e", {}},
      {u"nan", {}},
      {u"", {}},
      {u"1 2", {}},
      {u"4,9E-324", 5e-324},
      {u"0,30000000000000004", 0.1 + 0.2},
  };
  // A value too small for a double reads as 0, but one too large gives no value.
  for (const auto& c : cases) EXPECT_EQ(TryStrToFloat(c.text, u','), c.value) << &c - cases;
  EXPECT_EQ(StrToFloat(u'1' + std::u16string(300, u'0'), u'.'), 1e300);
  EXPECT_EQ(FailureOf<EConvertError>([] { StrToFloat(u"x", u'.'); }), u"'x' is not a valid floating point value");
}

TEST(Numbers, BooleansAreReadByNameOrNumber) {
  // The text 0,5 is a number only where the comma is the decimal separator, so the settings must
  // be in force before StrToBool runs.
  const ScopedFormatSettings settings(ForeignFormatSettings());
  for (const auto* text : {u"TRUE", u"-1", u"0,5"}) EXPECT_TRUE(StrToBool(text));
  for (const auto* text : {u"false", u"0", u"0,0"}) EXPECT_FALSE(StrToBool(text));
  EXPECT_EQ(FailureOf<EConvertError>([] { StrToBool(u"yes"); }), u"'yes' is not a valid boolean value");
}

}  // namespace
}  // namespace quillon
