// The complex values of the records of TData, and the edits that copy them.

#include "common/store/data.h"
#include "common/store/field_values.h"
#include "platform/scope_exit.h"

namespace quillon {
namespace {

template <typename Action>
void ForEachComplexField(const TData& data, Blobs blobs, Action action) {
  for (const TFieldDesc* field : data.StoredComplexFields()) {
    if (blobs == Blobs::kInclude || !field->BlobFlag()) action(*field);
  }
}

void* AddressIn(const uint8_t* record, const TFieldDesc& field) { return Load<void*>(record + field.ValueOffset); }

void EmptySlot(uint8_t* record, const TFieldDesc& field) { Store<void*>(record + field.ValueOffset, nullptr); }

}  // namespace

void TData::CreateComplexFields(uint8_t* record, Blobs blobs) {
  ForEachComplexField(*this, blobs, [&](auto& field) { EmptySlot(record, field); });
  ScopeExit undo([&] { FreeComplexFields(record, blobs); });
  ForEachComplexField(*this, blobs, [&](auto& field) { CreateComplexField(record, field); });
  undo.Dismiss();
}

void TData::FreeComplexFields(uint8_t* record, Blobs blobs) {
  ForEachComplexField(*this, blobs, [&](auto& field) { FreeComplexField(record, field); });
}

void TData::CopyComplexFields(const uint8_t* source, uint8_t* target, Blobs blobs) {
  ForEachComplexField(*this, blobs, [&](auto& field) { CopyComplexField(source, target, field); });
}

void TData::AddRefComplexFields(uint8_t* record, bool create_missing) {
  ForEachComplexField(*this, Blobs::kInclude, [&](auto& field) {
    if (IsHeapType(field.GetDataType())) {
      string_heap_.AddRefStr(AddressIn(record, field));
    } else if (TSharedObject* object = ObjectOfSlot(record + field.ValueOffset)) {
      object->AddRef();
    }
  });
  if (!create_missing) return;
  // This step may fail, so it comes last: by now the record owns whatever it holds.
  ForEachComplexField(*this, Blobs::kInclude, [&](auto& field) {
    if (!AddressIn(record, field)) CreateComplexField(record, field);
  });
}

void TData::CreateBlob(const TFieldDesc& field, uint8_t* record, std::optional<ByteView> value) {
  Ref<TBlob> blob = TBlob::MakeFetched(value_arena_, field.GetDataType() == fdtWideMemo, value);
  blob->EnableCachedMode();
  SetBlobOfField(field, record, std::move(blob));
}

void TData::CreateComplexField(uint8_t* record, const TFieldDesc& field) {
  if (field.BlobFlag()) {
    CreateBlob(field, record, std::nullopt);
  } else if (field.GetDataType() == fdtVariant) {
    Store(record + field.ValueOffset, MakeRef<TVariantObject>().Detach()->GetHandle());
  } else {
    EmptySlot(record, field);
  }
}

void TData::FreeComplexField(uint8_t* record, const TFieldDesc& field) {
  if (IsHeapType(field.GetDataType())) {
    if (!string_heap_.Empty()) string_heap_.DisposeBuf(AddressIn(record, field));
  } else if (TSharedObject* object = ObjectOfSlot(record + field.ValueOffset)) {
    object->Free();
  }
  EmptySlot(record, field);
}

void TData::CopyComplexField(const uint8_t* source, uint8_t* target, const TFieldDesc& field) {
  const uint8_t* const from = source + field.ValueOffset;
  uint8_t* const to = target + field.ValueOffset;
  if (IsHeapType(field.GetDataType())) {
    Store(to, CopyToHeap(field.GetDataType(), Load<void*>(from)));
  } else if (field.GetDataType() == fdtVariant) {
    VariantOfSlot(to) = VariantOfSlot(from);
  } else if (field.ObjectFlag()) {
    Store(to, Ref(ObjectOfSlot(from)).Detach());
  }
}

void* TData::CopyToHeap(TDataTypeCode type, const void* value) {
  if (!value) return nullptr;
  if (type == fdtExtString) return string_heap_.AllocAnsiStr(static_cast<const char*>(value));
  if (type == fdtExtWideString) return string_heap_.AllocWideStr(static_cast<const char16_t*>(value));
  return AllocVarBytes(VarBytesAt(value), 0);
}

void* TData::AllocVarBytes(ByteView bytes, uint16_t declared_length) {
  // Readers size their buffers by the declared length, when there is one.
  const uint16_t limit = declared_length != 0 ? declared_length : UINT16_MAX;
  CheckDataSize(bytes.size() <= limit);
  uint8_t* const buffer = string_heap_.AllocBuf(static_cast<int32_t>(sizeof(uint16_t) + bytes.size()));
  StoreVarBytes(buffer, bytes, limit);
  return buffer;
}

void TData::ReplaceHeapValue(uint8_t* slot, void* value) {
  string_heap_.DisposeBuf(Load<void*>(slot));
  Store(slot, value);
}

TRecordBuffer TData::BorrowCurrentRecord() {
  TRecordBuffer record = AllocRecordBuffer();
  ResetRecordBuffer(record.get());
  ReadRecord(record.get());
  return record;
}

// The edit buffer becomes the owner of the values that it shares with the store, and the store gets copies.
void TData::StartRecordEdit(uint8_t* record) {
  RecordChanging(record, true);
  const TRecordBuffer stored = BorrowCurrentRecord();
  CreateComplexFields(stored.get(), Blobs::kSkip);
  ScopeExit undo([&] { FreeComplexFields(stored.get(), Blobs::kSkip); });
  CopyComplexFields(record, stored.get(), Blobs::kSkip);
  WriteRecord(stored.get());
  undo.Dismiss();
}

void TData::PostRecordEdit(uint8_t* record) {
  const ScopedValue posting(posting_edit_, true);
  const TRecordBuffer replaced = BorrowCurrentRecord();
  ChangeRecord(record);
  ForEachBlob(record, &TBlob::DropRollback);
  FreeComplexFields(replaced.get(), Blobs::kSkip);
}

void TData::CancelRecordEdit(uint8_t* record) {
  ForEachBlob(record, &TBlob::RestoreRollback);
  FreeComplexFields(record, Blobs::kSkip);
}

void TData::ForEachBlob(uint8_t* record, void (TBlob::*action)()) {
  if (!has_blob_fields_) return;
  ForEachComplexField(*this, Blobs::kInclude, [&](auto& field) {
    if (TBlob* blob = BlobOfRecordField(field, record)) (blob->*action)();
  });
}

}  // namespace quillon
