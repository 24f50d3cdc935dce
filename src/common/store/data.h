#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/mem_utils.h"
#include "common/store/blob.h"
#include "common/store/field_desc.h"
#include "common/store/sort_column.h"
#include "common/store/store_item.h"
#include "common/store/string_heap.h"
#include "platform/bytes.h"
#include "platform/variant.h"

namespace quillon {

class TFilter;
struct TExpressionNode;

using TRecordBuffer = std::unique_ptr<uint8_t[]>;

// The forms in which a stored TDateTime is exchanged.
enum TDateTimeRepr : uint8_t {
  dtrDateTimeMs = 0,  // a double: the milliseconds of TimeStampToMSecs()
  dtrNative = 1,      // the TDateTime itself
  dtrTimeMs = 2,      // 32 bits: milliseconds since midnight
  dtrDayNumber = 3,   // 32 bits: 0001-01-01 is day 1
};

// Whether an operation on a record's complex values includes its blobs.
enum class Blobs { kSkip, kInclude };

// Whether a real number that is written is rounded to its field's scale.
enum class Rounding { kToScale, kExact };

// What the conversions and comparisons need to know about a stored value.
struct TValueShape {
  TDataTypeCode Type = fdtUnknown;
  int32_t Size = 0;
  uint16_t Length = 0;
  int16_t Scale = 0;
  bool FixedLength = false;

  static TValueShape Of(const TFieldDesc& field) {
    return {field.GetDataType(), field.ValueSize, field.TypeLength, field.TypeScale, field.FixedLength};
  }
};

// A field's value in stored form.
struct TLocatedValue {
  uint8_t* Address = nullptr;  // into the record, or into ChildCopy
  TValueShape Shape;
  bool IsNull = true;
  TRecordBuffer ChildCopy;
};

// The abstract record store: it owns the fields, lays records out from them, and reads and writes single values.
//
// A record is RecordSize() bytes: the stored values, packed, then one null byte per field. A value has a stored form
// (see TDataTypeCode), a buffer form in which ReadField() and WriteField() exchange it, and a Variant form. A record
// owns one reference to each of its complex values; a plain copy of its bytes only borrows them.
//
// Not thread-safe. A derived class whose closing does any work calls Close() in its own destructor.
class TData : public TTypeClasses {
 public:
  using TRecordHook = std::function<void(uint8_t* record)>;
  using TFilterHook = std::function<bool(uint8_t* record)>;

  TData();
  TData(const TData&) = delete;
  TData& operator=(const TData&) = delete;
  ~TData() override;

  // Life cycle. A failed Open() or Close() leaves the store closed and empty.
  void Open();
  void Close();
  virtual void Reopen();
  virtual bool CanReopenLocally() const { return true; }
  virtual void Prepare();
  virtual void Unprepare();
  bool IsOpen() const { return is_open_; }
  bool IsPrepared() const { return is_prepared_; }

  virtual void SetTrimFixedChar(bool trim) { trim_fixed_char_ = trim; }
  virtual void SetTrimVarChar(bool trim) { trim_var_char_ = trim; }
  // Whether texts of fixed or varying length are read with their trailing spaces cut.
  bool TrimsSpaces(bool fixed_length) const { return fixed_length ? trim_fixed_char_ : trim_var_char_; }
  virtual bool ExpandsLineBreaks() const noexcept { return false; }

