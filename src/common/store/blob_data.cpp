#include "common/store/blob_data.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/mem_utils.h"
#include "platform/exceptions.h"

namespace quillon {
namespace {

void CheckSize(uint64_t size) {
  if (size > kMaxBlobSize) throw ERangeError(u"BLOB is too large");
}

// Copies as much of `bytes` as `target` holds, and drops that much from `bytes`.
int32_t CopySome(ByteView& bytes, ByteSpan target) {
  const size_t count = std::min(bytes.size(), target.size());
  MoveBytes(bytes.data(), target.data(), count);
  bytes = bytes.subspan(count);
  return static_cast<int32_t>(count);
}

// The memory that a piece of `capacity` bytes takes.
size_t PieceBytes(size_t capacity) {
  Ensure(capacity > 0);
  CheckSize(capacity);
  return sizeof(TBlobPieceHeader) + capacity;
}

TBlobPiece PieceIn(void* memory, size_t capacity) {
  return TBlobPiece(new (memory) TBlobPieceHeader{.Capacity = static_cast<int32_t>(capacity)});
}

}  // namespace

void TBlobPieceDeleter::operator()(TBlobPieceHeader* piece) const noexcept { TValueArena::Free(piece); }

TBlobPiece TQxBlobData::AllocPiece(size_t capacity) {
  return PieceIn(TValueArena::AllocateOnHeap(PieceBytes(capacity)), capacity);
}

TBlobPiece TQxBlobData::AllocPiece(size_t capacity, TValueArena& arena) {
  return PieceIn(arena.Allocate(PieceBytes(capacity)), capacity);
}

void TQxBlobData::AppendPiece(TBlobPiece piece) {
  Ensure(piece && piece->Used >= 0 && piece->Used <= piece->Capacity);
  CheckSize(uint64_t{size_} + piece->Used);
  Link(std::move(piece), nullptr);
}

void TQxBlobData::Link(TBlobPiece piece, TBlobPieceHeader* successor) {
  TBlobPieceHeader* const linked = piece.release();
  linked->OwnerTag = this;
  linked->NextPiece = successor;
  linked->PrevPiece = std::exchange(successor ? successor->PrevPiece : last_piece_, linked);
  (linked->PrevPiece ? linked->PrevPiece->NextPiece : piece_list_) = linked;
  size_ += linked->Used;
  if (successor) recent_ = {};
  text_ = {};
}

TBlobPiece TQxBlobData::RemovePiece(TBlobPieceHeader* piece) {
  Ensure(piece && piece->OwnerTag == this);
  (piece->PrevPiece ? piece->PrevPiece->NextPiece : piece_list_) = piece->NextPiece;
  (piece->NextPiece ? piece->NextPiece->PrevPiece : last_piece_) = piece->PrevPiece;
  piece->OwnerTag = nullptr;
  piece->PrevPiece = piece->NextPiece = nullptr;
  size_ -= piece->Used;
  recent_ = {};
  text_ = {};
  return TBlobPiece(piece);
}

TBlobPieceHeader* TQxBlobData::ResizePiece(TBlobPieceHeader* piece, size_t capacity) {
  Ensure(piece && piece->OwnerTag == this);
  if (capacity == piece->Room().size()) return piece;
  TBlobPieceHeader* resized = nullptr;
  if (capacity != 0) {
    TBlobPiece copy = AllocPiece(capacity);
    ByteView content = piece->Content();
    copy->Used = CopySome(content, copy->Room());
    resized = copy.get();
    Link(std::move(copy), piece);
  }
  FreePiece(piece);
  return resized;
}

void TQxBlobData::FreePieces() {
  for (TBlobPieceHeader* piece = piece_list_; piece;) FreePiece(std::exchange(piece, piece->NextPiece));
}

// The piece that holds the byte at `position`, which must exist.
TQxBlobData::PiecePlace TQxBlobData::Seek(uint32_t position) const {
  const uint32_t last_start = size_ - last_piece_->Used;
  if (position >= last_start) return {last_piece_, last_start};

  if (!recent_.Piece || position < recent_.Start / 2) recent_ = {piece_list_, 0};
  while (position < recent_.Start) {
    recent_.Piece = recent_.Piece->PrevPiece;
    recent_.Start -= recent_.Piece->Used;
  }
  while (position >= recent_.Start + recent_.Piece->Used) {
    recent_.Start += recent_.Piece->Used;
    recent_.Piece = recent_.Piece->NextPiece;
  }
  return recent_;
}

uint32_t TQxBlobData::ReadAt(uint32_t position, ByteSpan buffer) const {
  if (position >= size_) return 0;
  const auto count = static_cast<uint32_t>(std::min<size_t>(buffer.size(), size_ - position));
  for (uint32_t done = 0; done < count;) {
    const auto [piece, start] = Seek(position + done);
    ByteView content = piece->Content().subspan(position + done - start);
    done += CopySome(content, buffer.subspan(done));
  }
  return count;
}

void TQxBlobData::WriteAt(uint32_t position, ByteView bytes) {
  position = std::min(position, size_);
  const uint64_t end = uint64_t{position} + bytes.size();
  CheckSize(end);
  TBlobPieceHeader* spare = end > size_ ? Reserve(static_cast<size_t>(end - size_), bytes.size()) : nullptr;

  no_value_ = false;
  text_ = {};
  while (!bytes.empty() && position < size_) {
    const auto [piece, start] = Seek(position);
    position += CopySome(bytes, piece->Room().first(piece->Used).subspan(position - start));
  }
  for (; !bytes.empty(); spare = spare->NextPiece) {
    const int32_t count = CopySome(bytes, spare->Room().subspan(spare->Used));
    spare->Used += count;
    size_ += count;
  }
}

// Makes room for `count` bytes after the content, and returns the piece in which that room begins.
TBlobPieceHeader* TQxBlobData::Reserve(size_t count, size_t write_size) {
  TBlobPieceHeader* const end_piece = size_ == 0 ? nullptr : Seek(size_ - 1).Piece;
  size_t room = 0;
  for (auto* piece = end_piece ? end_piece : piece_list_; room < count; piece = piece->NextPiece) {
    if (!piece) {
      // A new piece doubles a small value, or many small writes would each get a piece of their own.
      Link(AllocPiece(std::min<size_t>(DefaultPieceSize, std::max<size_t>(write_size, size_))), nullptr);
      piece = last_piece_;
    }
    room += piece->Capacity - piece->Used;
  }
  return end_piece ? end_piece : piece_list_;
}

void TQxBlobData::SetSize(uint32_t size) {
  if (size < size_) {
    Truncate(size);
  } else if (size > size_) {
    CheckSize(size);
    TBlobPiece zeros = AllocPiece(size - size_);
    std::ranges::fill(zeros->Room(), 0);
    zeros->Used = zeros->Capacity;
    AppendPiece(std::move(zeros));
  }
}

void TQxBlobData::Truncate(uint32_t size) {
  if (size == 0) {
    FreePieces();
  } else if (size < size_) {
    auto [piece, start] = Seek(size - 1);
    recent_ = {piece, start};
    piece->Used = static_cast<int32_t>(size - start);
    while ((piece = piece->NextPiece)) piece->Used = 0;
    size_ = size;
    text_ = {};
  }
}

void TQxBlobData::Clear() {
  FreePieces();
  no_value_ = true;
}

void TQxBlobData::Defragment(uint32_t piece_size) {
  if (piece_size == 0 || piece_size > size_) piece_size = size_;

  // The leading pieces that are full enough stay, and so does one that holds all the rest.
  TBlobPieceHeader* piece = piece_list_;
  uint32_t kept = 0;
  while (piece) {
    const auto used = static_cast<uint32_t>(piece->Used);
    if (used != 0 && used < piece_size && kept + used < size_) break;
    kept += used;
    TBlobPieceHeader* const current = std::exchange(piece, piece->NextPiece);
    if (used == 0) FreePiece(current);
  }

  // The new pieces are filled before any old one goes, so that running out of memory loses nothing.
  std::vector<TBlobPiece> repacked;
  for (uint32_t position = kept; position < size_;) {
    TBlobPiece& next = repacked.emplace_back(AllocPiece(std::min(piece_size, size_ - position)));
    next->Used = static_cast<int32_t>(ReadAt(position, next->Room()));
    position += next->Used;
  }
  while (piece) FreePiece(std::exchange(piece, piece->NextPiece));
  for (TBlobPiece& next : repacked) Link(std::move(next), nullptr);
}

void TQxBlobData::HandOverPieces(TQxBlobData& target) {
  Ensure(&target != this);
  TBlobPiece copy;
  if (size_ != 0) {
    copy = AllocPiece(size_);
    copy->Used = static_cast<int32_t>(ReadAt(0, copy->Room()));
  }
  target.FreePieces();
  target.no_value_ = no_value_;
  while (piece_list_) target.Link(RemovePiece(piece_list_), nullptr);
  if (copy) Link(std::move(copy), nullptr);
}

}  // namespace quillon
