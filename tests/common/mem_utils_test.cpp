/*
 * Tests the low-level helpers for padded text, comparison, hexadecimal digits, dates and raw
 * memory blocks, with most checks aimed at which bytes beyond the result are touched.
 */
#include "common/mem_utils.h"

#include <gtest/gtest.h>

#include "common/marshal.h"
#include "support/failure.h"

namespace quillon {
namespace {

using namespace std::literals;

TEST(Trimming, RemovesThePaddingAndKeepsInnerSpaces) {
  std::string ansi = "a b \0 "s;
  EXPECT_EQ(TrimmedAnsiCopy(ansi.data(), 6), "a b");
  // Trims in place by overwriting the padding, spaces and zeros alike, with zeros.
  TrimAnsiRight(ansi.data(), 6);
  EXPECT_EQ(ansi, "a b\0\0\0"s);
  EXPECT_EQ(TrimmedAnsiCopy("   "), "");

  std::u16string wide = u" a  \0x "s;
  EXPECT_EQ(TrimmedWideCopy(wide.data()), u" a");
  // Making the copy also trims the source up to its terminator; what follows the terminator stays.
  EXPECT_EQ(wide, u" a\0\0\0x "s);
}

TEST(CopyWideCharsMax, StopsAtTheMaximumOrTheTerminator) {
  std::u16string buffer = u"xxxx";
  // Writes the terminator after the two characters, so the buffer needs room for one more than the
  // maximum.
  CopyWideCharsMax(buffer.data(), u"abcdef", 2);
  EXPECT_EQ(buffer, u"ab\0x"s);
  CopyWideCharsMax(buffer.data(), u"", 3);
  EXPECT_EQ(buffer, u"\0b\0x"s);
}

TEST(CompareWide, HonoursTheCountAndTheCase) {
  EXPECT_EQ(CompareWide(u"abc", u"abd"), -1);
  EXPECT_NE(CompareWide(u"abc", u"ABC"), 0);
  EXPECT_EQ(CompareWideN(u"abc", u"abd", 2), 0);
  EXPECT_EQ(CompareWideNoCaseN(u"abc", u"ABD", 2), 0);
}

TEST(Hex, WritesUpperCaseAndReadsUpToTheFirstBadPair) {
  std::u16string hex = u".......";
  // Writes exactly two digits for each byte and no terminator, so the last dot survives.
  BytesToWideHex(TBytes{0x0A, 0xFF, 0x90}, hex);
  EXPECT_EQ(hex, u"0AFF90.");

  // Reading stops at a bad pair, a lone digit or a full target. U+0141 has the low byte of "A" and
  // must not pass for a digit.
  const std::pair<std::u16string_view, TBytes> cases[] = {
      {u"0A1bxx", {0x0A, 0x1B}}, {u"01020304", {1, 2, 3}}, {u"fF0", {0xFF}}, {u"01G0", {1}}, {u"0\u0141", {}},
  };
  for (const auto& [text, expected] : cases) {
    TBytes bytes(3);
    bytes.resize(WideHexToBytes(text, bytes));
    EXPECT_EQ(bytes, expected);
  }
  TBytes bytes(2);
  // 0xC1 is "A" with the high bit set, and is no digit either.
  EXPECT_EQ(AnsiHexToBytes("7f\xC1\xC1", bytes), 1u);
}

TEST(MakeDateTime, JoinsTheTimeToDatesOnBothSidesOfTheEpoch) {
  EXPECT_EQ(MakeDateTime(1899, 12, 31, 6, 0, 0, 0), 1.25);
  // Day 0 is 30 December 1899. Before it the time is subtracted, so six o'clock on day -1 is -1.25
  // and not -0.75.
  EXPECT_EQ(MakeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_FALSE(TryMakeDateTime(2000, 2, 29, 24, 0, 0, 0));
  EXPECT_EQ(FailureOf<EConvertError>([] { MakeDateTime(1900, 2, 29, 0, 0, 0, 0); }),
            u"Invalid argument to date encode");
}

TEST(Marshal, BlocksKeepTheirBytesThroughGrowthAndOverlappingCopies) {
  void* block = Marshal::AllocBlock(4);
  Marshal::CopyBlock("-abcd", 1, block, 4);
  block = Marshal::ReallocBlock(block, 5000);
  // Source and target overlap by three bytes. Copying forwards byte by byte would spread the first
  // "a" over everything.
  Buffer::CopyBytes(block, 0, block, 1, 4);
  Buffer::PutByte(block, 5, 0);
  EXPECT_STREQ(static_cast<const char*>(block), "aabcd");
  // Whatever reallocating to size 0 returns must be acceptable to FreeBlock.
  Marshal::FreeBlock(Marshal::ReallocBlock(block, 0));
}

}  // namespace
}  // namespace quillon