  // Fields and layout.
  TFieldDescs& Fields() { return fields_; }
  const TFieldDescs& Fields() const { return fields_; }
  TFieldDesc* LookupField(std::u16string_view name) const { return fields_.LookupField(name); }
  std::unique_ptr<TFieldDesc> NewFieldDesc() const { return FieldDescClass()(*this); }
  virtual Factory<TFieldDesc, const TTypeClasses&> FieldDescClass() const;
  static int32_t FieldBufferSize(TDataTypeCode type, int32_t length);
  virtual void BuildFields();
  virtual void RebuildFields() { BuildFields(); }
  virtual void DropFields();
  // Changes whenever the fields are built or dropped, so that what was worked out from them can be known to be old.
  uint32_t FieldsVersion() const { return fields_version_; }
  virtual std::u16string ArrayElementName(int index) const;
  int32_t DataSize() const { return data_size_; }
  int32_t RecordSize() const { return record_size_; }
  // Where in a record the null byte of a stored field lies.
  int32_t NullFlagOffset(const TFieldDesc& field) const { return data_size_ + field.Position - 1; }
  int32_t CalcDataSize() const { return calc_data_size_; }
  int32_t CalcRecordSize() const { return calc_record_size_; }
  bool HasBlobFields() const { return has_blob_fields_; }
  bool HasComplexFields() const { return has_complex_fields_; }
  // The stored fields whose values lie outside the record, in their order; set by the layout.
  std::span<const TFieldDesc* const> StoredComplexFields() const { return stored_complex_fields_; }
  bool HasValuesOutsideHeap() const { return has_values_outside_heap_; }
  TStringHeap& StringHeap() { return string_heap_; }
  // Where the blobs of records and their fetched values lie.
  TValueArena& ValueArena() { return value_arena_; }

  // Records and their complex values. A new buffer's bytes are undefined until ResetRecordBuffer() makes all null;
  // neither covers the calculated part. Creating and copying overwrite a slot without releasing what it held, and
  // freeing empties it. A failed CreateComplexFields() leaves the slots empty.
  TRecordBuffer AllocRecordBuffer() const;
  static void FreeRecordBuffer(TRecordBuffer& record) { record.reset(); }
  virtual void ResetRecordBuffer(uint8_t* record);
  void CreateComplexFields(uint8_t* record, Blobs blobs);
  void FreeComplexFields(uint8_t* record, Blobs blobs);
  void CopyComplexFields(const uint8_t* source, uint8_t* target, Blobs blobs);
  void AddRefComplexFields(uint8_t* record, bool create_missing);
  // Creates the blob of a blob field of `record`, holding `value` as fetched, or no value for nullopt.
  void CreateBlob(const TFieldDesc& field, uint8_t* record, std::optional<ByteView> value);

  // Values in buffer form. ReadField() returns whether the field is null; `buffer` may be null in both.
  virtual bool ReadField(const TFieldDesc& field, uint8_t* record, void* buffer);
  // What ReadField() writes for a value that is not null, from where it is stored.
  void ReadStoredValue(const TFieldDesc& field, const uint8_t* stored, void* buffer);
  virtual void WriteField(const TFieldDesc& field, uint8_t* record, const void* buffer,
                          Rounding rounding = Rounding::kToScale);
  virtual bool IsFieldNull(const TFieldDesc& field, uint8_t* record);
  virtual void SetFieldNull(const TFieldDesc& field, uint8_t* record, bool null);
  virtual bool IsFieldChanged(const TFieldDesc&, const uint8_t* /*record*/) const { return false; }
  virtual void SetFieldChanged(const TFieldDesc&, uint8_t* /*record*/, bool /*changed*/) {}
  virtual TLocatedValue LocateFieldValue(const TFieldDesc& field, uint8_t* record);

  // Values as Variants. A conversion that fails leaves the stored value as it was.
  virtual Variant ReadFieldAsVariant(const TFieldDesc& field, uint8_t* record,
                                     BlobVersion version = BlobVersion::kCurrent);
  virtual Variant ReadFieldAsPlainVariant(const TFieldDesc& field, uint8_t* record, BlobVersion version,
                                          bool as_in_record_type);
  virtual void WriteFieldAsVariant(const TFieldDesc& field, uint8_t* record, const Variant& value,
                                   Rounding rounding = Rounding::kToScale);

