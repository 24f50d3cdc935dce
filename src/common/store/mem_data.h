#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "common/store/blob.h"
#include "common/store/block_manager.h"
#include "common/store/data.h"

namespace quillon {

// The record store that keeps its rows in memory, as one doubly linked list of items in the order of presentation.
// Rows that a filter or their status hides stay in the list; navigation and numbering step over them.
//
// The visible rows are numbered without gaps, and every change keeps them so; but whoever changes a filter or
// CachedUpdates calls Refilter() next. A change that throws leaves the rows as they were, and `record` with the caller.
class TMemData : public TData {
 public:
  struct TSortKeyInfo {
    TDataTypeCode Type = fdtUnknown;
    std::u16string Name;
    int Start = -1;
    int End = -1;
  };

  TMemData() = default;
  ~TMemData() override;

  void Reopen() override;
  void BuildFields() override;
  void DropFields() override;

  void ReadRecord(uint8_t* record) override;
  void ReadNextRecord(uint8_t* record) override;
  bool HasNextRecordAtHand() const final;
  TMoveAtHand ReadNextRecordAtHand(uint8_t* record) noexcept final;
  void ReadPriorRecord(uint8_t* record) override;
  void WriteRecord(const uint8_t* record) override;
  void AddRecordAtEnd(uint8_t* record) override;
  void AddRecord(uint8_t* record) override;
  void ChangeRecord(uint8_t* record) override;
  void RemoveRecord() override;
  void PostRecordEdit(uint8_t* record) override;

  bool IsBof() const final { return !cursor_item_ && at_bof_; }
  bool IsEof() const final { return !cursor_item_ && at_eof_; }
  void MoveToStart() override;
  void MoveToEnd() override;
  int32_t GetRecordNo() const override { return RecordNoOf(cursor_item_); }  // 0 unless on a visible row
  void SetRecordNo(int32_t number) override;
  TStoreBookmark SaveBookmark() const override;
  void GotoBookmark(const TStoreBookmark* bookmark) override;
  bool IsBookmarkValid(const TStoreBookmark* bookmark) override;
  int CompareBookmarkPositions(const TStoreBookmark* a, const TStoreBookmark* b) const override;

  // When a filter throws, the rows that were visible stay so.
  bool Refilter() override;
  void SetVisibleStatuses(TStoreItemStatuses statuses) override;

  // The sort order: field names separated by ';' or ',', each optionally followed by ASC or DESC and by CS, CIS or BIN.
  // An empty text brings back the order in which the rows were fetched. An open or prepared store
  // keeps its former order when it refuses the text.
  virtual void SetIndexFieldNames(std::u16string_view text);
  virtual void ApplySort();
  virtual int ReservedSortQuery() const { return 0; }
  virtual TSortKeyInfo GetSortKeyInfo() const { return {}; }

  // ApplyRecordHook may change the values in the new-values buffer. It must neither close the store nor take a change
  // out of the cache: both are refused as consistency failures.
  bool HasPendingUpdates() const override;
  bool HasUnappliedChanges() const override;
  TStoreItemStatus GetUpdateStatus() const override;
  TStoreUpdateResult GetUpdateResult() const override;
  void SetCacheBuffers(uint8_t* new_values, uint8_t* old_values) override;
  void ApplyCachedUpdates(TStoreUpdateKinds kinds) override;
  void CommitCachedUpdates() override;
  void CancelCachedUpdates() override;
  void RestoreCachedUpdates() override;
  void RevertCachedRecord() override;
  void ReadOldRecord(uint8_t* record) override;

 protected:
  enum class Renumbering { kAfterInsertion, kBeforeRemoval, kWholeList };

  void ResetStore() override;
  void ClearStore() override;
  void LayoutRecord() override;

  // Asks the data source for more rows, and returns whether it added any.
  virtual bool FetchRows(bool /*backwards*/) { return false; }
  // Whether a move past the last row held gives the data source work: a fetch, or more.
  virtual bool WorksPastLastRow() const noexcept { return false; }

  // Sets all of the header but the links, the block and the use mark.
  virtual void InitItemHeader(TStoreItemHeader* item);
  virtual void DisposeItem(TStoreItemHeader* item);
  virtual void SetupSortColumn(TSortColumn& column);

  // The next item in the list, hidden or not; null past the last. Written without a conditional expression, which would
  // bind a reference to the link of an item that may be misaligned.
  TStoreItemHeader* ItemAfterCursor() const {
    if (!cursor_item_) return head_item_;
    return cursor_item_->NextItem;
  }

  bool IsItemHidden(TStoreItemHeader* item) {
    if (!item) return true;
    return item->FilterCheck == ifrUnchecked ? CheckItem(item) : item->FilterCheck == ifrHidden;
  }

  // `item` is one of this filling, and may have been freed since.
  bool GotoItem(TStoreItemHeader* item);

  // For when the items are about to hold other rows: the bookmarks saved so far go by their record numbers from now on.
  void StartNewIteration() { iteration_ = 0; }

  // A new item before `next`, or at the end. It has no number yet, and its record is undefined.
  TStoreItemHeader* InsertItem(TStoreItemHeader* next);
  TStoreItemHeader* AppendItem() { return InsertItem(nullptr); }

  // AddRecord() without its hook.
  void InsertRecord(uint8_t* record);

  // The rows after it move up by one number, also when the list is a window on a longer result.
  void DeleteCurrentItem();

  // Mends the numbers and the count when `item` joins or leaves the visible rows, or for the whole list. Never throws.
  void Renumber(TStoreItemHeader* item, Renumbering mode);

