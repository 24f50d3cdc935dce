/*
 * Keeps the blocks in a doubly linked list, newest first, and the free items of all blocks in a
 * second one. AllocItem() takes the head of the free list, and adds a block only when there is
 * neither a free item nor a block with unlisted spare items. FreeItem() puts an item back and
 * releases its block once UsedCount reaches zero. Both call ListSpareItems() before they change
 * the free list, so that the spare items of a block filled in place are on it.
 */
#include "common/store/block_manager.h"

#include <cstddef>
#include <limits>
#include <new>
#include <utility>

#include "platform/exceptions.h"

namespace quillon {
namespace {

constexpr uint64_t kMaxSpareSize = 64 * 1024;

}  // namespace

TBlockManager::~TBlockManager() {
  FreeAllBlocks();
  ::operator delete(spare_block_);
}

TStoreBlockHeader* TBlockManager::AllocBlock(uint16_t item_count) {
  const uint64_t size = BlockSize(item_count);
  if (size > uint64_t{std::numeric_limits<std::ptrdiff_t>::max()}) throw std::bad_alloc();

  void* const memory = spare_block_ && size == spare_size_ ? std::exchange(spare_block_, nullptr)
                                                           : ::operator new(static_cast<size_t>(size));
  auto* block = new (memory) TStoreBlockHeader{item_count, 0, nullptr, block_list_};
  if (block_list_) block_list_->PrevBlock = block;
  block_list_ = block;
  return block;
}

void TBlockManager::FreeBlock(TStoreBlockHeader* block) {
  if (block->NextBlock) block->NextBlock->PrevBlock = block->PrevBlock;
  if (block->PrevBlock) {
    block->PrevBlock->NextBlock = block->NextBlock;
  } else {
    block_list_ = block->NextBlock;
  }
  if (block == unlisted_block_) unlisted_block_ = nullptr;
  ::operator delete(block);
  lost_blocks_ = true;
}

void TBlockManager::FreeAllBlocks() {
  while (TStoreBlockHeader* block = block_list_) {
    block_list_ = block->NextBlock;
    // The last block in the list, which is the oldest, becomes the spare if it has at most 65,536
    // bytes; the spare it replaces is released.
    if (const uint64_t size = BlockSize(block->ItemCount); !block_list_ && size <= kMaxSpareSize) {
      ::operator delete(std::exchange(spare_block_, block));
      spare_size_ = size;
    } else {
      ::operator delete(block);
    }
  }
  ForgetFreeItems();
  lost_blocks_ = false;
}

TStoreItemHeader* TBlockManager::AllocItem() {
  if (!free_items_ && !unlisted_block_) AddSpareItems(AllocBlock(ItemsPerBlock));
  ListSpareItems();
  TStoreItemHeader* item = free_items_;
  Ensure(item && item->UseMark == ItemFreeMark);
  UnlinkFreeItem(item);
  item->UseMark = ItemUsedMark;
  ++item->BlockRef->UsedCount;
  return item;
}

void TBlockManager::FreeItem(TStoreItemHeader* item) {
  Ensure(item->UseMark == ItemUsedMark);
  ListSpareItems();
  TStoreBlockHeader* block = item->BlockRef;
  AddFreeItem(block, item);
  if (--block->UsedCount != 0) return;

  // By now each item of the block is on the free list, and must leave it before the memory goes.
  for (int i = 0; i < block->ItemCount; ++i) {
    TStoreItemHeader* free_item = BlockItem(block, i);
    Ensure(free_item->UseMark == ItemFreeMark);
    UnlinkFreeItem(free_item);
  }
  FreeBlock(block);
}

void TBlockManager::AddSpareItems(TStoreBlockHeader* block) {
  if (block->UsedCount == block->ItemCount) return;
  // Only one block can be unlisted at a time, so the items of an earlier one are listed before it
  // is replaced.
  ListSpareItems();
  unlisted_block_ = block;
}

void TBlockManager::ForgetFreeItems() {
  free_items_ = nullptr;
  unlisted_block_ = nullptr;
}

void TBlockManager::ListSpareItems() {
  TStoreBlockHeader* const block = std::exchange(unlisted_block_, nullptr);
  if (!block) return;
  // Each item goes to the front of the list: with 10 of 25 used, items 10 to 24 are added and 24
  // is handed out first.
  for (int i = block->UsedCount; i < block->ItemCount; ++i) AddFreeItem(block, BlockItem(block, i));
}

void TBlockManager::AddFreeItem(TStoreBlockHeader* block, TStoreItemHeader* item) {
  item->BlockRef = block;
  item->UseMark = ItemFreeMark;
  item->PrevItem = nullptr;
  item->NextItem = free_items_;
  if (free_items_) free_items_->PrevItem = item;
  free_items_ = item;
}

bool TBlockManager::IsInUse(const TStoreItemHeader* item) const {
  return (!lost_blocks_ || LiesInABlock(item)) && item->UseMark == ItemUsedMark;
}

bool TBlockManager::LiesInABlock(const TStoreItemHeader* item) const {
  for (const TStoreBlockHeader* block = block_list_; block; block = block->NextBlock) {
    // The offset is unsigned, so an item below the block wraps to a huge value and fails the range
    // test.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(item) - reinterpret_cast<uintptr_t>(block + 1);
    if (offset < block->ItemCount * ItemSize()) return offset % ItemSize() == 0;
  }
  return false;
}

void TBlockManager::UnlinkFreeItem(TStoreItemHeader* item) {
  if (item->NextItem) item->NextItem->PrevItem = item->PrevItem;
  if (item->PrevItem) item->PrevItem->NextItem = item->NextItem;
  if (item == free_items_) free_items_ = item->NextItem;
}

}  // namespace quillon
