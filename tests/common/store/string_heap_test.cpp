#include "common/store/string_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

#include "support/failure.h"

namespace quillon {
namespace {

TEST(StringHeap, BuffersOfAnySizeNeverOverlap) {
  TStringHeap heap;
  std::mt19937 random(7);
  std::vector<std::span<uint8_t>> buffers(300);
  for (int step = 0; step < 6000; ++step) {
    const size_t slot = random() % buffers.size();
    const auto mark = static_cast<uint8_t>(slot);
    std::span<uint8_t>& buffer = buffers[slot];
    ASSERT_EQ(std::count(buffer.begin(), buffer.end(), mark), std::ssize(buffer));
    heap.DisposeBuf(buffer.data());

    const size_t size = 1 + random() % (step % 2 ? 40 : SmallStrLimit + 50);
    buffer = {heap.AllocBuf(static_cast<int32_t>(size)), size};
    ASSERT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % 2, 0u);
    std::fill(buffer.begin(), buffer.end(), mark);

    if (step % 2000 == 1999) {
      heap.Clear();
      std::fill(buffers.begin(), buffers.end(), std::span<uint8_t>());
    }
  }
}

TEST(StringHeap, ABufferIsRecycledOnlyAfterItsLastOwner) {
  TStringHeap heap;
  uint8_t* shared = heap.AllocBuf(17);
  heap.AddRefStr(shared);
  heap.DisposeBuf(shared);
  EXPECT_NE(heap.AllocBuf(17), shared);

  heap.DisposeBuf(shared);
  EXPECT_EQ(FailureOf<EAssertionFailed>([&] { heap.DisposeBuf(shared); }), u"DisposeBuf failed");
  EXPECT_EQ(FailureOf<EAssertionFailed>([&] { heap.AddRefStr(shared); }), u"AddRefStr failed");
  EXPECT_NE(heap.AllocBuf(25), shared);
  EXPECT_EQ(heap.AllocBuf(24), shared);
}

TEST(StringHeap, TheCountOfOwnersDoesNotWrapAround) {
  TStringHeap heap;
  uint8_t* buffer = heap.AllocBuf(1);
  for (int count = 101; count < 65535; ++count) heap.AddRefStr(buffer);
  EXPECT_EQ(FailureOf<EAssertionFailed>([&] { heap.AddRefStr(buffer); }), u"AddRefStr failed");
}

TEST(StringHeap, TheRestOfABlockServesALaterBuffer) {
  TStringHeap heap;
  uint8_t* last = nullptr;
  for (int i = 0; i < 8; ++i) last = heap.AllocBuf(SmallStrLimit);
  heap.AllocBuf(SmallStrLimit);
  EXPECT_EQ(heap.AllocBuf(320), last + SmallStrLimit + 6);
}

TEST(StringHeap, LargeBuffersGoWithTheirLastOwnerOrWithTheHeap) {
  TStringHeap heap;
  EXPECT_EQ(heap.AllocBuf(0), nullptr);
  EXPECT_TRUE(heap.Empty());
  heap.AllocBuf(SmallStrLimit);
  EXPECT_FALSE(heap.HasLargeBuffers());

  uint8_t* large = heap.AllocBuf(SmallStrLimit + 1);
  EXPECT_TRUE(heap.HasLargeBuffers());
  heap.DisposeBuf(large);
  EXPECT_FALSE(heap.HasLargeBuffers());

  heap.AllocBuf(100000);
  heap.Clear();
  EXPECT_TRUE(heap.Empty());
  EXPECT_FALSE(heap.HasLargeBuffers());
}

TEST(StringHeap, TextsAreTerminatedAndTrimmedOnRequest) {
  TStringHeap heap;
  EXPECT_STREQ(heap.AllocAnsiStr(" a b  "), " a b  ");
  EXPECT_STREQ(heap.AllocAnsiStr(" a b  ", true), " a b");
  EXPECT_EQ(std::u16string_view(heap.AllocWideStr(u"wide\t ", true)), u"wide\t");
  EXPECT_EQ(std::u16string_view(heap.AllocWideStr(u"   ", true)), u"");
}

}  // namespace
}  // namespace quillon
