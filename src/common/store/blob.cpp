#include "common/store/blob.h"

#include <algorithm>
#include <cstring>

#include "platform/exceptions.h"

namespace quillon {
namespace {

// Null for no bytes. One of ordinary size lies in `arena` where there is one.
TBlobPiece PieceOf(ByteView bytes, TValueArena* arena = nullptr) {
  if (bytes.empty()) return nullptr;
  TBlobPiece piece = arena ? TQxBlobData::AllocPiece(bytes.size(), *arena) : TBlob::AllocPiece(bytes.size());
  std::memcpy(piece->Room().data(), bytes.data(), bytes.size());
  piece->Used = piece->Capacity;
  return piece;
}

// Puts `bytes`, which may lie in the piece itself, in place of its content where they fit, and where they fill at least
// half of a piece larger than those that an arena carves, so that a small value does not keep a large one's memory.
// Returns false, and changes nothing, otherwise and for no bytes.
bool RefillPiece(TBlobPieceHeader& piece, ByteView bytes) {
  const auto capacity = static_cast<size_t>(piece.Capacity);
  if (bytes.empty() || bytes.size() > capacity) return false;
  if (capacity > TValueArena::kLargestCarved && bytes.size() < capacity / 2) return false;
  std::memmove(piece.Room().data(), bytes.data(), bytes.size());
  piece.Used = static_cast<int32_t>(bytes.size());
  return true;
}

void AppendValue(TQxBlobData& data, TBlobPiece piece) {
  if (piece) data.AppendPiece(std::move(piece));
  data.MarkWritten();
}

}  // namespace

TBlob::~TBlob() { valid_mark_ = 0; }

// A value too large to be carved with its blob gets a piece of its own, which a data object takes over without a copy.
Ref<TBlob> TBlob::MakeFetched(TValueArena& arena, bool is_unicode, std::optional<ByteView> fetched) {
  static_assert(sizeof(TCompressedBlob) == sizeof(TBlob) && alignof(TCompressedBlob) <= TValueArena::kAlignment,
                "the bytes of the value follow the blob");
  constexpr size_t kLargestFollowing = TValueArena::kLargestCarved - sizeof(TCompressedBlob);
  const bool follows = fetched && fetched->size() <= kLargestFollowing;
  Ref<TBlob> blob = Ref<TBlob>::Adopt(new (arena, follows ? fetched->size() : 0) TCompressedBlob(is_unicode));
  if (follows) {
    blob->HoldFollowing(*fetched);
  } else if (fetched) {
    blob->HoldBytes(*fetched, &arena);
  }
  return blob;
}

Ref<TBlob> TBlob::CreateSameKind() const { return MakeRef<TBlob>(is_unicode_); }

void TBlob::CheckValid() const {
  if (valid_mark_ != BlobValidMark) throw Exception(u"Invalid BLOB");
}

void TBlob::SetIsUnicode(bool is_unicode) {
  if (is_unicode == is_unicode_) return;
  if (GetSize() > 0) throw Exception(u"Cannot change IsUnicode if Size > 0");
  is_unicode_ = is_unicode;
}

uint32_t TBlob::GetSize() const {
  if (data_) return data_->GetSize();
  return static_cast<uint32_t>(Held().size());
}

bool TBlob::IsEmpty() const {
  BeforeRead();
  return GetSize() == 0;
}

bool TBlob::IsNull() const { return IsEmpty() && (data_ ? data_->NoValue() : !holds_value_); }

void TBlob::CheckReadable() const {
  CheckValid();
  BeforeRead();
}

const TQxBlobData& TBlob::DataToRead() const {
  CheckReadable();
  return Materialized();
}

TQxBlobData& TBlob::DataToChange() {
  CheckValid();
  if (cached_mode_ && !rollback_data_) SaveRollback();
  return Materialized();
}

void TBlob::DropHeld() const {
  held_.reset();
  following_size_ = 0;
  holds_value_ = false;
}

// The held piece becomes the chain, so that its bytes stay where ContiguousBytes() showed them. Bytes that follow the
// blob, no more than an arena carves, are copied, and stay where they are until it goes.
TQxBlobData& TBlob::Materialized() const {
  if (data_) return *data_;
  Ref<TQxBlobData> data = CreateBlobData();
  if (holds_value_) AppendValue(*data, held_ ? std::move(held_) : PieceOf(Held()));
  data_ = std::move(data);
  DropHeld();
  return *data_;
}

void TBlob::SetSize(uint32_t size) { DataToChange().SetSize(size); }

void TBlob::Truncate(uint32_t size) { DataToChange().Truncate(size); }

void TBlob::Clear() {
  if (!data_ && !cached_mode_) {
    CheckValid();
    return DropHeld();
  }
  if (!IsNull()) {
    DataToChange().Clear();
  } else if (data_) {
    data_->Clear();
  }
}

uint32_t TBlob::ReadAt(uint32_t position, ByteSpan buffer) const {
  CheckReadable();
  if (data_) return data_->ReadAt(position, buffer);
  const ByteView held = Held();
  if (position >= held.size() || buffer.empty()) return 0;
  const auto count = static_cast<uint32_t>(std::min(buffer.size(), held.size() - position));
  std::memcpy(buffer.data(), held.data() + position, count);
  return count;
}

void TBlob::WriteAt(uint32_t position, ByteView bytes) { DataToChange().WriteAt(position, bytes); }

TBytes TBlob::ReadAllBytes() const {
  CheckReadable();
  TBytes bytes(GetSize());
  ReadAt(0, bytes);
  return bytes;
}

std::u16string TBlob::ReadWideText() const {
  if (!is_unicode_) return AnsiToWide(AsChars(ReadAllBytes()));
  CheckReadable();
  const uint32_t size = GetSize();
  std::u16string text((size + 1) / 2, u'\0');
  ReadAt(0, {reinterpret_cast<uint8_t*>(text.data()), size});
  return text;
}

// A value that fits the held piece goes into it, so that writing a value again rarely allocates.
void TBlob::WriteAllBytes(ByteView bytes) {
  if (!data_ && !cached_mode_) {
    CheckValid();
    if (held_ && RefillPiece(*held_, bytes)) return;
    return HoldBytes(bytes, nullptr);
  }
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

void TBlob::AppendFetched(ByteView bytes, TValueArena* arena) {
  if (data_ || holds_value_) return AppendValue(Materialized(), PieceOf(bytes));
  HoldBytes(bytes, arena);
}

void TBlob::HoldBytes(ByteView bytes, TValueArena* arena) {
  TBlobPiece piece = PieceOf(bytes, arena);
  held_ = std::move(piece);
  following_size_ = 0;
  holds_value_ = true;
}

// The blob was made with room for them.
void TBlob::HoldFollowing(ByteView bytes) {
  if (!bytes.empty()) std::memcpy(reinterpret_cast<uint8_t*>(this + 1), bytes.data(), bytes.size());
  following_size_ = static_cast<uint32_t>(bytes.size());
  holds_value_ = true;
}

uint32_t TBlob::GetAnsiSize() const {
  Ensure(is_unicode_);
  return Materialized().AnsiSizeOfWide();
}

uint32_t TBlob::AnsiToWidePosition(uint32_t position) const {
  Ensure(is_unicode_);
  return Materialized().AnsiToWidePosition(position);
}

uint32_t TBlob::GetWideSize() const {
  Ensure(!is_unicode_);
  return Materialized().WideSizeOfAnsi();
}

uint32_t TBlob::WideToAnsiPosition(uint32_t position) const {
  Ensure(!is_unicode_);
  return Materialized().WideToAnsiPosition(position);
}

uint32_t TBlob::ReadConverted(uint32_t position, ByteSpan buffer) const {
  return DataToRead().ReadConverted(is_unicode_ ? TextForm::kAnsi : TextForm::kWide, position, buffer);
}

ByteView TBlob::ContiguousBytes() {
  CheckReadable();
  if (!data_) return Held();
  if (GetSize() == 0) return {};
  Defragment(0);
  return FirstPiece()->Content();
}

void TBlob::RequireCachedMode() const {
  if (!cached_mode_) throw Exception(u"Blob must be in cached mode");
}

void TBlob::SaveRollback() {
  RequireCachedMode();
  Ref<TQxBlobData> old_value = CreateBlobData();
  Materialized().HandOverPieces(*old_value);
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
  if (data_ && data.get() == data_.get()) return;
  Ensure(data && !ShowsOldValue());
  data_ = std::move(data);
  DropHeld();
}

}  // namespace quillon