  // Conversions of one stored value.
  virtual void ExportFieldValue(const TFieldDesc& field, const uint8_t* stored, void* buffer);
  virtual void ImportFieldValue(const TFieldDesc& field, uint8_t* stored, const void* buffer, Rounding rounding);
  virtual Variant ValueToVariant(const uint8_t* stored, const TValueShape& shape, BlobVersion version);
  virtual void VariantToValue(uint8_t* stored, const TValueShape& shape, const Variant& value, Rounding rounding);
  virtual void DateTimeToInternal(const uint8_t* stored, void* result, TDateTimeRepr repr) const;
  virtual void InternalToDateTime(uint8_t* stored, const void* source, TDateTimeRepr repr) const;

  // A stored TDateTime in the form `repr`, whose type is T.
  template <typename T>
  T DateTimeAs(const uint8_t* stored, TDateTimeRepr repr) const {
    T result{};
    DateTimeToInternal(stored, &result, repr);
    return result;
  }

  // Blob fields. Positions and counts are in bytes of the form asked for; a count of 0 reads to the end. A converted
  // read ends at the last whole character within the count. The reads return the bytes written.
  static TSharedObject* ObjectOfSlot(const uint8_t* slot) {
    return static_cast<TSharedObject*>(HandleToObject(Load<void*>(slot)));
  }
  TBlob& GetBlobOfField(const TFieldDesc& field, uint8_t* record);
  void SetBlobOfField(const TFieldDesc& field, uint8_t* record, Ref<TBlob> blob);  // releases no earlier blob
  uint32_t BlobFieldSize(const TFieldDesc& field, uint8_t* record, TextForm form,
                         BlobVersion version = BlobVersion::kCurrent);
  uint32_t ReadBlobFieldBytes(const TFieldDesc& field, uint8_t* record, uint32_t position, uint32_t count, void* buffer,
                              TextForm form, BlobVersion version = BlobVersion::kCurrent);
  static uint32_t BlobSizeIn(TBlob& blob, TextForm form, BlobVersion version);
  static uint32_t ReadBlobBytes(TBlob& blob, uint32_t position, uint32_t count, void* buffer, TextForm form,
                                BlobVersion version);

  // Rows. The reads lend the record's complex values; the others hand those of `record` to the store.
  // A null `record` moves without reading.
  virtual void ReadRecord(uint8_t* record) = 0;
  virtual void ReadNextRecord(uint8_t* record) = 0;
  // Whether ReadNextRecord() will only move and copy: nothing is fetched or filtered on the way, also to the end.
  virtual bool HasNextRecordAtHand() const { return false; }
  // ReadNextRecord(), where that only moves and copies: onto the next record, which is at hand and visible, or from the
  // last record past the end, when nothing is left to fetch. Otherwise it does nothing.
  enum class TMoveAtHand : uint8_t { kNone, kOntoRecord, kPastTheEnd };
  virtual TMoveAtHand ReadNextRecordAtHand(uint8_t* /*record*/) noexcept { return TMoveAtHand::kNone; }
  virtual void ReadPriorRecord(uint8_t* record) = 0;
  virtual void WriteRecord(const uint8_t* record) = 0;
  virtual void AddRecordAtEnd(uint8_t* record) = 0;
  virtual void AddRecord(uint8_t* record) = 0;
  virtual void ChangeRecord(uint8_t* record) = 0;
  virtual void RemoveRecord() = 0;

  // Edits. `record` is a copy of the current record; every start is followed by a post or a cancel.
  virtual void StartRecordEdit(uint8_t* record);
  virtual void PostRecordEdit(uint8_t* record);
  virtual void CancelRecordEdit(uint8_t* record);

  // Position. Records are numbered from 1.
  virtual bool IsBof() const { return at_bof_; }
  virtual bool IsEof() const { return at_eof_; }
  virtual void MoveToStart();
  virtual void MoveToEnd();
  virtual int32_t GetRecordCount() const { return record_count_; }
  virtual int32_t GetRecordNo() const { return -1; }
  virtual void SetRecordNo(int32_t /*number*/) {}
  virtual TStoreBookmark SaveBookmark() const;
  virtual void GotoBookmark(const TStoreBookmark* bookmark);
  virtual bool IsBookmarkValid(const TStoreBookmark* bookmark);
  virtual int CompareBookmarkPositions(const TStoreBookmark* a, const TStoreBookmark* b) const;

