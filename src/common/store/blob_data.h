#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "common/store/shared_object.h"
#include "common/store/value_arena.h"
#include "platform/bytes.h"
#include "platform/code_page.h"

namespace quillon {

class TQxBlobData;

enum class TextForm { kAnsi, kWide };

// No blob grows beyond this many bytes.
inline constexpr size_t kMaxBlobSize = std::numeric_limits<int32_t>::max();

// Starts a piece of a blob. Its room of `Capacity` bytes follows it, at an even address.
struct TBlobPieceHeader {
  const TQxBlobData* OwnerTag = nullptr;  // null while the piece is in no chain
  int32_t Capacity = 0;
  int32_t Used = 0;  // must not be changed while the piece is in a chain
  TBlobPieceHeader* PrevPiece = nullptr;
  TBlobPieceHeader* NextPiece = nullptr;

  ByteSpan Room() { return {reinterpret_cast<uint8_t*>(this + 1), static_cast<size_t>(Capacity)}; }
  ByteView Content() const { return {reinterpret_cast<const uint8_t*>(this + 1), static_cast<size_t>(Used)}; }
};
static_assert(sizeof(void*) != 4 || sizeof(TBlobPieceHeader) == 20);

struct TBlobPieceDeleter {
  void operator()(TBlobPieceHeader* piece) const noexcept;
};

// Owns a piece that is in no chain. A piece comes from the heap or from a TValueArena, and the deleter frees either.
using TBlobPiece = std::unique_ptr<TBlobPieceHeader, TBlobPieceDeleter>;

// The bytes of one blob value, as a chain of pieces, so that it grows without copying what it holds. It remembers
// where the last access ended, which makes a run of small reads or writes as cheap as one large one; even reading is
// therefore not thread-safe.
class TQxBlobData final : public TSharedObject {
 public:
  static constexpr TClass kClass{u"TQxBlobData", &TSharedObject::kClass};
  const TClass& ClassType() const override { return kClass; }

  uint32_t GetSize() const { return size_; }
  void SetSize(uint32_t size);   // grows by zeros
  void Truncate(uint32_t size);  // keeps the pieces' memory, unless `size` is 0
  void Clear();

  // Set from construction or Clear() until the next write, even one of no bytes.
  bool NoValue() const { return no_value_; }
  void MarkWritten() { no_value_ = false; }

  // Returns the bytes copied: as many as `buffer` holds and the content has from `position` on.
  uint32_t ReadAt(uint32_t position, ByteSpan buffer) const;

  // Replaces the bytes at `position` and appends the rest. A position beyond the end means the end.
  // A write that fails changes nothing.
  void WriteAt(uint32_t position, ByteView bytes);

  // Repacks the content into pieces of `piece_size` bytes, or into one piece for 0.
  void Defragment(uint32_t piece_size);

  // Replaces the value of `target` with this one's pieces, and keeps a copy of the content in one piece.
  void HandOverPieces(TQxBlobData& target);

  // The content as text in the other form: the first two take it for UTF-16, the others for ANSI text. All count bytes.
  // A position inside a character or beyond the end raises "Invalid BLOB position".
  uint32_t AnsiSizeOfWide() const { return ConvertedSize(TextForm::kAnsi); }
  uint32_t AnsiToWidePosition(uint32_t position) const { return SeekText(TextForm::kAnsi, position).Stored; }
  uint32_t WideSizeOfAnsi() const { return ConvertedSize(TextForm::kWide); }
  uint32_t WideToAnsiPosition(uint32_t position) const { return SeekText(TextForm::kWide, position).Stored; }

  // Converts to `form` the whole characters from `position` (in that form) that fit, and returns the bytes written.
  uint32_t ReadConverted(TextForm form, uint32_t position, ByteSpan buffer) const;

  const TBlobPieceHeader* FirstPiece() const { return piece_list_; }
  TBlobPieceHeader* FirstPiece() { return piece_list_; }
  static TBlobPiece AllocPiece(size_t capacity);  // of at least one byte, none of them used
  static TBlobPiece AllocPiece(size_t capacity, TValueArena& arena);
  void AppendPiece(TBlobPiece piece);
  TBlobPiece RemovePiece(TBlobPieceHeader* piece);
  void FreePiece(TBlobPieceHeader* piece) { RemovePiece(piece); }

  // Returns the piece that has taken the place of `piece` in the chain; null for a capacity of 0.
  TBlobPieceHeader* ResizePiece(TBlobPieceHeader* piece, size_t capacity);

  uint32_t DefaultPieceSize = 65514;  // the largest piece that writing adds

 private:
  struct PiecePlace {
    TBlobPieceHeader* Piece = nullptr;
    uint32_t Start = 0;  // of the piece within the content
  };

  // One character boundary, in bytes of the content and in bytes of its other form.
  struct TextPlace {
    uint32_t Stored = 0;
    uint32_t Converted = 0;
  };

  // What has been learnt by converting the content, valid until it changes.
  struct TextMemo {
    CodePage Page = 0;
    TextForm Form = TextForm::kAnsi;
    TextPlace Place;
    std::optional<uint32_t> Size;
  };

  ~TQxBlobData() override { FreePieces(); }

  PiecePlace Seek(uint32_t position) const;
  TBlobPieceHeader* Reserve(size_t count, size_t write_size);
  void Link(TBlobPiece piece, TBlobPieceHeader* successor);
  void FreePieces();

  TextMemo& MemoFor(TextForm form) const;
  uint32_t ConvertedSize(TextForm form) const;
  TextPlace SeekText(TextForm form, uint32_t position) const;
  TextPlace Convert(TextForm form, TextPlace from, size_t limit, uint8_t* output) const;

  TBlobPieceHeader* piece_list_ = nullptr;
  TBlobPieceHeader* last_piece_ = nullptr;
  uint32_t size_ = 0;
  bool no_value_ = true;
  mutable PiecePlace recent_;
  mutable TextMemo text_;
};

}  // namespace quillon
