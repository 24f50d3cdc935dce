#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "common/store/blob_data.h"

namespace quillon {

inline constexpr uint8_t BlobValidMark = 0xDD;

// The value of a blob, memo or wide-memo field or parameter: bytes or ANSI text, or with IsUnicode() UTF-16 text.
// It starts null. In cached mode the first change saves a rollback copy, which can be dropped, restored or shown.
// Sizes and positions count bytes. A value that is fetched, or written whole outside cached mode, is held as one run of
// bytes and read from there, until something changes it or asks for its data object. A blob made with a fetched value
// of ordinary size holds its bytes right after itself, so that the value of a row costs one piece of the arena.
class TBlob : public TSharedObject, public TArenaAllocated {
 public:
  static constexpr TClass kClass{u"TBlob", &TSharedObject::kClass};
  const TClass& ClassType() const override { return kClass; }

  explicit TBlob(bool is_unicode = false) : is_unicode_(is_unicode) {}

  // A blob of the class of records' blobs, in `arena`, that holds `fetched`, or no value for nullopt, as
  // AppendFetched() would have it.
  static Ref<TBlob> MakeFetched(TValueArena& arena, bool is_unicode, std::optional<ByteView> fetched);
  virtual Ref<TBlob> CreateSameKind() const;
  virtual void ReservedBlobHook() {}

  // Raises "Invalid BLOB" for a stale handle whose memory has not been used again.
  void CheckValid() const;

  bool IsUnicode() const { return is_unicode_; }
  void SetIsUnicode(bool is_unicode);  // only while empty
  bool IsEmpty() const;
  bool IsNull() const;  // empty, and not written to since it was made or cleared

  uint32_t GetSize() const;
  // The value as GetSize() and ReadAt() see it, while the blob holds it and has no data object to ask; nullopt
  // otherwise, and for a stale handle. It skips BeforeRead(), so it serves only a class that leaves that empty, as the
  // blobs of records do.
  std::optional<ByteView> HeldValue() const {
    if (data_ || valid_mark_ != BlobValidMark) return std::nullopt;
    return Held();
  }
  void SetSize(uint32_t size);
  void Truncate(uint32_t size);
  void Clear();

  // As in TQxBlobData: an empty `buffer` reads nothing, and writing no bytes makes a null blob an empty one.
  uint32_t ReadAt(uint32_t position, ByteSpan buffer) const;
  void WriteAt(uint32_t position, ByteView bytes);

  // The whole value. Text is converted to and from the blob's form. A write that fails changes nothing.
  TBytes ReadAllBytes() const;
  std::u16string ReadWideText() const;
  std::u16string ReadText() const { return ReadWideText(); }
  void WriteAllBytes(ByteView bytes);
  void WriteWideText(std::u16string_view text);
  void WriteText(std::u16string_view text) { WriteWideText(text); }
  void WriteAnsiText(std::string_view text);

  // Both start at the beginning of the stream, and raise when it fails.
  void FillFromStream(std::istream& stream);
  void CopyToStream(std::stringstream& stream) const;

  // The content in the form that it does not have: the first two need a Unicode blob, the next two another.
  uint32_t GetAnsiSize() const;
  uint32_t AnsiToWidePosition(uint32_t position) const;
  uint32_t GetWideSize() const;
  uint32_t WideToAnsiPosition(uint32_t position) const;
  uint32_t ReadConverted(uint32_t position, ByteSpan buffer) const;

  // The content as one run of bytes, valid until the blob changes. It copies only when there are several pieces.
  ByteView ContiguousBytes();
  void Defragment(uint32_t piece_size) { Materialized().Defragment(piece_size); }
  uint32_t PieceSize() const { return Materialized().DefaultPieceSize; }
  const TBlobPieceHeader* FirstPiece() const { return Materialized().FirstPiece(); }

