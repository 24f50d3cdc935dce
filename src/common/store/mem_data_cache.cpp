// The cached updates of TMemData.

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/store/mem_data.h"
#include "platform/scope_exit.h"

namespace quillon {
namespace {

TStoreUpdateKind UpdateKindOf(TStoreItemStatus status) {
  Ensure(status != iusUnchanged);
  return status == iusModified ? upkModify : status == iusInserted ? upkInsert : upkDelete;
}

// The item that holds the values from before the cached change.
TStoreItemHeader* OldValuesOf(TStoreItemHeader* item) { return item->RollbackItem ? item->RollbackItem : item; }

}  // namespace

bool TMemData::HasPendingUpdates() const {
  return std::ranges::any_of(cache_,
                             [](const TCacheItem& entry) { return entry.ChangedItem->ApplyResult != uprApplied; });
}

bool TMemData::HasUnappliedChanges() const {
  return std::ranges::any_of(cache_, [](const TCacheItem& entry) {
    return entry.ChangedItem->ItemStatus != iusInserted && entry.ChangedItem->ApplyResult != uprApplied;
  });
}

TStoreItemStatus TMemData::GetUpdateStatus() const { return cursor_item_ ? cursor_item_->ItemStatus : iusUnchanged; }

TStoreUpdateResult TMemData::GetUpdateResult() const { return cursor_item_ ? cursor_item_->ApplyResult : uprNone; }

void TMemData::SetCacheBuffers(uint8_t* new_values, uint8_t* old_values) {
  new_values_buffer_ = new_values;
  old_values_buffer_ = old_values;
}

void TMemData::ReadOldRecord(uint8_t* record) {
  if (cursor_item_ && IsItemHidden(cursor_item_)) ReadNextRecord(record);
  if (cursor_item_ && record) blocks_.GetItemData(OldValuesOf(cursor_item_), record);
}

void TMemData::EnsureNoChangeIsOffered() const { Ensure(!offering_change_); }

// The search starts at the newest change, which is the likeliest to be changed again or taken back.
TMemData::CacheList::iterator TMemData::FindCacheItem(const TStoreItemHeader* item) {
  const auto found =
      std::find_if(cache_.rbegin(), cache_.rend(), [&](const TCacheItem& entry) { return entry.ChangedItem == item; });
  Ensure(found != cache_.rend());
  return std::prev(found.base());
}

// The entry was allocated before the row changed, so that this cannot fail. An empty `spare` adds none.
void TMemData::AppendCacheItem(TStoreItemHeader* item, CacheList& spare) {
  if (spare.empty()) return;
  spare.front().ChangedItem = item;
  cache_.splice(cache_.end(), spare);
}

void TMemData::FreeCacheItem(CacheList::iterator entry) {
  TStoreItemHeader* item = entry->ChangedItem;
  FreeImage(item->RollbackItem);
  item->RollbackItem = nullptr;
  item->ApplyResult = uprNone;
  FreeImage(entry->RestoreItem);
  cache_.erase(entry);
}

void TMemData::RecordModification(TStoreItemHeader* item, TStoreItemStatus status) {
  CacheList spare = SpareCacheItem(item->ItemStatus == iusUnchanged);
  if (status == iusModified && !item->RollbackItem) item->RollbackItem = NewImage(item);
  AppendCacheItem(item, spare);
  item->ItemStatus = status;
  item->ApplyResult = uprNone;
}

void TMemData::RecordDeletion() {
  EnsureNoChangeIsOffered();
  TStoreItemHeader* item = cursor_item_;
  if (item->ItemStatus == iusDeleted) return;
  if (item->ItemStatus == iusInserted && item->ApplyResult != uprApplied) {
    RemoveCacheItemOf(item);
    return RemoveItem(item);
  }

  if (item->ItemStatus == iusModified) {
    // The old values may take the row elsewhere in the sort order. The cursor does not follow it.
    TStoreItemHeader* next = item->NextItem;
    RestoreOldImage(*FindCacheItem(item), iusDeleted);
    cursor_item_ = !next ? tail_item_ : next->PrevItem ? next->PrevItem : next;
  } else {
    CacheList spare = SpareCacheItem(item->ItemStatus == iusUnchanged);
    SetItemStatus(item, iusDeleted);
    AppendCacheItem(item, spare);
  }
  item->ApplyResult = uprNone;
}

void TMemData::ApplyCachedUpdates(TStoreUpdateKinds kinds) {
  if (!CachedUpdates) return;
  EnsureNoChangeIsOffered();
  {
    const ScopedValue processing(in_cache_processing_, true);
    const TStoreBookmark position = SaveBookmark();
    OfferChanges(kinds);  // a failure leaves the cursor on the row that failed
    const ScopeExit go_back([&] {
      if (!position.ItemRef || BookmarkedItem(&position)) cursor_item_ = position.ItemRef;
    });
    FireAfterApply();
  }
  FireCacheApplied();
}

void TMemData::OfferChanges(TStoreUpdateKinds kinds) {
  std::vector<CacheList::iterator> group;  // the deferred changes and the one that is offered, which share one result
  for (auto entry = cache_.begin(); entry != cache_.end();) {
    if (entry->ChangedItem->ApplyResult == uprApplied) {
      ++entry;
      continue;
    }
    group.push_back(entry);
    const TStoreUpdateResult result = OfferChange(*entry, kinds, std::next(entry) == cache_.end());
    if (result == uprDeferred) {
      (entry++)->ChangedItem->ApplyResult = uprDeferred;
      continue;
    }
    for (const auto& member : group) member->ChangedItem->ApplyResult = result;
    entry = result == uprRetry ? group.front() : std::next(entry);
    group.clear();
  }
}

TStoreUpdateResult TMemData::OfferChange(TCacheItem& entry, TStoreUpdateKinds kinds, bool last) {
  TStoreItemHeader* item = entry.ChangedItem;
  cursor_item_ = item;
  TStoreUpdateResult result = uprFail;
  const TStoreUpdateKind kind = UpdateKindOf(item->ItemStatus);
  if ((kinds & (1 << kind)) == 0) return result;

  Ensure(new_values_buffer_ && old_values_buffer_);
  uint8_t* new_values = new_values_buffer_;
  blocks_.GetItemData(OldValuesOf(item), old_values_buffer_);
  blocks_.GetItemData(item, new_values);

  // The buffer gets references of its own, so that a value which the hook replaces stays alive in the row.
  const uint32_t filling = Iteration();
  AddRefComplexFields(new_values, false);
  const ScopeExit release([&] {
    if (iteration_ != filling) return;  // ClearStore() has released them
    ForEachBlob(new_values, &TBlob::RestoreRollback);
    FreeComplexFields(new_values, Blobs::kInclude);
  });
  {
    const ScopedValue offering(offering_change_, true);
    FireApplyRecord(kind, result, last);
  }
  Ensure(iteration_ == filling);

  if (kind == upkInsert || (kind == upkModify && result != uprSkip)) AdoptAppliedValues(entry, new_values);
  return result;
}

// The row takes the values that were applied. For a modification they also become its old values, and the first old
// values are kept for RestoreCachedUpdates().
void TMemData::AdoptAppliedValues(TCacheItem& entry, uint8_t* values) {
  TStoreItemHeader* item = entry.ChangedItem;
  const Placement placement = PlacementFor(item, values, item->ItemStatus);
  if (item->RollbackItem) {
    const std::vector<OldBlob> old_blobs = OldBlobsOf(values);
    if (!entry.RestoreItem) entry.RestoreItem = NewImage(item->RollbackItem);
    SplitBlobs(entry, old_blobs);
    ShareValues(item->RollbackItem, values);
  }
  ShareValues(item, values);
  ForEachBlob(values, &TBlob::DropRollback);
  PlaceItem(item, placement);
}

void TMemData::CommitCachedUpdates() {
  EnsureNoChangeIsOffered();
  if (HasPendingUpdates()) ApplyCachedUpdates(kAllUpdateKinds);

  const ScopedValue processing(in_cache_processing_, true);
  for (auto next = cache_.begin(); next != cache_.end();) {
    const auto entry = next++;
    TStoreItemHeader* item = entry->ChangedItem;
    if (item->ApplyResult != uprApplied) continue;
    const bool deleted = item->ItemStatus == iusDeleted;
    if (!deleted) SetItemStatus(item, iusUnchanged);
    FreeCacheItem(entry);
    if (deleted) RemoveItem(item);
  }
}

void TMemData::CancelCachedUpdates() {
  if (cache_.empty()) return;
  EnsureNoChangeIsOffered();
  FireCacheCanceled();

  const ScopeExit number([this] { Renumber(nullptr, Renumbering::kWholeList); });
  const ScopedValue deferred(numbering_deferred_, true);
  while (!cache_.empty()) RevertItem(cache_.begin());
}

void TMemData::RevertCachedRecord() {
  EnsureNoChangeIsOffered();
  if (GetUpdateStatus() != iusUnchanged) RevertItem(FindCacheItem(cursor_item_));
}

void TMemData::RevertItem(CacheList::iterator entry) {
  TStoreItemHeader* item = entry->ChangedItem;
  const TStoreItemStatus status = item->ItemStatus;
  if (item->RollbackItem) {
    RestoreOldImage(*entry, iusUnchanged);
  } else if (status == iusDeleted) {
    SetItemStatus(item, iusUnchanged);
  }
  FreeCacheItem(entry);
  if (status == iusInserted) RemoveItem(item);
  FireCacheChanged();
}

void TMemData::RestoreCachedUpdates() {
  if (!CachedUpdates) return;
  EnsureNoChangeIsOffered();
  for (TCacheItem& entry : cache_) {
    TStoreItemHeader* item = entry.ChangedItem;
    if (entry.RestoreItem) {
      FreeImage(item->RollbackItem);
      item->RollbackItem = std::exchange(entry.RestoreItem, nullptr);
    }
    // A row that was deleted after its modification had been applied holds its old values itself.
    if (item->ItemStatus == iusDeleted && item->RollbackItem) RestoreOldImage(entry, iusDeleted);
    item->ApplyResult = uprNone;
  }
}

}  // namespace quillon
