/*
 * Tests the page codec without a database, by calling the functions that the engine calls for each
 * page. MakeCodec() builds a codec with one key for reading and one for writing, and Transformed()
 * passes a page through it. The tests pin the stored format to fixed answers, follow the choice
 * between the two keys during a rekey, and check that pages are processed without allocating
 * memory.
 */
#include "crypto/page_codec.h"

#include <gtest/gtest.h>

#include "crypto/fixtures.h"
#include "support/failing_allocation.h"

namespace quillon {
namespace {

constexpr size_t kPageSize = 4096;

std::unique_ptr<TPageCodec> MakeCodec(std::string_view read_key, TQxEncryptionAlgorithm algorithm,
                                      std::string_view write_key) {
  auto codec = std::make_unique<TPageCodec>(read_key, algorithm, write_key);
  // The codec learns the page size here, before it gets its first page.
  CodecPageSizeChanged(codec.get(), kPageSize, 0);
  return codec;
}

TBytes Transformed(TPageCodec& codec, TBytes page, uint32_t number, int operation) {
  const TBytes before = page;
  const auto* result = static_cast<uint8_t*>(CodecTransformPage(&codec, page.data(), number, operation));
  // Decryption works in place, but encryption must leave the input untouched, as it is the
  // engine's cached page, and return another buffer.
  EXPECT_TRUE(operation == TPageCodec::kDecrypt ? result == page.data() : page == before);
  // The result is copied because after decryption it points into `page`, which ends with this
  // call.
  return {result, result + page.size()};
}

// The answers were computed with OpenSSL's block functions.
TEST(PageCodec, EnciphersPagesAsStoredFilesHaveThem) {
  const struct {
    TQxEncryptionAlgorithm algorithm;
    std::string_view start, end, start_on_page_1, end_on_page_1;
  } cases[] = {
      {eaTripleDES, "fd22eb3967e116dd1dfc16fb49c73669", "4e1908c6a9bce7233685dd5b3597a48a",
       "7afc150e5c3fb5ca381cb33a803ee066", "70fe37e3196048fae6e6c3dad5d3987b"},
      {eaBlowfish, "896fccf05b78e449583a8f67d891df5e", "ac8cf5d79c3aa66ceb269bd6fcbe9cf9",
       "15efb95439cc82305d0e4bcff4b949e8", "4db7632aac4f3cc5c44e6226ef737b9d"},
      {eaAES128, "323f135b252f8f7a5907b1743774ef85", "4749cd2097559f2ad02bf08906ac9f52",
       "2a7a1daa13930cefc22e53aa9bcf494b", "94485682c457ace15240511f565dad6c"},
      {eaAES192, "97acf830e1afc778785b4e592ef17b88", "f0d38cee449f5aaa1c742311fae30fef",
       "ccdaf41442195c1fe3ec814d4e964d8d", "38e54d74262a6e7f3a90e7fa5f7db1e1"},
      {eaAES256, "84813530c8aa0803a1e988f2ea0bdae2", "44acb6c9e6cf6e260ec56e229dd40b98",
       "bbba3142f8c917c3d176916daea9caad", "afa2ce24c2ebc680eea5d4b1b0730411"},
      {eaCast128, "888c68f8749edcce31ebce857186b1da", "69f4c6bc14a5dd6be5f48026a1eb6648",
       "1043e3da2954fa390f58ec382a2c90fa", "f4ec91b28227807d0fd56ecfeb625fbb"},
      {eaRC4, "ed80ad0c1f57dc788a55db31139f98ce", "806700ebe0c003d0adaab1cc085462ea",
       "514469c8dbab10a446919f7557d3e482", "844326577b3e45ae051a82a134cfae8a"},
  };
  TBytes plain = Pattern(kPageSize);
  TBytes first = plain;
  // Page 1 gets the values that SQLite's format fixes at offsets 21 to 23 of the header: 64, 32
  // and 32.
  first[21] = 0x40;
  first[22] = first[23] = 0x20;
  for (const auto& c : cases) {
    const auto codec = MakeCodec("secret", c.algorithm, "secret");
    const TBytes stored = Transformed(*codec, plain, 2, TPageCodec::kEncryptForDatabase);
    EXPECT_EQ(ToHex({&stored[0], 16}), c.start);
    EXPECT_EQ(ToHex({&stored[4080], 16}), c.end);
    // The same content gives the same bytes on page 9 as on page 2, and in the journal as in the
    // database while both keys are equal.
    EXPECT_EQ(Transformed(*codec, plain, 9, TPageCodec::kEncryptForJournal), stored);
    EXPECT_EQ(Transformed(*codec, stored, 2, TPageCodec::kDecrypt), plain);

    const TBytes stored_first = Transformed(*codec, first, 1, TPageCodec::kEncryptForDatabase);
    // The header stays plain, so encryption covers 4096 - 100 = 3996 bytes. That is no multiple of
    // 8 or 16, so the expected end of page 1 also covers how a block cipher treats an incomplete
    // last block.
    EXPECT_EQ(ToHex({&stored_first[0], 100}), ToHex({&first[0], 100}));
    EXPECT_EQ(ToHex({&stored_first[100], 16}), c.start_on_page_1);
    EXPECT_EQ(ToHex({&stored_first[4080], 16}), c.end_on_page_1);
    EXPECT_EQ(Transformed(*codec, stored_first, 1, TPageCodec::kDecrypt), first);
  }
}

TEST(PageCodec, DuringARekeyJournalsUnderTheOldKeyAndReadsSpilledPagesUnderTheNew) {
  const TBytes plain = Pattern(kPageSize);
  const auto codec = MakeCodec("old", eaAES128, "new");
  const TBytes journalled = Transformed(*codec, plain, 2, TPageCodec::kEncryptForJournal);
  // From here on the codec remembers which pages it has encrypted for the database. Page 3 becomes
  // one of them and is read under the new key, while page 2 is not and is still read under the old
  // one.
  codec->TrackRewrittenPages(3);
  const TBytes spilled = Transformed(*codec, plain, 3, TPageCodec::kEncryptForDatabase);
  EXPECT_NE(spilled, journalled);
  EXPECT_EQ(Transformed(*codec, spilled, 3, TPageCodec::kDecrypt), plain);
  EXPECT_EQ(Transformed(*codec, journalled, 2, TPageCodec::kDecrypt), plain);
  codec->ForgetRewrittenPages();
  // With the record gone, page 3 is read under the old key like any other page.
  EXPECT_EQ(Transformed(*codec, journalled, 3, TPageCodec::kDecrypt), plain);
}

TEST(PageCodec, NoPageAllocates) {
  TBytes page = Pattern(kPageSize);
  for (const auto& [algorithm, name] : kAlgorithms) {
    const auto codec = MakeCodec("old", algorithm, "new");
    // This comes after the codec is made, since setting up the keys may allocate. From here on an
    // allocation would be noticed.
    const FailingAllocation failing(0);
    for (const int operation : {3, 6, 7}) CodecTransformPage(codec.get(), page.data(), 1, operation);
    EXPECT_FALSE(failing.HasFailed()) << name;
  }
}

}  // namespace
}  // namespace quillon