  // Filling a new blob with a fetched value, which is no edit and saves no rollback copy. Either allocate a piece,
  // write into its Room(), set its Used and append it; or let AppendFetched() copy the bytes, into `arena` when there
  // is one. After AppendFetched() the blob is not null, even when `bytes` is empty.
  static TBlobPiece AllocPiece(size_t capacity) { return TQxBlobData::AllocPiece(capacity); }
  void AppendPiece(TBlobPiece piece) { Materialized().AppendPiece(std::move(piece)); }
  void AppendFetched(ByteView bytes, TValueArena* arena = nullptr);

  void EnableCachedMode() { cached_mode_ = true; }
  void RequireCachedMode() const;
  void SaveRollback();
  bool HasRollback() const { return static_cast<bool>(rollback_data_); }
  void DropRollback() { rollback_data_ = {}; }
  void RestoreRollback();

  // While the old value is shown, the rollback copy, if there is one, stands in for the current value.
  bool ShowsOldValue() const { return static_cast<bool>(swapped_data_); }
  void SetShowOldValue(bool show) noexcept;

  // The value that the blob shows; ReplaceData() makes the blob share another.
  const Ref<TQxBlobData>& Data() const {
    Materialized();
    return data_;
  }
  const Ref<TQxBlobData>& RollbackData() const { return rollback_data_; }
  void ReplaceData(Ref<TQxBlobData> data);

 protected:
  ~TBlob() override;

  static Ref<TQxBlobData> CreateBlobData() { return MakeRef<TQxBlobData>(); }
  virtual void BeforeRead() const {}

 private:
  const TQxBlobData& DataToRead() const;
  TQxBlobData& DataToChange();
  // The data object, made from the held value when there is none yet.
  TQxBlobData& Materialized() const;
  void DropHeld() const;
  void HoldBytes(ByteView bytes, TValueArena* arena);
  void HoldFollowing(ByteView bytes);
  // The held value: the bytes of held_, or of as many as follow the blob.
  ByteView Held() const {
    if (held_) return held_->Content();
    return {reinterpret_cast<const uint8_t*>(this + 1), following_size_};
  }
  void CheckReadable() const;

  // Made at the first need; until then the value, if there is one, is held_.
  mutable Ref<TQxBlobData> data_;
  Ref<TQxBlobData> rollback_data_;
  Ref<TQxBlobData> swapped_data_;  // the current value, while the old one is shown
  // Without a data object: the value as one piece, which becomes the data object's chain, bytes in place; or, in a
  // blob made with its value, none, and the value's size.
  mutable TBlobPiece held_;
  mutable uint32_t following_size_ = 0;
  bool is_unicode_;
  bool cached_mode_ = false;
  mutable bool holds_value_ = false;             // whether there is a held value, even of no bytes
  volatile uint8_t valid_mark_ = BlobValidMark;  // volatile, or the destructor's store would be optimised away
};

// The class of the blobs in records.
class TCompressedBlob final : public TBlob {
 public:
  static constexpr TClass kClass{u"TCompressedBlob", &TBlob::kClass};
  const TClass& ClassType() const override { return kClass; }

  using TBlob::TBlob;
};

// Whether a blob is read as it is now, or as it was before the current edit.
enum class BlobVersion { kCurrent, kOld };

// With kOld, makes a blob show its old value for the length of a scope; with kCurrent it does nothing.
class ScopedBlobVersion {
 public:
  ScopedBlobVersion(TBlob& blob, BlobVersion version)
      : blob_(version == BlobVersion::kOld ? &blob : nullptr), showed_old_value_(blob.ShowsOldValue()) {
    if (blob_) blob_->SetShowOldValue(true);
  }
  ScopedBlobVersion(const ScopedBlobVersion&) = delete;
  ScopedBlobVersion& operator=(const ScopedBlobVersion&) = delete;
  ~ScopedBlobVersion() {
    if (blob_) blob_->SetShowOldValue(showed_old_value_);
  }

 private:
  TBlob* blob_;
  bool showed_old_value_;
};

}  // namespace quillon
