#pragma once

#include <cstdint>

namespace quillon {

enum TStoreItemStatus : uint8_t { iusUnchanged = 0, iusModified = 1, iusInserted = 2, iusDeleted = 3 };

// Bit n stands for status n.
using TStoreItemStatuses = uint8_t;

enum TStoreUpdateKind : uint8_t { upkModify = 0, upkInsert = 1, upkDelete = 2 };

// Bit n stands for kind n.
using TStoreUpdateKinds = uint8_t;
inline constexpr TStoreUpdateKinds kAllUpdateKinds = 7;

// What came of applying a cached change. The values below uprRetry are final and leave the change pending.
enum TStoreUpdateResult : uint8_t {
  uprFail = 0,
  uprSkip = 2,  // also keeps the old image of a modification
  uprRetry = 3,
  uprApplied = 4,
  uprNone = 5,
  uprDeferred = 6,  // shares the next final result
};

enum TFilterCheck : uint8_t { ifrUnchecked = 0, ifrVisible = 1, ifrHidden = 2 };

inline constexpr uint8_t ItemUsedMark = 0xEE;
inline constexpr uint8_t ItemFreeMark = 0xDD;

#pragma pack(push, 1)

// Starts a block. The items follow it back to back.
struct TStoreBlockHeader {
  uint16_t ItemCount;
  uint16_t UsedCount;
  TStoreBlockHeader* PrevBlock;  // the next newer block
  TStoreBlockHeader* NextBlock;  // the next older block
};

// Starts an item. The record follows it.
struct TStoreItemHeader {
  TStoreBlockHeader* BlockRef;
  TStoreItemHeader* PrevItem;  // in the store's list, or in the free list
  TStoreItemHeader* NextItem;
  TStoreItemHeader* RollbackItem;  // the record as it was before the first cached change
  TStoreItemStatus ItemStatus;
  TStoreUpdateResult ApplyResult;
  int32_t OrderNo;       // the record number less the store's offset; 0 while hidden
  int32_t FetchOrderNo;  // OrderNo before the first sort
  uint8_t UseMark;
  TFilterCheck FilterCheck;
};

#pragma pack(pop)

static_assert(sizeof(void*) != 4 || (sizeof(TStoreBlockHeader) == 12 && sizeof(TStoreItemHeader) == 28));

// A saved position. The item counts only while the store holds the same filling; the record number always.
struct TStoreBookmark {
  uint32_t Iteration = 0;
  TStoreItemHeader* ItemRef = nullptr;
  int32_t RecordNumber = -1;
};

}  // namespace quillon