  // Filtering. Refilter() returns whether no record is left.
  virtual void SetFilterExpression(std::u16string_view text);
  std::u16string_view GetFilterText() const;
  bool IsFiltered() const;
  bool EvaluateCondition(const TExpressionNode& node, uint8_t* record);
  virtual bool Refilter() { return false; }
  virtual void SetVisibleStatuses(TStoreItemStatuses statuses) { visible_statuses_ = statuses; }

  // Comparison: negative when the key orders before the value. Both are in stored form, and neither is null.
  virtual int CompareFieldWithKey(const uint8_t* key, TDataTypeCode key_type, const uint8_t* value,
                                  const TValueShape& shape, TValueCompareOptions options);
  int CompareRecordFieldWithKey(const uint8_t* key, TDataTypeCode key_type, const TFieldDesc& field, uint8_t* record,
                                TValueCompareOptions options, bool locate);
  virtual TValueCompareOptions SortCompareOptions(const TSortColumn& column) const;
  virtual int CompareAnsiBuffers(const char* key, const char* value, TValueCompareOptions options) const;
  virtual int CompareAnsiStrings(std::string_view key, std::string_view value, TValueCompareOptions options) const;
  virtual int CompareWidePrefix(std::u16string_view key, std::u16string_view value, TValueCompareOptions options) const;
  virtual int CompareWideStrings(std::u16string_view key, std::u16string_view value,
                                 TValueCompareOptions options) const;
  virtual int MatchAnsi(std::string_view key, std::string_view value, TValueCompareOptions options) const;
  virtual int MatchWide(std::u16string_view key, std::u16string_view value, TValueCompareOptions options) const;
  static int CompareBytes(ByteView key, ByteView value, TValueCompareOptions options);

  // Cached updates.
  virtual bool HasPendingUpdates() const { return false; }
  virtual bool HasUnappliedChanges() const { return false; }
  virtual TStoreItemStatus GetUpdateStatus() const { return iusUnchanged; }
  virtual TStoreUpdateResult GetUpdateResult() const { return uprNone; }
  virtual void SetCacheBuffers(uint8_t* /*new_values*/, uint8_t* /*old_values*/) {}
  virtual void ApplyCachedUpdates(TStoreUpdateKinds) {}
  virtual void CommitCachedUpdates() {}
  virtual void CancelCachedUpdates() {}
  virtual void RestoreCachedUpdates() {}
  virtual void RevertCachedRecord() {}
  virtual void ReadOldRecord(uint8_t* /*record*/) {}
  bool InCacheProcessing() const { return in_cache_processing_; }

  bool AutoDescribe = true;    // the store builds and drops its own fields; off for a store that is filled by hand
  bool CachedUpdates = false;  // changes are kept until they are applied, instead of going to the hooks at once
  bool LocalUpdate = false;    // changes are not recorded in the cache

  // These three run before the store changes, and may refuse by throwing.
  TRecordHook AppendHook;
  TRecordHook UpdateHook;
  std::function<void()> DeleteHook;

  std::function<void(TStoreUpdateKind kind, TStoreUpdateResult& result, bool last)> ApplyRecordHook;
  std::function<void()> CacheChangedHook;
  std::function<void()> CacheAppliedHook;
  std::function<void()> CacheCanceledHook;
  std::function<void()> AfterApplyHook;
  std::function<void()> FieldsChangedHook;

  // A record is visible when every one of these that is set accepts it.
  TFilterHook RecordFilterHook;
  TFilterHook DetailFilterHook;
  TFilterHook RangeFilterHook;

  std::function<void()> CalcFieldsHook;  // adds the calculated fields to those that were described
  std::function<void(uint8_t* target, const uint8_t* source)> CalcBufferHook;  // copies, and fills the calculated part

