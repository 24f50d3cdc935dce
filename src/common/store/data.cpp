/*
 * Takes a store through opening and closing, and supplies default bookmarks and the calls to the
 * hooks that are set. Open() resets the store, runs DoOpen() and parses the filter, and marks the
 * store open only when all three succeed. FinishClose() runs whether or not DoClose() throws, and
 * clears the records before it drops the fields they are laid out by.
 */
#include "common/store/data.h"

#include "common/store/filter.h"

namespace quillon {

TData::TData() = default;

TData::~TData() = default;

void TData::Open() {
  if (is_open_) return;
  try {
    ResetStore();
    DoOpen(false);
    ParseFilterOrClose();
  } catch (...) {
    ClearStore();
    if (filter_) filter_->FreeExpression();
    throw;
  }
  is_open_ = true;
}

void TData::ParseFilterOrClose() {
  if (GetFilterText().empty()) return;
  try {
    filter_->Parse();
    Refilter();  // the rows that are already there were counted without the filter
  } catch (...) {
    // DoOpen() has succeeded by now, and the handler in Open() does not call DoClose().
    DoClose();
    throw;
  }
}

void TData::Close() {
  try {
    if (is_open_) DoClose();
  } catch (...) {
    FinishClose();
    throw;
  }
  FinishClose();
}

void TData::FinishClose() {
  is_open_ = false;
  if (filter_) filter_->FreeExpression();
  ClearStore();
  if (AutoDescribe && !KeepsFields()) DropFields();
}

void TData::Reopen() {
  Close();
  Open();
}

void TData::Prepare() {
  DoPrepare();
  is_prepared_ = true;
}

void TData::Unprepare() {
  if (!is_prepared_) return;
  // An open store keeps its fields here, but with this flag cleared the default KeepsFields() lets
  // FinishClose() drop them.
  is_prepared_ = false;
  // The records of an open store cannot be released without their fields; Close() drops them afterwards.
  if (AutoDescribe && !is_open_) DropFields();
  DoUnprepare();
}

void TData::ResetStore() {
  at_bof_ = at_eof_ = true;
  record_count_ = record_no_offset_ = 0;
}

void TData::MoveToStart() {
  at_bof_ = true;
  at_eof_ = false;
}

void TData::MoveToEnd() {
  at_bof_ = false;
  at_eof_ = true;
}

TStoreBookmark TData::SaveBookmark() const { return {.RecordNumber = GetRecordNo()}; }

void TData::GotoBookmark(const TStoreBookmark* bookmark) {
  // The default GetRecordNo() returns -1, so a bookmark saved from it moves nothing.
  if (TData::IsBookmarkValid(bookmark)) SetRecordNo(bookmark->RecordNumber);
}

bool TData::IsBookmarkValid(const TStoreBookmark* bookmark) { return bookmark && bookmark->RecordNumber != -1; }

int TData::CompareBookmarkPositions(const TStoreBookmark* a, const TStoreBookmark* b) const {
  // A null bookmark orders after one that is set, and two nulls are equal; record 3 against record
  // 7 gives -1 below.
  if (!a || !b) return (a == nullptr) - (b == nullptr);
  return (a->RecordNumber > b->RecordNumber) - (a->RecordNumber < b->RecordNumber);
}

void TData::FireAppend(uint8_t* record) {
  if (AppendHook) AppendHook(record);
}

void TData::FireUpdate(uint8_t* record) {
  if (UpdateHook) UpdateHook(record);
}

void TData::FireDelete() {
  if (DeleteHook) DeleteHook();
}

void TData::FireApplyRecord(TStoreUpdateKind kind, TStoreUpdateResult& result, bool last) {
  if (ApplyRecordHook) ApplyRecordHook(kind, result, last);
}

void TData::FireCacheChanged() {
  if (CacheChangedHook) CacheChangedHook();
}

void TData::FireCacheApplied() {
  if (CacheAppliedHook) CacheAppliedHook();
}

void TData::FireCacheCanceled() {
  if (CacheCanceledHook) CacheCanceledHook();
}

void TData::FireAfterApply() {
  if (AfterApplyHook) AfterApplyHook();
}

}  // namespace quillon
