#include "common/store/blob.h"

#include <algorithm>

#include "platform/exceptions.h"

namespace quillon {
namespace {

// Null for no bytes.
TBlobPiece PieceOf(ByteView bytes, TValueArena* arena = nullptr) {
  if (bytes.empty()) return nullptr;
  TBlobPiece piece = arena ? TQxBlobData::AllocPiece(bytes.size(), *arena) : TBlob::AllocPiece(bytes.size());
  std::ranges::copy(bytes, piece->Room().begin());
  piece->Used = piece->Capacity;
  return piece;
}

void AppendValue(TQxBlobData& data, TBlobPiece piece) {
  if (piece) data.AppendPiece(std::move(piece));
  data.MarkWritten();
}

}  // namespace

TBlob::TBlob(bool is_unicode, TValueArena& arena) : data_(MakeRefIn<TQxBlobData>(arena)), is_unicode_(is_unicode) {}

TBlob::~TBlob() { valid_mark_ = 0; }

Ref<TBlob> TBlob::CreateSameKind() const { return MakeRef<TBlob>(is_unicode_); }

void TBlob::CheckValid() const {
  if (valid_mark_ != BlobValidMark) throw Exception(u"Invalid BLOB");
}

void TBlob::SetIsUnicode(bool is_unicode) {
  if (is_unicode == is_unicode_) return;
  if (GetSize() > 0) throw Exception(u"Cannot change IsUnicode if Size > 0");
  is_unicode_ = is_unicode;
}

bool TBlob::IsEmpty() const {
  BeforeRead();
  return GetSize() == 0;
}

bool TBlob::IsNull() const { return IsEmpty() && data_->NoValue(); }

const TQxBlobData& TBlob::DataToRead() const {
  CheckValid();
  BeforeRead();
  return *data_;
}

TQxBlobData& TBlob::DataToChange() {
  CheckValid();
  if (cached_mode_ && !rollback_data_) SaveRollback();
  return *data_;
}

void TBlob::SetSize(uint32_t size) { DataToChange().SetSize(size); }

void TBlob::Truncate(uint32_t size) { DataToChange().Truncate(size); }

void TBlob::Clear() { (IsNull() ? *data_ : DataToChange()).Clear(); }

uint32_t TBlob::ReadAt(uint32_t position, ByteSpan buffer) const { return DataToRead().ReadAt(position, buffer); }

void TBlob::WriteAt(uint32_t position, ByteView bytes) { DataToChange().WriteAt(position, bytes); }

TBytes TBlob::ReadAllBytes() const {
  const TQxBlobData& data = DataToRead();
  TBytes bytes(data.GetSize());
  data.ReadAt(0, bytes);
  return bytes;
}

std::u16string TBlob::ReadWideText() const {
  if (!is_unicode_) return AnsiToWide(AsChars(ReadAllBytes()));
  const TQxBlobData& data = DataToRead();
  std::u16string text((data.GetSize() + 1) / 2, u'\0');
  data.ReadAt(0, {reinterpret_cast<uint8_t*>(text.data()), data.GetSize()});
  return text;
}

void TBlob::WriteAllBytes(ByteView bytes) {
  TBlobPiece piece = PieceOf(bytes);
  TQxBlobData& data = DataToChange();
  data.Clear();
  AppendValue(data, std::move(piece));
}

void TBlob::WriteWideText(std::u16string_view text) {
  if (is_unicode_) {
    WriteAllBytes(AsBytes(text));
  } else {
    WriteAllBytes(AsBytes(WideToAnsi(text)));
  }
}

void TBlob::WriteAnsiText(std::string_view text) {
  if (is_unicode_) {
    WriteAllBytes(AsBytes(AnsiToWide(text)));
  } else {
    WriteAllBytes(AsBytes(text));
  }
}

void TBlob::AppendFetched(ByteView bytes, TValueArena* arena) { AppendValue(*data_, PieceOf(bytes, arena)); }

uint32_t TBlob::GetAnsiSize() const {
  Ensure(is_unicode_);
  return data_->AnsiSizeOfWide();
}

uint32_t TBlob::AnsiToWidePosition(uint32_t position) const {
  Ensure(is_unicode_);
  return data_->AnsiToWidePosition(position);
}

uint32_t TBlob::GetWideSize() const {
  Ensure(!is_unicode_);
  return data_->WideSizeOfAnsi();
}

uint32_t TBlob::WideToAnsiPosition(uint32_t position) const {
  Ensure(!is_unicode_);
  return data_->WideToAnsiPosition(position);
}

uint32_t TBlob::ReadConverted(uint32_t position, ByteSpan buffer) const {
  return DataToRead().ReadConverted(is_unicode_ ? TextForm::kAnsi : TextForm::kWide, position, buffer);
}

ByteView TBlob::ContiguousBytes() {
  if (DataToRead().GetSize() == 0) return {};
  Defragment(0);
  return FirstPiece()->Content();
}

void TBlob::RequireCachedMode() const {
  if (!cached_mode_) throw Exception(u"Blob must be in cached mode");
}

void TBlob::SaveRollback() {
  RequireCachedMode();
  Ref<TQxBlobData> old_value = CreateBlobData();
  data_->HandOverPieces(*old_value);
  rollback_data_ = std::move(old_value);
}

void TBlob::RestoreRollback() {
  if (!rollback_data_) return;
  data_ = std::move(rollback_data_);
  swapped_data_ = {};
}

void TBlob::SetShowOldValue(bool show) noexcept {
  if (show == ShowsOldValue()) return;
  if (!show) {
    data_ = std::move(swapped_data_);
  } else if (rollback_data_) {
    swapped_data_ = std::exchange(data_, rollback_data_);
  }
}

void TBlob::ReplaceData(Ref<TQxBlobData> data) {
  if (data.get() == data_.get()) return;
  Ensure(data && !ShowsOldValue());
  data_ = std::move(data);
}

}  // namespace quillon
