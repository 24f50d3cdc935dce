// The fields of TData, and the layout of its records.

#include <algorithm>

#include "common/store/data.h"
#include "common/store/extended.h"
#include "common/store/filter.h"
#include "common/store/timestamp_offset.h"
#include "platform/scope_exit.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr int32_t kGuidLength = 38;

int32_t RoundUpToEven(int32_t size) { return size + size % 2; }

// Puts the field's value at the first offset from `end` on that suits it, and returns the new end.
int32_t PlaceValue(TFieldDesc& field, int32_t end) {
  field.ValueOffset = field.GetDataType() == fdtWideString ? RoundUpToEven(end) : end;
  return field.ValueOffset + field.ValueSize;
}

}  // namespace

int32_t TData::FieldBufferSize(TDataTypeCode type, int32_t length) {
  switch (type) {
    case fdtString:
    case fdtBytes:
      return length + 1;
    case fdtWideString:
      return 2 * length + 2;
    case fdtVarBytes:
      return length + 2;
    case fdtInt8:
    case fdtUInt8:
    case fdtInt16:
    case fdtUInt16:
    case fdtBoolean:
      return 2;
    case fdtInt64:
    case fdtUInt64:
    case fdtFloat:
    case fdtCurrency:
    case fdtBCD:
    case fdtDate:
    case fdtTime:
    case fdtDateTime:
      return 8;
    case fdtExtended:
      return sizeof(TExtended);
    case fdtFMTBCD:
      return sizeof(TBcdValue);
    case fdtSQLTimeStamp:
      return sizeof(TSQLTimeStamp);
    case fdtTimeStampOffset:
      return sizeof(TSQLTimeStampOffsetRec);
    case fdtGuid:
      return kGuidLength + 1;
    default:
      return IsAddressType(type) ? sizeof(void*) : 4;
  }
}

Factory<TFieldDesc, const TTypeClasses&> TData::FieldDescClass() const { return Construct<TFieldDesc>; }

std::u16string TData::ArrayElementName(int index) const { return Concat(u"[", IntToStr(index), u"]"); }

void TData::BuildFields() {
  CollectFields();
  LayoutRecord();
  LayoutCalculatedFields();
  ++fields_version_;
  if (is_open_ && filter_) filter_->Parse();
  if (FieldsChangedHook) FieldsChangedHook();
}

void TData::DropFields() {
  if (filter_) filter_->FreeExpression();  // it points at the descriptors
  fields_.clear();
  stored_complex_fields_.clear();
  has_blob_fields_ = has_complex_fields_ = has_values_outside_heap_ = false;
  ++fields_version_;
  if (FieldsChangedHook) FieldsChangedHook();
}

void TData::CollectFields() {
  if (AutoDescribe) {
    {
      const ScopedValue silence(FieldsChangedHook, {});
      DropFields();
    }
    DescribeFields();
    if (CalcFieldsHook) CalcFieldsHook();
    MakeUniqueFieldNames(fields_);
  }
  has_blob_fields_ = std::ranges::any_of(fields_, &TFieldDesc::BlobFlag);
  has_complex_fields_ = std::ranges::any_of(fields_, &TFieldDesc::ComplexFlag);
  has_values_outside_heap_ = std::ranges::any_of(
      fields_, [](const auto& field) { return field->ComplexFlag() && !IsHeapType(field->GetDataType()); });
}

int32_t TData::NullFlagsSize() const { return NullFlagSize() * static_cast<int32_t>(fields_.size()); }

void TData::LayoutRecord() {
  data_size_ = 0;
  stored_complex_fields_.clear();
  for (const auto& field : fields_) {
    if (!field->IsStored()) continue;
    Ensure(!IsAddressType(field->GetDataType()) || field->ValueSize >= int32_t{sizeof(void*)});
    data_size_ = PlaceValue(*field, data_size_);
    if (field->ComplexFlag()) stored_complex_fields_.push_back(field.get());
  }
  record_size_ = RoundUpToEven(data_size_ + NullFlagsSize());
}

void TData::LayoutCalculatedFields() {
  int32_t end = record_size_;
  int32_t count = 0;
  for (const auto& field : fields_) {
    if (field->Kind != fknCalculated) continue;
    end = PlaceValue(*field, end);
    field->SourceIndex = ++count;
  }
  calc_data_size_ = end - record_size_;
  calc_record_size_ = RoundUpToEven(calc_data_size_ + count);
}

TRecordBuffer TData::AllocRecordBuffer() const { return std::make_unique_for_overwrite<uint8_t[]>(record_size_); }

void TData::ResetRecordBuffer(uint8_t* record) {
  if (has_complex_fields_) std::fill_n(record, record_size_, 0);
  std::fill_n(record + data_size_, NullFlagsSize(), 1);
}

}  // namespace quillon
