// The blob fields of TData.

#include "common/mem_utils.h"
#include "common/qx_functions.h"
#include "common/store/data.h"
#include "platform/text.h"

namespace quillon {
namespace {

void RequireBlobField(const TFieldDesc& field) {
  if (!field.BlobFlag()) throw Exception(u"Field is not BLOB");
}

bool HasForm(const TBlob& blob, TextForm form) { return blob.IsUnicode() == (form == TextForm::kWide); }

}  // namespace

void TData::FailMissingObject(const TFieldDesc& field) {
  FailAssertion(Concat(u"Object for field ", field.FieldName, u" (", IntToStr(field.Position - 1), u") = nil"));
}

TBlob* TData::BlobOfRecordField(const TFieldDesc& field, const uint8_t* record) {
  if (!field.BlobFlag() || field.IsChild) return nullptr;
  return static_cast<TBlob*>(ObjectOfSlot(record + field.ValueOffset));
}

TBlob& TData::GetBlobOfField(const TFieldDesc& field, uint8_t* record) {
  RequireBlobField(field);
  if (TBlob* blob = BlobOfRecordField(field, record)) return *blob;
  TSharedObject* object = nullptr;
  ReadField(field, record, &object);
  if (!object) FailMissingObject(field);
  if (!IsClassOf(object, TBlob::kClass)) throw EInvalidCast();
  return static_cast<TBlob&>(*object);
}

void TData::SetBlobOfField(const TFieldDesc& field, uint8_t* record, Ref<TBlob> blob) {
  RequireBlobField(field);
  Store(record + field.ValueOffset, ObjectToHandle(blob.Detach()));
}

uint32_t TData::BlobSizeIn(TBlob& blob, TextForm form, BlobVersion version) {
  const ScopedBlobVersion shown(blob, version);
  if (HasForm(blob, form)) return blob.GetSize();
  return form == TextForm::kWide ? blob.GetWideSize() : blob.GetAnsiSize();
}

uint32_t TData::BlobFieldSize(const TFieldDesc& field, uint8_t* record, TextForm form, BlobVersion version) {
  return IsFieldNull(field, record) ? 0 : BlobSizeIn(GetBlobOfField(field, record), form, version);
}

uint32_t TData::ReadBlobBytes(TBlob& blob, uint32_t position, uint32_t count, void* buffer, TextForm form,
                              BlobVersion version) {
  const ScopedBlobVersion shown(blob, version);
  if (count == 0) {
    const uint32_t size = BlobSizeIn(blob, form, version);
    count = position < size ? size - position : 0;
  }
  const ByteSpan target(static_cast<uint8_t*>(buffer), count);
  return HasForm(blob, form) ? blob.ReadAt(position, target) : blob.ReadConverted(position, target);
}

uint32_t TData::ReadBlobFieldBytes(const TFieldDesc& field, uint8_t* record, uint32_t position, uint32_t count,
                                   void* buffer, TextForm form, BlobVersion version) {
  return ReadBlobBytes(GetBlobOfField(field, record), position, count, buffer, form, version);
}

}  // namespace quillon