  // Numbers freshly linked items; going forward, those that are visible and not yet `counted` join the record count.
  void RenumberFrom(TStoreItemHeader* item, bool counted, bool backwards);
  void FireGetCachedBufferRange(TStoreItemHeader* first, TStoreItemHeader* last);

  // Whether ApplySort() has anything to do.
  bool NeedsSorting() const { return !sort_columns_.empty() || fetch_order_saved_; }

  TBlockManager blocks_;
  TStoreItemHeader* head_item_ = nullptr;
  TStoreItemHeader* tail_item_ = nullptr;
  TStoreItemHeader* cursor_item_ = nullptr;
  int32_t fetched_count_ = 0;

 private:
  struct TCacheItem {
    TStoreItemHeader* ChangedItem = nullptr;
    TStoreItemHeader* RestoreItem = nullptr;  // the rollback record from before an apply, for RestoreCachedUpdates()
  };
  using CacheList = std::list<TCacheItem>;

  // Where a row belongs. Finding that out runs filters and comparisons, which may throw; so every change first finds
  // the placement of the row as it will be, and only then touches the store.
  struct Placement {
    TStoreItemHeader* Next;  // null at the end of the list
    bool Hidden;
  };

  // The value that a blob had before the current edit.
  struct OldBlob {
    const TFieldDesc* Field;
    TBlob* Edited;
    Ref<TBlob> Value;
  };

  // Position.
  uint32_t Iteration() const;
  bool IsInList(const TStoreItemHeader* item) const;
  TStoreItemHeader* BookmarkedItem(const TStoreBookmark* bookmark) const;
  int32_t RecordNoOf(const TStoreItemHeader* item) const;
  TStoreItemHeader* SkipHidden(TStoreItemHeader* item, bool backwards);

  // Visibility and numbering. Of these only the first three can throw.
  bool CheckItem(TStoreItemHeader* item);
  bool IsRecordHidden(uint8_t* record, TStoreItemStatus status);
  uint8_t* WithCalcFields(const uint8_t* record, TRecordBuffer& scratch);
  void NumberAllItems();
  void NumberItem(TStoreItemHeader* item);
  void UnnumberItem(TStoreItemHeader* item);

  // The list.
  void RemoveItem(TStoreItemHeader* item);
  void LinkItem(TStoreItemHeader* item, TStoreItemHeader* next);
  void UnlinkItem(TStoreItemHeader* item);
  Placement PlacementFor(TStoreItemHeader* item, uint8_t* record, TStoreItemStatus status);
  void PlaceItem(TStoreItemHeader* item, Placement placement);
  void RepositionCurrent(Placement placement) { PlaceItem(cursor_item_, placement); }
  void SetItemStatus(TStoreItemHeader* item, TStoreItemStatus status);

  // Sorting.
  std::vector<TSortColumn> BuildSortColumns(std::u16string_view text);
  void ClearSortColumns();
  int CompareItems(uint8_t* a, uint8_t* b);
  int CompareColumn(const TSortColumn& column, uint8_t* a, uint8_t* b);
  TStoreItemHeader* SortedPlace(uint8_t* record, TStoreItemHeader* prev, TStoreItemHeader* next);

  // Cached updates.
  bool CachesChanges() const { return CachedUpdates && !LocalUpdate; }
  void EnsureNoChangeIsOffered() const;
  CacheList::iterator FindCacheItem(const TStoreItemHeader* item);
  static CacheList SpareCacheItem(bool needed) { return CacheList(needed ? 1 : 0); }
  void AppendCacheItem(TStoreItemHeader* item, CacheList& spare);
  void RemoveCacheItemOf(const TStoreItemHeader* item) { FreeCacheItem(FindCacheItem(item)); }
  void FreeCacheItem(CacheList::iterator entry);
  void RecordModification(TStoreItemHeader* item, TStoreItemStatus status);
  void RecordDeletion();
  void RevertItem(CacheList::iterator entry);
  void OfferChanges(TStoreUpdateKinds kinds);
  TStoreUpdateResult OfferChange(TCacheItem& entry, TStoreUpdateKinds kinds, bool last);
  void AdoptAppliedValues(TCacheItem& entry, uint8_t* values);

  // Images: items outside the list, which hold a record's earlier values and own a reference to each.
  TStoreItemHeader* NewImage(TStoreItemHeader* source);
  void FreeImage(TStoreItemHeader* image);
  void ShareValues(TStoreItemHeader* item, uint8_t* record);
  void RestoreOldImage(const TCacheItem& entry, TStoreItemStatus status);
  std::vector<OldBlob> OldBlobsOf(uint8_t* record);
  void SplitBlobs(const TCacheItem& entry, const std::vector<OldBlob>& old_blobs);
  void ReplaceBlobInImages(const TCacheItem& entry, const TFieldDesc& field, TBlob* from, TBlob* to);

  CacheList cache_;                 // in the order of first change; names exactly the items that are not iusUnchanged
  mutable uint32_t iteration_ = 0;  // 0 until Iteration() is asked
  std::u16string index_field_names_;
  std::vector<TSortColumn> sort_columns_;
  bool fetch_order_saved_ = false;
  bool numbering_deferred_ = false;  // the count is kept right, but the numbers wait for the whole list's turn
  bool offering_change_ = false;     // ApplyRecordHook is running
  TRecordBuffer sort_buf_a_;
  TRecordBuffer sort_buf_b_;
};

}  // namespace quillon
