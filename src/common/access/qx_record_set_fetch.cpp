// How TQxRecordSet fetches blocks of rows, and moves over rows that may not have been fetched yet.

#include "common/access/qx_record_set.h"

namespace quillon {

bool TQxRecordSet::IsFetchFinished() const noexcept {
  const TCursorStateCode state = command_->GetCursorState();
  // An inactive command counts as finished just as a fully fetched one does, so callers cannot
  // tell from this result that rows were ever read.
  return state == cusInactive || state == cusFetched;
}

// Fetches block after block until one adds no rows or nothing is pending. A fetch canceled through
// OnFetchCancel also ends the loop, because FetchRows() then returns false.
void TQxRecordSet::FetchAll() {
  while (FetchRows(/*backwards=*/false) && HasPendingRows()) continue;
}

bool TQxRecordSet::FetchRows(bool backwards) {
  bool added = false;
  if (HasPendingRows()) {
    if (CheckFetchCancel()) return false;
    added = FetchBlockOrStop(backwards);
  }
  // Reached even when no rows were pending, so a call that adds nothing can still unprepare the
  // data. A canceled fetch has already returned by now and leaves the data prepared.
  if (UnpreparesAtNextFetch()) {
    // The kind is saved and put back so that it reads the same after UnprepareData(), whatever
    // that does to it.
    const TCommandResultKind kind = command_->ResultKind;
    UnprepareData();
    command_->ResultKind = kind;
  }
  return added;
}

bool TQxRecordSet::WorksPastLastRow() const noexcept { return HasPendingRows() || UnpreparesAtNextFetch(); }

// There are two ways to cancel: the flag raises an exception, while the callback ends the fetch
// quietly with true.
bool TQxRecordSet::CheckFetchCancel() {
  if (cancel_requested_) throw Exception(u"Query opening was canceled during data fetching");
  if (!OnFetchCancel || !OnFetchCancel()) return false;
  const TCursorStateCode state = command_->GetCursorState();
  // Moving to cusFetched makes IsFetchFinished() true from here on. A command in some other state
  // is left as it is.
  if (state == cusFetching || state == cusBulkFetching) command_->SetCursorState(cusFetched);
  return true;
}

bool TQxRecordSet::FetchBlockOrStop(bool backwards) {
  bool added = false;
  try {
    added = FetchBlock(backwards);
  } catch (...) {
    (backwards ? at_bof_ : at_eof_) = true;
    // The end flag for this direction is set first, so handlers already see the cursor's end
    // state. AfterFetch fires once on either path.
    FireAfterFetch();
    throw;
  }
  FireAfterFetch();
  return added;
}

void TQxRecordSet::FireAfterFetch() {
  if (AfterFetch) AfterFetch();
}

bool TQxRecordSet::FetchBlock(bool backwards) {
  // Relies on the order of the state codes: whatever sorts below cusFetching has not begun to
  // fetch.
  if (command_->GetCursorState() < cusFetching) command_->SetCursorState(cusFetching);
  if (!CanFetchBlock(backwards)) return false;
  if (fetch_buffer_.empty()) AllocFetchBuffer();

  // Must come before EmptyWindow(), which clears the head and tail that the number is worked out
  // from.
  const int32_t order_no = NextOrderNo(backwards);
  TStoreBlockHeader* block = IsWindow() && blocks_.BlockList() ? EmptyWindow() : blocks_.AllocBlock(block_capacity_);
  // FreeBlockValues() frees the values of this many records, so a count left from the block before
  // would make it touch rows that this one does not have.
  fetched_records_ = 0;

  // Saved after EmptyWindow(), so for a reused window both are null and a failed fetch leaves an
  // empty list rather than pointers to dropped rows.
  TStoreItemHeader* const old_head = head_item_;
  TStoreItemHeader* const old_tail = tail_item_;
  const int32_t old_record_count = record_count_;
  int count = 0;
  try {
    count = FetchBlockRows(block, backwards);
    if (count > 0) {
      LinkBlockItems(block, count, backwards, order_no);
      AfterFetchBlock(block, backwards);
    }
  } catch (const std::exception& error) {
    DiscardBlock(block);
    head_item_ = old_head;
    tail_item_ = old_tail;
    // LinkBlockItems() may already have tied the old ends to the discarded block: the tail's
    // NextItem going forwards, the head's PrevItem going backwards. Both are cut again.
    if (head_item_) head_item_->PrevItem = tail_item_->NextItem = nullptr;
    record_count_ = old_record_count;
    // A handled error looks to the caller like a fetch that added no rows.
    if (HandleFetchError(error)) return false;
    throw;
  }

  if (count == 0) {
    DiscardBlock(block);
    FreeFetchBuffer();
    AfterEmptyFetch(backwards);
    if (!blocks_.BlockList()) ResetStore();
    return false;
  }
  blocks_.AddSpareItems(block);
  if (!backwards && !all_fetched_) {
    // Has to follow LinkBlockItems(), since BlockAdded() decides by the old all_fetched_ whether
    // to count these rows. With an ItemCount of 25, a block of 10 rows sets all_fetched_, while a
    // full 25 leaves it unset because more may follow.
    fetched_count_ += count;
    all_fetched_ = count < block->ItemCount;
  }
  if (IsFetchFinished()) FreeFetchBuffer();
  return true;
}

// The order number of the new row that will lie next to the present ones.
int32_t TQxRecordSet::NextOrderNo(bool backwards) const {
  // With a head numbered 41 the row before it gets 40; with a tail numbered 40 the row after it
  // gets 41. An empty store with no count and no offset starts at 1 going forwards.
  if (backwards) return head_item_ ? head_item_->OrderNo - 1 : record_count_;
  return tail_item_ ? tail_item_->OrderNo + 1 : record_count_ + 1 - record_no_offset_;
}

// Drops the window's rows, and returns its block.
TStoreBlockHeader* TQxRecordSet::EmptyWindow() {
  Ensure(!CachedUpdates);  // cached changes would outlive their rows
  if (HasComplexFields()) {
    // The complex values are released while the rows can still be walked, as the list is cut just
    // below.
    for (TStoreItemHeader* item = head_item_; item; item = item->NextItem) {
      FreeComplexFields(TBlockManager::ItemRecord(item), Blobs::kInclude);
    }
  }
  head_item_ = tail_item_ = cursor_item_ = nullptr;
  StartNewIteration();
  blocks_.ForgetFreeItems();
  while (blocks_.BlockList()->NextBlock) blocks_.FreeBlock(blocks_.BlockList());  // those of inserted rows
  // The loop above leaves one block, the last of the list, for reuse. The caller must have checked
  // that the list is not empty.
  return blocks_.BlockList();
}

// Needs count to be at least 1. Rows keep ascending order inside the block in both directions;
// just the end of the list that they join differs.
void TQxRecordSet::LinkBlockItems(TStoreBlockHeader* block, int count, bool backwards, int32_t order_no) {
  TStoreItemHeader* const first = blocks_.BlockItem(block, 0);
  TStoreItemHeader* const last = blocks_.BlockItem(block, count - 1);
  TStoreItemHeader* prev = backwards ? nullptr : tail_item_;
  // order_no belongs to the row next to the present head, which is the block's last. With order_no
  // 40 and 10 rows the block is numbered 31 to 40.
  if (backwards) order_no -= count - 1;
  // Where nothing filters, the first visit of a row would only find it visible.
  const TFilterCheck check = HidesRows() ? ifrUnchecked : ifrVisible;
  for (int i = 0; i < count; ++i) {
    TStoreItemHeader* item = blocks_.BlockItem(block, i);
    InitItemHeader(item);
    item->FilterCheck = check;
    item->BlockRef = block;
    item->UseMark = ItemUsedMark;
    item->OrderNo = order_no + i;
    item->PrevItem = prev;
    if (prev) prev->NextItem = item;
    prev = item;
  }
  block->UsedCount = static_cast<uint16_t>(count);

  last->NextItem = backwards ? head_item_ : nullptr;
  if (last->NextItem) {
    last->NextItem->PrevItem = last;
  } else {
    tail_item_ = last;
  }
  // No predecessor means that the block starts the list: a backward fetch, or a forward one into
  // an empty store.
  if (!first->PrevItem) head_item_ = first;

  FireGetCachedBufferRange(first, last);
  BlockAdded(block, count, backwards);
}

void TQxRecordSet::BlockAdded(TStoreBlockHeader* block, int count, bool backwards) {
  if (HidesRows()) {
    // Renumbering starts at the new row that adjoins the present ones: the block's last when going
    // backwards, its first when going forwards.
    RenumberFrom(blocks_.BlockItem(block, backwards ? count - 1 : 0), /*counted=*/all_fetched_, backwards);
  } else if (!backwards && !all_fetched_) {
    record_count_ += count;
  }
}

void TQxRecordSet::FreeBlockValues(TStoreBlockHeader* block) {
  // Goes by fetched_records_ rather than UsedCount, which is not set until the block is linked; a
  // fetch that failed halfway has not got that far.
  for (int i = 0; i < fetched_records_; ++i) {
    uint8_t* const record = TBlockManager::ItemRecord(blocks_.BlockItem(block, i));
    for (const TFieldDesc* field : StoredComplexFields()) {
      if (Load<void*>(record + field->ValueOffset)) FreeComplexField(record, *field);
    }
  }
}

void TQxRecordSet::DiscardBlock(TStoreBlockHeader* block) {
  // The values go first, because the pointers to them lie in the block.
  FreeBlockValues(block);
  blocks_.FreeBlock(block);
}

// Moves to the nearest visible row, fetching until there is one, and returns whether there was.
bool TQxRecordSet::Step(bool backwards) {
  // A null item stands for the place outside the list, so a step from it enters at the tail going
  // backwards and at the head going forwards.
  const auto after = [&](TStoreItemHeader* item) -> TStoreItemHeader* {
    if (backwards) return item ? item->PrevItem : tail_item_;
    return item ? item->NextItem : head_item_;
  };
  if (cursor_item_) at_bof_ = at_eof_ = false;  // a jump to this row leaves them as they were
  for (cursor_item_ = after(cursor_item_);; cursor_item_ = after(cursor_item_)) {
    if (!cursor_item_) {
      TStoreItemHeader* const last_seen = backwards ? head_item_ : tail_item_;
      (backwards ? at_bof_ : at_eof_) = true;  // also if the fetch is cancelled, or the next move would start over
      if (!FetchRows(backwards)) return false;
      // Fetched rows lie beyond last_seen, except in a window, whose old rows are gone; there the
      // step enters the new block from its near end.
      cursor_item_ = after(IsWindow() ? nullptr : last_seen);
    }
    // A hidden row sends the loop on, so one step may fetch several blocks before it finds a
    // visible row.
    if (!IsItemHidden(cursor_item_)) break;
  }
  at_bof_ = at_eof_ = false;
  return true;
}

void TQxRecordSet::ReadNextRecord(uint8_t* record) {
  // A null record still moves the cursor, because Step() is evaluated before the pointer is
  // tested.
  if (!IsEof() && Step(/*backwards=*/false) && record) blocks_.GetItemData(cursor_item_, record);
}

void TQxRecordSet::ReadPriorRecord(uint8_t* record) {
  if (!IsWindow()) return TMemData::ReadPriorRecord(record);
  // A unidirectional set cannot go back, so the move ends before the first row without fetching.
  if (unidirectional_) {
    cursor_item_ = nullptr;
    at_bof_ = true;
  } else if (!IsBof() && Step(/*backwards=*/true) && record) {
    blocks_.GetItemData(cursor_item_, record);
  }
}

void TQxRecordSet::RemoveRecord() {
  if (!IsWindow()) return TMemData::RemoveRecord();
  Ensure(cursor_item_ != nullptr);
  FireDelete();

  // Read before the deletion, which may change both pointers. If the last loaded row goes while
  // more are pending, a step forwards fetches the next ones.
  const bool was_last = cursor_item_ == tail_item_;
  DeleteCurrentItem();
  if (was_last && HasPendingRows()) Step(/*backwards=*/false);
}

}  // namespace quillon
