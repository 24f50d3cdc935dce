// Which rows of a TMemData are visible, and their numbers.
//
// An item has a number, and is part of the record count, unless it is known to be hidden: a row that was fetched and
// not yet checked counts as visible. Numbering therefore never has to run a filter, and cannot fail half-way.

#include <cstring>
#include <vector>

#include "common/store/filter.h"
#include "common/store/mem_data.h"
#include "platform/scope_exit.h"

namespace quillon {
namespace {

// The nearest item beyond `item` that has a number.
TStoreItemHeader* NumberedNeighbour(const TStoreItemHeader* item, bool backwards) {
  TStoreItemHeader* neighbour = backwards ? item->PrevItem : item->NextItem;
  while (neighbour && neighbour->FilterCheck == ifrHidden) {
    neighbour = backwards ? neighbour->PrevItem : neighbour->NextItem;
  }
  return neighbour;
}

void ShiftNumbersBeyond(TStoreItemHeader* item, bool backwards, int32_t step) {
  while ((item = NumberedNeighbour(item, backwards))) item->OrderNo += step;
}

}  // namespace

bool TMemData::Refilter() {
  std::vector<TFilterCheck> checks;
  for (TStoreItemHeader* item = head_item_; item; item = item->NextItem) {
    checks.push_back(IsRecordHidden(TBlockManager::ItemRecord(item), item->ItemStatus) ? ifrHidden : ifrVisible);
  }
  auto check = checks.begin();
  for (TStoreItemHeader* item = head_item_; item; item = item->NextItem) item->FilterCheck = *check++;
  Renumber(nullptr, Renumbering::kWholeList);
  at_eof_ = record_count_ == 0;
  return at_eof_;
}

void TMemData::SetVisibleStatuses(TStoreItemStatuses statuses) {
  if (statuses == visible_statuses_) return;
  ScopeExit keep_former([this, former = visible_statuses_] { visible_statuses_ = former; });
  TData::SetVisibleStatuses(statuses);
  if (IsOpen()) Refilter();
  keep_former.Dismiss();
}

bool TMemData::CheckItem(TStoreItemHeader* item) {
  const bool hidden = IsRecordHidden(TBlockManager::ItemRecord(item), item->ItemStatus);
  item->FilterCheck = hidden ? ifrHidden : ifrVisible;
  return hidden;
}

bool TMemData::IsRecordHidden(uint8_t* record, TStoreItemStatus status) {
  if (CachedUpdates && (visible_statuses_ & (1 << status)) == 0) return true;

  const TExpressionNode* root = FilterRoot();
  if (CalcRecordSize() != 0 && (RecordFilterHook || DetailFilterHook || (root && root->UsesCalcFields))) {
    record = WithCalcFields(record, sort_buf_a_);
  }
  return (RecordFilterHook && !RecordFilterHook(record)) || (DetailFilterHook && !DetailFilterHook(record)) ||
         (root && !EvaluateCondition(*root, record)) || (RangeFilterHook && !RangeFilterHook(record));
}

uint8_t* TMemData::WithCalcFields(const uint8_t* record, TRecordBuffer& scratch) {
  if (!scratch) scratch = std::make_unique<uint8_t[]>(RecordSize() + CalcRecordSize());
  if (CalcBufferHook) {
    CalcBufferHook(scratch.get(), record);
  } else {
    std::memcpy(scratch.get(), record, RecordSize());
  }
  return scratch.get();
}

void TMemData::Renumber(TStoreItemHeader* item, Renumbering mode) {
  switch (mode) {
    case Renumbering::kAfterInsertion:
      return NumberItem(item);
    case Renumbering::kBeforeRemoval:
      return UnnumberItem(item);
    case Renumbering::kWholeList:
      return NumberAllItems();
  }
}

void TMemData::NumberAllItems() {
  int32_t count = 0;
  for (TStoreItemHeader* item = head_item_; item; item = item->NextItem) {
    item->OrderNo = item->FilterCheck == ifrHidden ? 0 : ++count;
  }
  record_count_ = count;
  record_no_offset_ = 0;
}

// This and UnnumberItem() shift the shorter side of the list. When that is the front, the offset moves both sides back.
void TMemData::NumberItem(TStoreItemHeader* item) {
  ++record_count_;
  if (numbering_deferred_) return;

  const TStoreItemHeader* next = NumberedNeighbour(item, false);
  item->OrderNo = next ? next->OrderNo : record_count_ - record_no_offset_;
  if (item->OrderNo + record_no_offset_ > record_count_ / 2) {
    ShiftNumbersBeyond(item, false, +1);
  } else {
    --item->OrderNo;
    ShiftNumbersBeyond(item, true, -1);
    ++record_no_offset_;
  }
}

void TMemData::UnnumberItem(TStoreItemHeader* item) {
  --record_count_;
  if (numbering_deferred_) return;

  if (item->OrderNo + record_no_offset_ > record_count_ / 2) {
    ShiftNumbersBeyond(item, false, -1);
  } else {
    ShiftNumbersBeyond(item, true, +1);
    --record_no_offset_;
  }
  item->OrderNo = 0;
  if (record_count_ == 0) record_no_offset_ = 0;
}

void TMemData::RenumberFrom(TStoreItemHeader* item, bool counted, bool backwards) {
  if (!item) return;
  int32_t number = item->OrderNo;
  if (!backwards) {
    // Rows that are not counted yet follow all that are, even those that have left the list.
    const TStoreItemHeader* prev = counted ? NumberedNeighbour(item, true) : nullptr;
    number = (prev ? prev->OrderNo : (counted ? 0 : record_count_) - record_no_offset_) + 1;
  }
  while ((item = SkipHidden(item, backwards))) {
    item->OrderNo = backwards ? number-- : number++;
    if (!backwards && !counted) ++record_count_;
    item = backwards ? item->PrevItem : item->NextItem;
  }
}

}  // namespace quillon
