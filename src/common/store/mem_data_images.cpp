// The earlier values that TMemData keeps for its cached changes.
//
// A blob is edited in place, so an image can share it with the row only until its first edit is posted. From then on
// the image has a blob of its own, made from the rollback copy of that edit.

#include <utility>

#include "common/store/mem_data.h"

namespace quillon {
namespace {

// Null for a field that is no blob, and for an empty slot.
TBlob* StoredBlob(const TFieldDesc& field, const uint8_t* record) {
  if (!field.BlobFlag() || !field.IsStored()) return nullptr;
  return static_cast<TBlob*>(TData::ObjectOfSlot(record + field.ValueOffset));
}

}  // namespace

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

void TMemData::RestoreOldImage(TStoreItemHeader* item, TStoreItemStatus status) {
  TStoreItemHeader* image = item->RollbackItem;
  uint8_t* old_record = TBlockManager::ItemRecord(image);
  const Placement placement = PlacementFor(item, old_record, status);

  // The row keeps its blob objects, so that whoever holds one sees the old value in it.
  for (const auto& field : Fields()) {
    TBlob* blob = StoredBlob(*field, TBlockManager::ItemRecord(item));
    TBlob* old_blob = StoredBlob(*field, old_record);
    if (!blob || !old_blob || blob == old_blob) continue;
    blob->ReplaceData(old_blob->Data());
    ReplaceBlobInImages(item, *field, old_blob, blob);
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
    TBlob* blob = StoredBlob(*field, record);
    if (!blob || !blob->HasRollback()) continue;
    old_blobs.push_back({field.get(), blob, blob->CreateSameKind()});
    old_blobs.back().value->ReplaceData(blob->RollbackData());
  }
  return old_blobs;
}

void TMemData::SplitBlobs(TStoreItemHeader* item, const std::vector<OldBlob>& old_blobs) {
  for (const OldBlob& old : old_blobs) {
    ReplaceBlobInImages(item, *old.field, old.edited, old.value.get());
    old.edited->DropRollback();
  }
}

void TMemData::ReplaceBlobInImages(TStoreItemHeader* item, const TFieldDesc& field, TBlob* from, TBlob* to) {
  for (TStoreItemHeader* image : {item->RollbackItem, FindCacheItem(item)->RestoreItem}) {
    uint8_t* record = image ? TBlockManager::ItemRecord(image) : nullptr;
    if (!record || StoredBlob(field, record) != from) continue;
    SetBlobOfField(field, record, Ref<TBlob>(to));
    from->Release();
  }
}

}  // namespace quillon
