/*
 * Checks the MD4, MD5 and SHA-1 classes against known digests, and checks that cutting a message
 * into pieces changes neither the digest nor the bytes that are passed through.
 */
#include "crypto/hash.h"

#include <gtest/gtest.h>

#include "crypto/fixtures.h"

namespace quillon {
namespace {

TEST(Hashes, ReproduceTheirPublishedVectorsOneAfterAnother) {
  constexpr char kTwoBlocks[] = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  THash_MD4 md4;
  THash_MD5 md5;
  THash_SHA1 sha1;
  const struct {
    THashAlgorithm& hash;
    std::string_view message, digest;
  } cases[] = {
      {md4, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
      {md4, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
      {md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {md5, kTwoBlocks, "8215ef0796a20bcaaae116d3876c664a"},
      {sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {sha1, kTwoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
  };
  // Each object hashes several messages in a row, so state left over from one would spoil the next
  // digest.
  for (const auto& c : cases) EXPECT_EQ(ToHex(c.hash.HashBytes(AsBytes(c.message))), c.digest);
}

TEST(Hashes, DoNotDependOnHowTheMessageIsCut) {
  const TBytes message = Pattern(300);
  THash_SHA1 hash;
  const TBytes whole = hash.HashBytes(message);
  // Apart from 1, the sizes lie just around the 64-byte block of the hash.
  for (const size_t piece : {1, 63, 64, 65}) {
    TBytes copy(message.size());
    size_t at = 0;
    hash.ResetHash();
    while (at + piece < message.size()) at += hash.UpdateBlock({&message[at], piece}, ByteSpan(copy).subspan(at));
    // The loop stops while at least one byte is left, so the final call never gets an empty piece.
    // That last piece is not copied, hence the comparison up to `at` below.
    hash.UpdateFinalBlock(ByteView(message).subspan(at));
    EXPECT_EQ(hash.LastHash(), whole) << piece;
    EXPECT_EQ(ToHex({copy.data(), at}), ToHex({message.data(), at}));
  }
}

}  // namespace
}  // namespace quillon
