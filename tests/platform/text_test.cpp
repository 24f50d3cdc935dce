/*
 * Checks the text helpers at the borders of their ranges: case changes and comparison, the ASCII
 * test, trimming, quoting and cutting.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(Text, OnlyAsciiLettersHaveCase) {
  // The characters just outside a to z and A to Z guard the ends of both ranges.
  EXPECT_EQ(UpperCase(u"`az{é"), u"`AZ{é");
  EXPECT_EQ(LowerCase(u"@AZ[É"), u"@az[É");
  EXPECT_TRUE(SameText(u"Select", u"sELECT"));
  EXPECT_FALSE(SameText(u"é", u"É"));
}

TEST(Text, CompareTextOrdersByUpperCaseCodeUnits) {
  // The underscore (5F) lies between Z (5A) and a (61), so it follows z only when letters are
  // compared in upper case.
  const std::u16string_view ascending[] = {u"", u"a", u"AB", u"z", u"_", u"\uFFFF"};
  for (size_t i = 1; i < std::size(ascending); ++i) {
    EXPECT_LT(CompareText(ascending[i - 1], ascending[i]), 0) << i;
    EXPECT_GT(CompareText(ascending[i], ascending[i - 1]), 0) << i;
  }
}

TEST(Text, IsAsciiLooksAtEveryBit) {
  EXPECT_TRUE(IsAscii("plain\x7F"));
  EXPECT_FALSE(IsAscii("a\x80z"));
  // U+0100 has a low byte of zero, so a test of that byte alone would miss it.
  EXPECT_FALSE(IsAscii(u"a\u0100z"));
}

TEST(Text, TrimsAndQuotes) {
  EXPECT_EQ(Trim(u"\t a b\r\n"), u"a b");
  EXPECT_EQ(Trim(u"  "), u"");
  EXPECT_EQ(QuotedStr(u"it's \"x\""), u"'it''s \"x\"'");
  EXPECT_EQ(QuotedStr(u"\"", u'"'), u"\"\"\"\"");
}

TEST(Text, APrefixNeverSplitsASurrogatePair) {
  const size_t lengths[] = {0, 1, 1, 3, 4, 4};
  for (size_t limit = 0; limit < std::size(lengths); ++limit) {
    // The emoji takes units 1 and 2. A limit of 2 falls between them and gives 1.
    EXPECT_EQ(WholeCharacterPrefix(u"a😀b", limit), lengths[limit]);
  }
}

}  // namespace
}  // namespace quillon
