/*
 * Checks how a block manager hands out items, takes freed ones back and releases a block once its
 * last item is freed. Counts are read by walking the block list.
 */
#include "common/store/block_manager.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "support/failure.h"

namespace quillon {
namespace {

int BlockCount(const TBlockManager& blocks) {
  int count = 0;
  for (const TStoreBlockHeader* block = blocks.BlockList(); block; block = block->NextBlock) ++count;
  return count;
}

TEST(BlockManager, ItemsAreReusedAndABlockGoesWithItsLastItem) {
  TBlockManager blocks;
  blocks.ItemRecordSize = 6;
  std::vector<TStoreItemHeader*> items;
  for (int i = 0; i < 75; ++i) items.push_back(blocks.AllocItem());
  // 75 items fill three blocks of 25. A block gives out its last slot first, so the first item has
  // index 24.
  EXPECT_EQ(BlockCount(blocks), 3);
  EXPECT_EQ(items[0], blocks.BlockItem(items[0]->BlockRef, 24));

  blocks.FreeItem(items[3]);
  EXPECT_EQ(FailureOf<EAssertionFailed>([&] { blocks.FreeItem(items[3]); }), u"Assertion failure");
  // Empties the second block, which then goes away; IsInUse must still answer for the pointers
  // into it.
  for (int i = 25; i < 50; ++i) blocks.FreeItem(items[i]);
  EXPECT_EQ(BlockCount(blocks), 2);
  for (int i = 0; i < 75; ++i) EXPECT_EQ(blocks.IsInUse(items[i]), i != 3 && i / 25 != 1) << i;

  EXPECT_EQ(blocks.AllocItem(), items[3]);
  EXPECT_EQ(BlockCount(blocks), 2);
  // Both remaining blocks are full again, so this item needs a new one.
  blocks.AllocItem();
  EXPECT_EQ(BlockCount(blocks), 3);
}

TEST(BlockManager, ABlockBeyondA32BitAddressSpaceIsRefusedRatherThanWrapped) {
  if (sizeof(void*) != 4) GTEST_SKIP() << "no block can be too large for this address space";
  TBlockManager blocks;
  // Header and record make 65538 bytes. Times 65535 that is 4295032830, which in 32 bits would
  // wrap to 65534.
  blocks.ItemRecordSize = 65536 - sizeof(TStoreItemHeader) + 2;
  EXPECT_THROW(blocks.AllocBlock(65535), std::bad_alloc);
}

}  // namespace
}  // namespace quillon
