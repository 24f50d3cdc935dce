#include "common/store/mem_data.h"

#include <algorithm>
#include <utility>

#include "platform/scope_exit.h"

namespace quillon {

TMemData::~TMemData() { TMemData::ClearStore(); }

void TMemData::Reopen() {
  TData::Reopen();
  if (!sort_columns_.empty()) ApplySort();
}

void TMemData::BuildFields() {
  ClearSortColumns();
  TData::BuildFields();
  if (blocks_.ItemRecordSize != RecordSize()) {
    Ensure(!head_item_);
    blocks_.FreeAllBlocks();
    blocks_.ItemRecordSize = RecordSize();
  }
  sort_columns_ = BuildSortColumns(index_field_names_);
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

bool TMemData::HasValuesOutsideHeap() const {
  return HasComplexFields() && std::any_of(Fields().begin(), Fields().end(), [](const auto& field) {
           return field->ComplexFlag() && !IsHeapType(field->GetDataType());
         });
}

void TMemData::AddRecordAtEnd(uint8_t* record) {
  MoveToEnd();
  AddRecord(record);
}

void TMemData::AddRecord(uint8_t* record) {
  if (!CachedUpdates) FireAppend(record);
  InsertRecord(record);
}

void TMemData::InsertRecord(uint8_t* record) {
  const bool cached = CachesChanges();
  const TStoreItemStatus status = cached ? iusInserted : iusUnchanged;
  const bool hidden = IsRecordHidden(record, status);
  TStoreItemHeader* next = IsBof() && !IsEof() ? head_item_ : cursor_item_;
  next = SortedPlace(record, next ? next->PrevItem : tail_item_, next);
  CacheList entry(cached ? 1 : 0);

  TStoreItemHeader* item = InsertItem(next);
  blocks_.PutItemData(item, record);
  ForEachBlob(record, &TBlob::DropRollback);
  item->ItemStatus = status;
  item->FilterCheck = hidden ? ifrHidden : ifrVisible;
  if (!hidden) NumberItem(item);
  cursor_item_ = item;
  if (cached) {
    entry.front().ChangedItem = item;
    cache_.splice(cache_.end(), entry);
  }
}

void TMemData::WriteRecord(const uint8_t* record) {
  Ensure(cursor_item_);
  // The filters take a writable record only because reading a blob field may correct its null byte.
  const bool hidden = IsRecordHidden(const_cast<uint8_t*>(record), cursor_item_->ItemStatus);
  blocks_.PutItemData(cursor_item_, record);
  PlaceItem(cursor_item_, {cursor_item_->NextItem, hidden});
}

void TMemData::ChangeRecord(uint8_t* record) {
  Ensure(cursor_item_);
  if (!CachedUpdates) FireUpdate(record);
  posting_edit_ = false;

  TStoreItemHeader* item = cursor_item_;
  const bool pending_insertion = item->ItemStatus == iusInserted && item->ApplyResult != uprApplied;
  const TStoreItemStatus status = CachesChanges() && !pending_insertion ? iusModified : item->ItemStatus;
  const Placement placement = PlacementFor(item, record, status);
  const std::vector<OldBlob> old_blobs = status == iusModified ? OldBlobsOf(record) : std::vector<OldBlob>();
  if (CachesChanges()) RecordModification(item, status);
  SplitBlobs(item, old_blobs);
  blocks_.PutItemData(item, record);
  PlaceItem(item, placement);
}

void TMemData::PostRecordEdit(uint8_t* record) {
  {
    TFilterHook suspended = std::exchange(RecordFilterHook, nullptr);
    ScopeExit resume([&] { RecordFilterHook = std::move(suspended); });
    TData::PostRecordEdit(record);
  }
  if (RecordFilterHook && cursor_item_) SetItemStatus(cursor_item_, cursor_item_->ItemStatus);
}

void TMemData::RemoveRecord() {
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
  if (item->FilterCheck != ifrHidden) UnnumberItem(item);
  DisposeItem(item);
}

void TMemData::DisposeItem(TStoreItemHeader* item) {
  if (!item) return;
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

void TMemData::PlaceItem(TStoreItemHeader* item, Placement placement) {
  const bool moves = item->NextItem != placement.next;
  const bool was_hidden = item->FilterCheck == ifrHidden;
  if (!was_hidden && (moves || placement.hidden)) UnnumberItem(item);
  if (moves) {
    UnlinkItem(item);
    LinkItem(item, placement.next);
  }
  item->FilterCheck = placement.hidden ? ifrHidden : ifrVisible;
  if (!placement.hidden && (moves || was_hidden)) NumberItem(item);
}

void TMemData::SetItemStatus(TStoreItemHeader* item, TStoreItemStatus status) {
  PlaceItem(item, {item->NextItem, IsRecordHidden(TBlockManager::ItemRecord(item), status)});
  item->ItemStatus = status;
}

void TMemData::FireGetCachedBufferRange(TStoreItemHeader* first, TStoreItemHeader* last) {
  if (!CalcBufferHook || CalcRecordSize() != 0) return;
  for (TStoreItemHeader* item = first ? first : head_item_; item; item = item->NextItem) {
    CalcBufferHook(TBlockManager::ItemRecord(item), nullptr);
    if (item == last) break;
  }
}

}  // namespace quillon
