// The null flags of TData, and its values in buffer form.

#include "common/mem_utils.h"
#include "common/store/data.h"
#include "common/store/field_values.h"

namespace quillon {
namespace {

TDateTimeRepr BufferReprOf(TDataTypeCode type) {
  if (type == fdtDate) return dtrDayNumber;
  return type == fdtTime ? dtrTimeMs : dtrDateTimeMs;
}

size_t PlainSizeOf(const TFieldDesc& field) { return field.BlobFlag() ? sizeof(void*) : field.ValueSize; }

void ExportAnsi(const void* text, void* buffer, size_t capacity, bool expand) {
  const std::string_view source = static_cast<const char*>(text);
  if (expand) {
    ExpandLineBreaksAnsi(source, {static_cast<char*>(buffer), capacity + 1});
  } else {
    StoreText(buffer, source, capacity);
  }
}

void ExportWide(const void* text, void* buffer, size_t capacity, bool expand) {
  const std::u16string_view source = static_cast<const char16_t*>(text);
  if (expand) {
    ExpandLineBreaksWide(source, {static_cast<char16_t*>(buffer), capacity + 1});
  } else {
    StoreText(buffer, source, capacity);
  }
}

void TrimBuffer(TDataTypeCode type, void* buffer) {
  if (type == fdtString || type == fdtExtString) {
    TrimAnsiRight(static_cast<char*>(buffer));
  } else {
    TrimWideRight(static_cast<char16_t*>(buffer));
  }
}

}  // namespace

uint8_t& TData::AnyNullFlag(const TFieldDesc& field, uint8_t* record) const {
  if (field.Kind == fknCalculated) return record[record_size_ + calc_data_size_ + field.SourceIndex - 1];
  return NullFlag(field, record);
}

bool TData::IsFieldNull(const TFieldDesc& field, uint8_t* record) {
  if (field.IsChild) return IsChildFieldNull(field, record);
  uint8_t& flag = AnyNullFlag(field, record);
  if (flag == 1 && field.BlobFlag()) [[unlikely]] {
    // A blob may have been written to directly, without the record's knowledge.
    const TBlob* const blob = BlobOfRecordField(field, record);
    if (blob && blob->GetSize() != 0) flag = 0;
  }
  return flag == 1;
}

void TData::SetFieldNull(const TFieldDesc& field, uint8_t* record, bool null) {
  if (field.IsChild) {
    if (null) WriteChildField(field, record, nullptr);
    return;
  }
  if (TBlob* blob = null ? BlobOfRecordField(field, record) : nullptr) blob->Clear();
  AnyNullFlag(field, record) = null;
}

TLocatedValue TData::LocateFieldValue(const TFieldDesc& field, uint8_t* record) {
  if (!field.IsChild) return {record + field.ValueOffset, TValueShape::Of(field), IsFieldNull(field, record), nullptr};
  TRecordBuffer copy = ReadChildField(field, record);
  return {copy.get(), TValueShape::Of(field), !copy, std::move(copy)};
}

bool TData::ReadField(const TFieldDesc& field, uint8_t* record, void* buffer) {
  const bool null = IsFieldNull(field, record);
  if (!buffer || (null && (!field.BlobFlag() || field.IsChild))) return null;
  if (field.IsChild) [[unlikely]] {
    ReadStoredValue(field, ReadChildField(field, record).get(), buffer);
  } else {
    ReadStoredValue(field, record + field.ValueOffset, buffer);
  }
  return null;
}

void TData::ReadStoredValue(const TFieldDesc& field, const uint8_t* stored, void* buffer) {
  ExportFieldValue(field, stored, buffer);
  if (IsStringType(field.GetDataType()) && TrimsSpaces(field.FixedLength)) TrimBuffer(field.GetDataType(), buffer);
}

void TData::WriteField(const TFieldDesc& field, uint8_t* record, const void* buffer, Rounding rounding) {
  if (buffer) {
    const TRecordBuffer child = field.IsChild ? AllocChildValue(field) : nullptr;
    ImportFieldValue(field, child ? child.get() : record + field.ValueOffset, buffer, rounding);
    if (child) WriteChildField(field, record, child.get());
  }
  SetFieldNull(field, record, !buffer);
  SetFieldChanged(field, record, true);
}

const uint8_t* TData::HeapValueOfSlot(const uint8_t* slot) {
  const auto* const value = Load<const uint8_t*>(slot);
  Ensure(value != nullptr);
  return value;
}

void TData::ExportFieldValue(const TFieldDesc& field, const uint8_t* stored, void* buffer) {
  switch (const TDataTypeCode type = field.GetDataType()) {
    case fdtString:
      return ExportAnsi(stored, buffer, field.TypeLength, ExpandsLineBreaks());
    case fdtExtString:
      return ExportAnsi(HeapValueOfSlot(stored), buffer, field.TypeLength, ExpandsLineBreaks());
    case fdtWideString:
      return ExportWide(stored, buffer, field.TypeLength, ExpandsLineBreaks());
    case fdtExtWideString:
      return ExportWide(HeapValueOfSlot(stored), buffer, field.TypeLength, ExpandsLineBreaks());
    case fdtDate:
    case fdtTime:
    case fdtDateTime:
      return DateTimeToInternal(stored, buffer, BufferReprOf(type));
    case fdtBytes:
      return MoveBytes(stored, buffer, field.TypeLength);
    case fdtVarBytes:
      return StoreVarBytes(buffer, VarBytesAt(stored), field.TypeLength);
    case fdtExtVarBytes:
      return StoreVarBytes(buffer, VarBytesAt(HeapValueOfSlot(stored)), UINT16_MAX);
    case fdtVariant:
      *static_cast<Variant*>(buffer) = VariantOfSlot(stored);
      return;
    default:
      return MoveBytes(stored, buffer, PlainSizeOf(field));
  }
}

void TData::ImportFieldValue(const TFieldDesc& field, uint8_t* stored, const void* buffer, Rounding rounding) {
  switch (const TDataTypeCode type = field.GetDataType()) {
    case fdtString:
      return StoreText<char>(stored, static_cast<const char*>(buffer), field.ValueSize - 1);
    case fdtWideString:
      return StoreText<char16_t>(stored, static_cast<const char16_t*>(buffer), field.TypeLength);
    case fdtExtString:
    case fdtExtWideString:
      return ReplaceHeapValue(stored, CopyToHeap(type, buffer));
    case fdtFloat: {
      const auto value = Load<double>(buffer);
      return Store(stored, rounding == Rounding::kExact ? value : RoundToScale(field.TypeScale, value));
    }
    case fdtDate:
    case fdtTime:
    case fdtDateTime:
      return InternalToDateTime(stored, buffer, BufferReprOf(type));
    case fdtBytes:
      return MoveBytes(buffer, stored, field.TypeLength);
    case fdtVarBytes:
      return StoreVarBytes(stored, VarBytesAt(buffer), field.TypeLength);
    case fdtExtVarBytes:
      return ReplaceHeapValue(stored, buffer ? AllocVarBytes(VarBytesAt(buffer), field.TypeLength) : nullptr);
    case fdtVariant:
      VariantOfSlot(stored) = Variant(*static_cast<const Variant*>(buffer));
      return;
    default:
      return MoveBytes(buffer, stored, PlainSizeOf(field));
  }
}

void TData::DateTimeToInternal(const uint8_t* stored, void* result, TDateTimeRepr repr) const {
  const auto value = Load<TDateTime>(stored);
  switch (repr) {
    case dtrDateTimeMs:
      return Store(result, static_cast<double>(TimeStampToMSecs(DateTimeToTimeStamp(value))));
    case dtrNative:
      return Store(result, value);
    case dtrTimeMs:
      return Store(result, DateTimeToTimeStamp(value).Time);
    case dtrDayNumber:
      return Store(result, DateTimeToTimeStamp(value).Date);
  }
}

void TData::InternalToDateTime(uint8_t* stored, const void* source, TDateTimeRepr repr) const {
  switch (repr) {
    case dtrDateTimeMs:
      return Store(stored, StampToDateTime(MSecsToTimeStamp(RoundToInt64(Load<double>(source)))));
    case dtrNative:
      return Store(stored, Load<TDateTime>(source));
    case dtrTimeMs:
      return Store(stored, StampToDateTime({.Time = Load<int32_t>(source), .Date = kDateDelta}));
    case dtrDayNumber:
      return Store(stored, StampToDateTime({.Time = 0, .Date = Load<int32_t>(source)}));
  }
  Store(stored, TDateTime{0});
}

}  // namespace quillon
