/*
 * Tests the conversions of each Encoding between bytes, UTF-16 text and text in the system's code
 * page, including the limits of ranges and damaged input.
 */
#include "common/encoding.h"

#include <gtest/gtest.h>

#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

TEST(Encoding, EveryKindConvertsBothWidthsBothWays) {
  // Fixes the system code page, in which the euro sign is the byte 0x80. The narrow strings below
  // depend on it.
  const ScopedCodePage western(1252);
  const BigEndianUnicodeEncoding big_endian;
  const CodePageEncoding cyrillic(1251);
  const struct {
    const Encoding& encoding;
    TBytes bytes;
    // The upper bound for ten UTF-16 units, used to size buffers: UTF-8 needs up to three bytes
    // for each, hence 30.
    size_t most_bytes_for_ten;
  } cases[] = {
      {Encoding::AnsiInstance(), {0x41, 0x80}, 10},
      {Encoding::UnicodeInstance(), {0x41, 0x00, 0xAC, 0x20}, 20},
      {big_endian, {0x00, 0x41, 0x20, 0xAC}, 20},
      {Encoding::Utf8Instance(), {0x41, 0xE2, 0x82, 0xAC}, 30},
      {cyrillic, {0x41, 0x88}, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.encoding.WideToBytes(u"A€"), c.bytes);
    EXPECT_EQ(c.encoding.AnsiToBytes("A\x80"), c.bytes);
    EXPECT_EQ(c.encoding.BytesToWide(c.bytes), u"A€");
    EXPECT_EQ(c.encoding.BytesToAnsi(c.bytes), "A\x80");
    EXPECT_EQ(c.encoding.BytesToWide({}), u"");
    EXPECT_EQ(c.encoding.MaxBytesForChars(10), c.most_bytes_for_ten);
  }
}

TEST(Encoding, RangesStayInsideTheirBuffers) {
  const Encoding& utf8 = Encoding::Utf8Instance();
  TBytes bytes(3);
  EXPECT_EQ(utf8.WideRangeToBytes(u"é", ByteSpan(bytes).subspan(1)), 2u);
  // é takes two bytes but only one is left after offset 2. The call fails before writing, as the
  // unchanged buffer shows on the next line.
  EXPECT_EQ(FailureOf([&] { utf8.WideRangeToBytes(u"é", ByteSpan(bytes).subspan(2)); }), u"Invalid buffer length");
  EXPECT_EQ(bytes, (TBytes{0, 0xC3, 0xA9}));
  EXPECT_EQ(utf8.BytesRangeToWide(bytes, 1, 2), u"é");
  EXPECT_EQ(FailureOf([&] { utf8.BytesRangeToWide(bytes, 2, 2); }), u"Invalid buffer length");
}

TEST(Encoding, Utf16DropsAnOddByteAndBigEndianEndsAtAZero) {
  EXPECT_EQ(Encoding::UnicodeInstance().BytesToWide(TBytes{0x41, 0, 0x42}), u"A");
  // The third unit would be B, but after the zero unit the rest reads as zeros, while the length
  // stays at three.
  EXPECT_EQ(BigEndianUnicodeEncoding().BytesToWide(TBytes{0, 0x41, 0, 0, 0, 0x42}), std::u16string(u"A\0\0", 3));
}

}  // namespace
}  // namespace quillon
