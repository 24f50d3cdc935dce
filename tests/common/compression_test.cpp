/*
 * Tests the deflate and inflate functions, which write into a buffer of the caller and return the
 * length produced.
 */
#include "common/compression.h"

#include <gtest/gtest.h>

#include "support/failure.h"

namespace quillon {
namespace {

TBytes Deflated(ByteView source) {
  // 100 bytes are plenty for the repetitive inputs used here; the buffer is then cut to the
  // returned length.
  TBytes packed(100);
  packed.resize(CompressHook(packed, source));
  return packed;
}

TEST(Compression, BothDirectionsReportTheLengthProduced) {
  const TBytes plain(1000, 'x');
  TBytes unpacked(2000);
  // The target is twice as large as needed, so only the returned length can give the right size.
  unpacked.resize(UncompressHook(unpacked, Deflated(plain)));
  EXPECT_EQ(unpacked, plain);
  EXPECT_EQ(InflateToBuffer({}, Deflated({})), 0u);
}

TEST(Compression, ASmallTargetOrDamagedInputFails) {
  const TBytes plain(1000, 'x');
  TBytes small(4);
  EXPECT_EQ(FailureOf<EZLibError>([&] { DeflateToBuffer(small, plain); }),
            u"ZLib error: target buffer may be too small");

  TBytes packed = Deflated(plain);
  TBytes target(plain.size());
  EXPECT_THROW(InflateToBuffer(small, packed), EDecompressionError);
  EXPECT_THROW(InflateToBuffer(target, ByteView(packed).first(packed.size() - 1)), EDecompressionError);
  // In the zlib format the end of the data is a checksum, so the content still inflates and only
  // the final comparison fails.
  packed.back() ^= 1;
  EXPECT_EQ(FailureOf<EDecompressionError>([&] { InflateToBuffer(target, packed); }), u"Error");
}

}  // namespace
}  // namespace quillon
