#pragma once

#include <cstdint>
#include <cstring>

#include "common/store/store_item.h"

namespace quillon {

// Hands out record items carved from blocks, so that adding a row rarely allocates.
// An item stays valid until FreeItem() or FreeAllBlocks(). Not thread-safe: it belongs to one store.
class TBlockManager {
 public:
  TBlockManager() = default;
  TBlockManager(const TBlockManager&) = delete;
  TBlockManager& operator=(const TBlockManager&) = delete;
  ~TBlockManager();

  // A block whose items are neither initialised nor on the free list: the caller fills it in place.
  TStoreBlockHeader* AllocBlock(uint16_t item_count);
  void FreeBlock(TStoreBlockHeader* block);

  // The memory of one small block is kept, so that a store which is filled again and again with few rows does not
  // allocate.
  void FreeAllBlocks();

  // An item marked as used; the caller sets the rest of its header.
  TStoreItemHeader* AllocItem();

  // The block goes with its last used item.
  void FreeItem(TStoreItemHeader* item);

  // Offers AllocItem() the items that a block which was filled in place has left, those after its UsedCount. They are
  // not touched until an item is asked for or freed, which in most stores is never.
  void AddSpareItems(TStoreBlockHeader* block);
  void ForgetFreeItems();

  // `item` was handed out since the last FreeAllBlocks(); it may have been freed since, even with its block.
  bool IsInUse(const TStoreItemHeader* item) const;

  // The newest block, or null.
  TStoreBlockHeader* BlockList() const { return block_list_; }

  size_t ItemSize() const { return sizeof(TStoreItemHeader) + ItemRecordSize; }

  TStoreItemHeader* BlockItem(TStoreBlockHeader* block, int index) const {
    return reinterpret_cast<TStoreItemHeader*>(reinterpret_cast<uint8_t*>(block + 1) + index * ItemSize());
  }

  static uint8_t* ItemRecord(TStoreItemHeader* item) { return reinterpret_cast<uint8_t*>(item + 1); }

  void PutItemData(TStoreItemHeader* item, const uint8_t* record) const {
    std::memcpy(ItemRecord(item), record, ItemRecordSize);
  }
  void GetItemData(TStoreItemHeader* item, uint8_t* record) const {
    std::memcpy(record, ItemRecord(item), ItemRecordSize);
  }
  void CopyItemData(TStoreItemHeader* source, TStoreItemHeader* target) const {
    PutItemData(target, ItemRecord(source));
  }

  int32_t ItemRecordSize = 0;  // must not change while there are blocks
  uint16_t ItemsPerBlock = 25;

 private:
  uint64_t BlockSize(uint16_t item_count) const {
    return sizeof(TStoreBlockHeader) + uint64_t{item_count} * ItemSize();
  }
  bool LiesInABlock(const TStoreItemHeader* item) const;
  void ListSpareItems();
  void AddFreeItem(TStoreBlockHeader* block, TStoreItemHeader* item);
  void UnlinkFreeItem(TStoreItemHeader* item);

  TStoreItemHeader* free_items_ = nullptr;
  TStoreBlockHeader* block_list_ = nullptr;
  TStoreBlockHeader* unlisted_block_ = nullptr;  // its spare items are not yet among free_items_
  void* spare_block_ = nullptr;
  uint64_t spare_size_ = 0;
  bool lost_blocks_ = false;  // until a block is freed, every item that was handed out can safely be read
};

}  // namespace quillon