 protected:
  virtual void DoPrepare() {}
  virtual void DoUnprepare() {}
  // Whether the fields outlast a close, for the next open to use unless they have changed.
  virtual bool KeepsFields() const { return is_prepared_; }
  virtual void DoOpen(bool /*reopening*/) {}
  virtual void DoClose() {}
  virtual void ResetStore();
  virtual void ClearStore() { ResetStore(); }
  virtual void RecordChanging(uint8_t* /*record*/, bool /*editing*/) {}

  virtual void DescribeFields() {}
  virtual void CollectFields();
  virtual void LayoutRecord();
  virtual int32_t NullFlagSize() const { return 1; }
  virtual int32_t NullFlagsSize() const;

  // The null byte of a stored field: 1 for null, else 0.
  uint8_t& NullFlag(const TFieldDesc& field, uint8_t* record) const { return record[NullFlagOffset(field)]; }

  // A copy of a child field's stored value, or null when the field is null.
  virtual TRecordBuffer ReadChildField(const TFieldDesc& field, uint8_t* record);
  virtual bool IsChildFieldNull(const TFieldDesc& field, uint8_t* record);

  virtual void CreateComplexField(uint8_t* record, const TFieldDesc& field);
  virtual void FreeComplexField(uint8_t* record, const TFieldDesc& field);
  virtual void CopyComplexField(const uint8_t* source, uint8_t* target, const TFieldDesc& field);

  // Null for a field that is no blob, and for an empty slot.
  static TBlob* BlobOfRecordField(const TFieldDesc& field, const uint8_t* record);
  void ForEachBlob(uint8_t* record, void (TBlob::*action)());

  // The root of the parsed filter expression, or null.
  const TExpressionNode* FilterRoot() const;

  virtual void FireAppend(uint8_t* record);
  virtual void FireUpdate(uint8_t* record);
  virtual void FireDelete();
  virtual void FireApplyRecord(TStoreUpdateKind kind, TStoreUpdateResult& result, bool last);
  virtual void FireCacheChanged();
  virtual void FireCacheApplied();
  virtual void FireCacheCanceled();
  void FireAfterApply();

  bool is_prepared_ = false;
  bool in_cache_processing_ = false;
  bool posting_edit_ = false;
  bool at_bof_ = true;
  bool at_eof_ = true;
  TStoreItemStatuses visible_statuses_ = 0;
  int32_t record_no_offset_ = 0;
  int32_t record_count_ = 0;  // of the visible records
  uint8_t* new_values_buffer_ = nullptr;
  uint8_t* old_values_buffer_ = nullptr;

 private:
  void ParseFilterOrClose();
  void FinishClose();
  void LayoutCalculatedFields();
  uint8_t& AnyNullFlag(const TFieldDesc& field, uint8_t* record) const;

  static const uint8_t* HeapValueOfSlot(const uint8_t* slot);
  void* CopyToHeap(TDataTypeCode type, const void* value);
  void* AllocVarBytes(ByteView bytes, uint16_t declared_length);
  void ReplaceHeapValue(uint8_t* slot, void* value);
  TRecordBuffer BorrowCurrentRecord();
  [[noreturn]] static void FailMissingObject(const TFieldDesc& field);

  static TRecordBuffer AllocChildValue(const TFieldDesc& field);
  void WriteChildField(const TFieldDesc& field, uint8_t* record, const uint8_t* stored);  // null makes the field null

  bool is_open_ = false;
  bool trim_fixed_char_ = false;
  bool trim_var_char_ = false;
  bool has_blob_fields_ = false;
  bool has_complex_fields_ = false;
  bool has_values_outside_heap_ = false;  // complex ones, which emptying the string heap does not release
  int32_t data_size_ = 0;
  int32_t record_size_ = 0;
  int32_t calc_data_size_ = 0;
  int32_t calc_record_size_ = 0;
  uint32_t fields_version_ = 0;
  TFieldDescs fields_;
  std::vector<const TFieldDesc*> stored_complex_fields_;
  TStringHeap string_heap_;
  TValueArena value_arena_;
  std::unique_ptr<TFilter> filter_;
};

}  // namespace quillon
