// The earlier values that TMemData keeps for its cached changes.
//
// A blob is edited in place, so an image can share it with the row only until its first edit is posted. From then on
// the image has a blob of its own, made from the rollback copy of that edit.

#include "common/store/mem_data.h"

namespace quillon {

TStoreItemHeader* TMemData::NewImage(TStoreItemHeader* source) {
  TStoreItemHeader* image = blocks_.AllocItem();
  InitItemHeader(image);
  image->PrevItem = nullptr;
  image->NextItem = nullptr;
  blocks_.CopyItemData(source, image);
  AddRefComplexFields(TBlockManager::ItemRecord(image), false);
  return image;
}

void TMemData::FreeImage(TStoreItemHeader* image) {
  if (!image) return;
  FreeComplexFields(TBlockManager::ItemRecord(image), Blobs::kInclude);
  blocks_.FreeItem(image);
}

// Gives up the values of `item` for those of `record`, which keeps its own references.
void TMemData::ShareValues(TStoreItemHeader* item, uint8_t* record) {
  AddRefComplexFields(record, false);
  FreeComplexFields(TBlockManager::ItemRecord(item), Blobs::kInclude);
  blocks_.PutItemData(item, record);
}

void TMemData::RestoreOldImage(const TCacheItem& entry, TStoreItemStatus status) {
  TStoreItemHeader* item = entry.ChangedItem;
  TStoreItemHeader* image = item->RollbackItem;
  uint8_t* old_record = TBlockManager::ItemRecord(image);
  const Placement placement = PlacementFor(item, old_record, status);

  // The row keeps its blob objects, so that whoever holds one sees the old value in it.
  for (const auto& field : Fields()) {
    if (!field->IsStored()) continue;
    TBlob* blob = BlobOfRecordField(*field, TBlockManager::ItemRecord(item));
    TBlob* old_blob = BlobOfRecordField(*field, old_record);
    if (!blob || !old_blob || blob == old_blob) continue;
    blob->ReplaceData(old_blob->Data());
    ReplaceBlobInImages(entry, *field, old_blob, blob);
  }

  ShareValues(item, old_record);
  FreeImage(image);
  item->RollbackItem = nullptr;
  item->ItemStatus = status;
  PlaceItem(item, placement);
}

std::vector<TMemData::OldBlob> TMemData::OldBlobsOf(uint8_t* record) {
  std::vector<OldBlob> old_blobs;
  if (!HasBlobFields()) return old_blobs;
  for (const auto& field : Fields()) {
    TBlob* blob = field->IsStored() ? BlobOfRecordField(*field, record) : nullptr;
    if (!blob || !blob->HasRollback()) continue;
    old_blobs.push_back({field.get(), blob, blob->CreateSameKind()});
    old_blobs.back().Value->ReplaceData(blob->RollbackData());
  }
  return old_blobs;
}

void TMemData::SplitBlobs(const TCacheItem& entry, const std::vector<OldBlob>& old_blobs) {
  for (const OldBlob& old : old_blobs) {
    ReplaceBlobInImages(entry, *old.Field, old.Edited, old.Value.get());
    old.Edited->DropRollback();
  }
}

void TMemData::ReplaceBlobInImages(const TCacheItem& entry, const TFieldDesc& field, TBlob* from, TBlob* to) {
  for (TStoreItemHeader* image : {entry.ChangedItem->RollbackItem, entry.RestoreItem}) {
    uint8_t* record = image ? TBlockManager::ItemRecord(image) : nullptr;
    if (!record || BlobOfRecordField(field, record) != from) continue;
    SetBlobOfField(field, record, Ref<TBlob>(to));
    from->Release();
  }
}

}  // namespace quillon
