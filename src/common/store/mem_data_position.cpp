// The cursor and the bookmarks of TMemData.

#include <atomic>
#include <cstdlib>

#include "common/store/mem_data.h"

namespace quillon {

// A null cursor_item_ stands for either end of the list, and only the two flags tell which. In an
// empty list at_eof_ keeps its value, so both flags can be set at once.
void TMemData::MoveToStart() {
  cursor_item_ = nullptr;
  at_bof_ = true;
  if (head_item_) at_eof_ = false;
}

void TMemData::MoveToEnd() {
  cursor_item_ = nullptr;
  at_eof_ = true;
  if (head_item_) at_bof_ = false;
}

void TMemData::ReadRecord(uint8_t* record) {
  if (IsBof() || IsEof()) return;
  // The row may have become hidden while the cursor stood on it. The cursor then moves on to the
  // next visible row, or to the end.
  if (IsItemHidden(cursor_item_)) return ReadNextRecord(record);
  if (record) blocks_.GetItemData(cursor_item_, record);
}

void TMemData::ReadNextRecord(uint8_t* record) {
  if (IsEof()) return;
  cursor_item_ = SkipHidden(ItemAfterCursor(), false);
  at_bof_ = false;
  at_eof_ = !cursor_item_;
  if (cursor_item_ && record) blocks_.GetItemData(cursor_item_, record);
}

// True if the next move needs neither a fetch nor a filter run. A next row that is unchecked or
// hidden gives false, because finding the visible row beyond it may take both.
bool TMemData::HasNextRecordAtHand() const {
  if (IsEof()) return true;
  const TStoreItemHeader* const next = ItemAfterCursor();
  if (!next) return !WorksPastLastRow();
  return next->FilterCheck == ifrVisible;
}

TData::TMoveAtHand TMemData::ReadNextRecordAtHand(uint8_t* record) noexcept {
  if (IsEof()) return TMoveAtHand::kNone;
  TStoreItemHeader* const next = ItemAfterCursor();
  if (!next) {
    // The cursor and flags stay untouched whenever kNone is returned, so the caller can still make
    // the move with ReadNextRecord().
    if (!cursor_item_ || WorksPastLastRow()) return TMoveAtHand::kNone;
    cursor_item_ = nullptr;
    at_bof_ = false;
    at_eof_ = true;
    return TMoveAtHand::kPastTheEnd;
  }
  if (next->FilterCheck != ifrVisible) return TMoveAtHand::kNone;
  cursor_item_ = next;
  at_bof_ = at_eof_ = false;
  blocks_.GetItemData(next, record);
  return TMoveAtHand::kOntoRecord;
}

void TMemData::ReadPriorRecord(uint8_t* record) {
  if (IsBof()) return;
  // Since the start was ruled out above, a null cursor here means past the last row, and the
  // search begins at the tail.
  cursor_item_ = SkipHidden(cursor_item_ ? cursor_item_->PrevItem : tail_item_, true);
  at_bof_ = !cursor_item_;
  at_eof_ = false;
  if (cursor_item_ && record) blocks_.GetItemData(cursor_item_, record);
}

TStoreItemHeader* TMemData::SkipHidden(TStoreItemHeader* item, bool backwards) {
  while (item && IsItemHidden(item)) item = backwards ? item->PrevItem : item->NextItem;
  return item;
}

// Rows not yet checked have a number too; 0 means no row or a hidden one. If a row is inserted
// before rows 1 to 3, it gets OrderNo 0 and the offset becomes 1: its number is 0 + 1 = 1, and the
// former first row becomes 1 + 1 = 2.
int32_t TMemData::RecordNoOf(const TStoreItemHeader* item) const {
  return item && item->FilterCheck != ifrHidden ? item->OrderNo + record_no_offset_ : 0;
}

void TMemData::SetRecordNo(int32_t number) {
  TStoreItemHeader* last = SkipHidden(tail_item_, true);
  if (!last || number <= 0) return;
  while (RecordNoOf(last) < number) {
    // When no more rows come, the cursor stays where it was.
    if (!FetchRows(false)) return;
    last = SkipHidden(tail_item_, true);
  }

  // The walk starts from the nearest of the last row, the first row and the cursor. With 100 rows,
  // the cursor on 40 and 45 wanted, the distances are 55, 44 and 5, so it goes forward from the
  // cursor.
  const auto distance = [&](const TStoreItemHeader* item) { return std::abs(RecordNoOf(item) - number); };
  TStoreItemHeader* item = last;
  for (TStoreItemHeader* start : {SkipHidden(head_item_, false), cursor_item_}) {
    if (!IsItemHidden(start) && distance(start) < distance(item)) item = start;
  }

  const bool backwards = number < RecordNoOf(item);
  while (item && RecordNoOf(item) != number) item = SkipHidden(backwards ? item->PrevItem : item->NextItem, backwards);
  if (item) cursor_item_ = item;
}

// A hidden row is accepted as well; ReadRecord() then moves on from it.
bool TMemData::GotoItem(TStoreItemHeader* item) {
  if (!IsInList(item)) return false;
  cursor_item_ = item;
  at_bof_ = at_eof_ = false;
  return true;
}

// The place of a freed item may since have been taken by an image, which is in use but has no links.
bool TMemData::IsInList(const TStoreItemHeader* item) const {
  // Only the head has no PrevItem, which is what tells an image from a row. The links may be read
  // only after IsInUse() has confirmed the item.
  return item && blocks_.IsInUse(item) && (item->PrevItem || item == head_item_);
}

// Tells this filling from every other filling of any store. It is drawn only when needed, so that threads which merely
// open and close their own stores do not contend for the counter.
uint32_t TMemData::Iteration() const {
  // 0 means that no number has been drawn. The first one drawn is 2, and the loop draws again if
  // the counter wraps round to 0.
  static std::atomic<uint32_t> last_iteration{1};
  while (iteration_ == 0) iteration_ = last_iteration.fetch_add(1, std::memory_order_relaxed) + 1;
  return iteration_;
}

TStoreBookmark TMemData::SaveBookmark() const { return {Iteration(), cursor_item_, cursor_item_ ? GetRecordNo() : -1}; }

TStoreItemHeader* TMemData::BookmarkedItem(const TStoreBookmark* bookmark) const {
  // The iteration is compared first, because an ItemRef from another filling may not be
  // dereferenced.
  return bookmark && bookmark->Iteration == Iteration() && IsInList(bookmark->ItemRef) ? bookmark->ItemRef : nullptr;
}

void TMemData::GotoBookmark(const TStoreBookmark* bookmark) {
  if (bookmark && bookmark->Iteration == Iteration() && GotoItem(bookmark->ItemRef)) return;
  TData::GotoBookmark(bookmark);
}

bool TMemData::IsBookmarkValid(const TStoreBookmark* bookmark) {
  if (!bookmark) return false;
  TStoreItemHeader* item = BookmarkedItem(bookmark);
  if (IsFiltered() && bookmark->Iteration == Iteration()) return !IsItemHidden(item);
  // A bookmark whose row is gone still counts by its number: 7 is valid while there are at least 7
  // records. -1 marks a bookmark saved without a row.
  return item || (bookmark->RecordNumber != -1 && bookmark->RecordNumber <= record_count_);
}

int TMemData::CompareBookmarkPositions(const TStoreBookmark* a, const TStoreBookmark* b) const {
  // The same item compares equal even if it is hidden or has left the list, where it would have no
  // number.
  if (a && b && a->Iteration == b->Iteration && a->ItemRef == b->ItemRef && a->ItemRef) return 0;
  const int32_t number_a = RecordNoOf(BookmarkedItem(a));
  const int32_t number_b = RecordNoOf(BookmarkedItem(b));
  if (number_a == 0 || number_b == 0) return TData::CompareBookmarkPositions(a, b);
  return (number_a > number_b) - (number_a < number_b);
}

}  // namespace quillon
