/*
 * Keeps rows as a linked list of items, and clears, adds, changes and removes them. Adding or
 * changing a row first runs the hooks, then works out its visibility and sorted place, and only
 * then touches the list, so that a throw in those steps leaves the rows as they were. With
 * CachedUpdates on and LocalUpdate off, the change is also noted in cache_. Numbers of visible
 * rows are mended along with the links.
 */
#include "common/store/mem_data.h"

#include <algorithm>

namespace quillon {

TMemData::~TMemData() { TMemData::ClearStore(); }

void TMemData::Reopen() {
  TData::Reopen();
  if (!sort_columns_.empty()) ApplySort();
}

void TMemData::BuildFields() {
  ClearSortColumns();
  TData::BuildFields();
  sort_columns_ = BuildSortColumns(index_field_names_);
}

void TMemData::LayoutRecord() {
  TData::LayoutRecord();
  if (blocks_.ItemRecordSize == RecordSize()) return;
  Ensure(!head_item_);
  blocks_.FreeAllBlocks();
  blocks_.ItemRecordSize = RecordSize();
}

void TMemData::DropFields() {
  ClearSortColumns();
  TData::DropFields();
}

void TMemData::ResetStore() {
  TData::ResetStore();
  head_item_ = tail_item_ = cursor_item_ = nullptr;
  cache_.clear();
  fetched_count_ = 0;
  fetch_order_saved_ = false;
  StartNewIteration();
  blocks_.ForgetFreeItems();
}

void TMemData::ClearStore() {
  // Values outside the heap need freeing one by one while their records still exist; the rest goes
  // with the string heap and the blocks.
  if (head_item_ && HasValuesOutsideHeap()) {
    for (TStoreItemHeader* item = head_item_; item; item = item->NextItem) {
      FreeComplexFields(TBlockManager::ItemRecord(item), Blobs::kInclude);
    }
    while (!cache_.empty()) FreeCacheItem(cache_.begin());
    if (offering_change_) FreeComplexFields(new_values_buffer_, Blobs::kInclude);
  }
  StringHeap().Clear();
  blocks_.FreeAllBlocks();
  ResetStore();
}

void TMemData::AddRecordAtEnd(uint8_t* record) {
  MoveToEnd();
  AddRecord(record);
}

void TMemData::AddRecord(uint8_t* record) {
  // The hook runs before the list is touched. With both CachedUpdates and LocalUpdate set, the row
  // gets neither the hook nor a cache entry.
  if (!CachedUpdates) FireAppend(record);
  InsertRecord(record);
}

void TMemData::InsertRecord(uint8_t* record) {
  const bool cached = CachesChanges();
  const TStoreItemStatus status = cached ? iusInserted : iusUnchanged;
  const bool hidden = IsRecordHidden(record, status);
  // A new row goes before the current one, at the start before the first, and otherwise at the
  // end; a sort order may then choose another place.
  TStoreItemHeader* next = IsBof() && !IsEof() ? head_item_ : cursor_item_;
  next = SortedPlace(record, next ? next->PrevItem : tail_item_, next);
  // The cache entry is allocated ahead, so that running out of memory here leaves no row linked
  // without one.
  CacheList spare = SpareCacheItem(cached);

  TStoreItemHeader* item = next ? InsertItem(next) : AppendItem();
  blocks_.PutItemData(item, record);
  ForEachBlob(record, &TBlob::DropRollback);
  item->ItemStatus = status;
  item->FilterCheck = hidden ? ifrHidden : ifrVisible;
  if (!hidden) Renumber(item, Renumbering::kAfterInsertion);
  cursor_item_ = item;
  AppendCacheItem(item, spare);
}

void TMemData::WriteRecord(const uint8_t* record) {
  Ensure(cursor_item_);
  // The filters take a writable record only because reading a blob field may correct its null byte.
  const bool hidden = IsRecordHidden(const_cast<uint8_t*>(record), cursor_item_->ItemStatus);
  blocks_.PutItemData(cursor_item_, record);
  RepositionCurrent({cursor_item_->NextItem, hidden});
}

void TMemData::ChangeRecord(uint8_t* record) {
  Ensure(cursor_item_);
  if (!CachedUpdates) FireUpdate(record);
  posting_edit_ = false;

  TStoreItemHeader* const item = cursor_item_;
  // Changing a row that was added but not yet applied leaves it an insertion; once applied, it
  // becomes a modification.
  const bool pending_insertion = item->ItemStatus == iusInserted && item->ApplyResult != uprApplied;
  const TStoreItemStatus status = CachesChanges() && !pending_insertion ? iusModified : item->ItemStatus;
  const Placement placement = PlacementFor(item, record, status);
  const std::vector<OldBlob> old_blobs = status == iusModified ? OldBlobsOf(record) : std::vector<OldBlob>();
  if (CachesChanges()) RecordModification(item, status);
  // This has to follow RecordModification, which sees to the cache entry that is looked up here.
  if (!old_blobs.empty()) SplitBlobs(*FindCacheItem(item), old_blobs);
  blocks_.PutItemData(item, record);
  RepositionCurrent(placement);
}

void TMemData::PostRecordEdit(uint8_t* record) {
  // Reading a row that has been hidden since the edit began would move on, and the edit would replace the next one.
  Ensure(!IsItemHidden(cursor_item_));
  TData::PostRecordEdit(record);
}

void TMemData::RemoveRecord() {
  // On the last row held, more rows are fetched first, so that the cursor can move on to a
  // following row.
  if (cursor_item_ && !cursor_item_->NextItem) FetchRows(false);
  Ensure(cursor_item_);
  if (CachesChanges()) return RecordDeletion();
  if (!CachedUpdates) {
    RecordChanging(TBlockManager::ItemRecord(cursor_item_), false);
    FireDelete();
  }
  DeleteCurrentItem();
}

void TMemData::DeleteCurrentItem() {
  TStoreItemHeader* item = cursor_item_;
  Ensure(item);
  const TStoreItemStatus status = item->ItemStatus;
  // Reverting takes an added row out of the list altogether, so the item is used afterwards only
  // for the other statuses.
  if (status != iusUnchanged) RevertCachedRecord();
  if (status != iusInserted) RemoveItem(item);
}

void TMemData::InitItemHeader(TStoreItemHeader* item) {
  item->RollbackItem = nullptr;
  item->ItemStatus = iusUnchanged;
  item->ApplyResult = uprNone;
  item->OrderNo = 0;
  item->FetchOrderNo = 0;
  item->FilterCheck = ifrUnchecked;
}

TStoreItemHeader* TMemData::InsertItem(TStoreItemHeader* next) {
  TStoreItemHeader* item = blocks_.AllocItem();
  InitItemHeader(item);
  LinkItem(item, next);
  return item;
}

void TMemData::RemoveItem(TStoreItemHeader* item) {
  if (item->FilterCheck != ifrHidden) Renumber(item, Renumbering::kBeforeRemoval);
  DisposeItem(item);
}

void TMemData::DisposeItem(TStoreItemHeader* item) {
  if (!item) return;
  // Of rows A, B and C, removing a current B leaves C current, and removing a current C leaves B.
  if (item == cursor_item_) cursor_item_ = item->NextItem ? item->NextItem : item->PrevItem;
  UnlinkItem(item);
  if (!head_item_) at_bof_ = at_eof_ = true;
  FreeComplexFields(TBlockManager::ItemRecord(item), Blobs::kInclude);
  blocks_.FreeItem(item);
}

void TMemData::LinkItem(TStoreItemHeader* item, TStoreItemHeader* next) {
  TStoreItemHeader* prev = next ? next->PrevItem : tail_item_;
  item->PrevItem = prev;
  item->NextItem = next;
  if (prev) prev->NextItem = item;
  if (next) next->PrevItem = item;
  if (!prev) head_item_ = item;
  if (!next) tail_item_ = item;
}

void TMemData::UnlinkItem(TStoreItemHeader* item) {
  TStoreItemHeader* prev = item->PrevItem;
  TStoreItemHeader* next = item->NextItem;
  if (prev) prev->NextItem = next;
  if (next) next->PrevItem = prev;
  if (!prev) head_item_ = next;
  if (!next) tail_item_ = prev;
}

TMemData::Placement TMemData::PlacementFor(TStoreItemHeader* item, uint8_t* record, TStoreItemStatus status) {
  return {SortedPlace(record, item->PrevItem, item->NextItem), IsRecordHidden(record, status)};
}

// The item leaves the numbering while still linked at its old place, and joins it again once
// linked at the new one. A visible row that stays put and visible skips both steps; a hidden row
// that becomes visible needs only the second. The placement must not name the item as its own
// successor.
void TMemData::PlaceItem(TStoreItemHeader* item, Placement placement) {
  const bool moves = item->NextItem != placement.Next;
  const bool was_hidden = item->FilterCheck == ifrHidden;
  if (!was_hidden && (moves || placement.Hidden)) Renumber(item, Renumbering::kBeforeRemoval);
  if (moves) {
    UnlinkItem(item);
    LinkItem(item, placement.Next);
  }
  item->FilterCheck = placement.Hidden ? ifrHidden : ifrVisible;
  if (!placement.Hidden && (moves || was_hidden)) Renumber(item, Renumbering::kAfterInsertion);
}

void TMemData::SetItemStatus(TStoreItemHeader* item, TStoreItemStatus status) {
  // Visibility is judged under the new status before that is stored, so a filter that throws
  // changes nothing.
  PlaceItem(item, {item->NextItem, IsRecordHidden(TBlockManager::ItemRecord(item), status)});
  item->ItemStatus = status;
}

void TMemData::FireGetCachedBufferRange(TStoreItemHeader* first, TStoreItemHeader* last) {
  if (!CalcBufferHook || CalcRecordSize() != 0) return;
  // A null first means from the head, and a null last means to the tail. The test for last follows
  // the hook, so that item is included.
  for (TStoreItemHeader* item = first ? first : head_item_; item; item = item->NextItem) {
    CalcBufferHook(TBlockManager::ItemRecord(item), nullptr);
    if (item == last) break;
  }
}

}  // namespace quillon
