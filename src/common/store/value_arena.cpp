#include "common/store/value_arena.h"

#include <algorithm>
#include <new>

namespace quillon {

struct alignas(TValueArena::kAlignment) TValueArena::Chunk {
  int64_t Count = 1;  // the pieces carved from it and not yet freed, and one for the arena while it holds the chunk
  size_t Used = 0;

  uint8_t* Room() { return reinterpret_cast<uint8_t*>(this + 1); }
};

namespace {

// Lies just before every piece.
struct alignas(TValueArena::kAlignment) PieceTag {
  void* Chunk;  // null for a piece from the heap
};

constexpr size_t RoundedUp(size_t size) {
  return (size + TValueArena::kAlignment - 1) / TValueArena::kAlignment * TValueArena::kAlignment;
}

}  // namespace

TValueArena::~TValueArena() {
  Release(current_);
  for (Chunk* chunk : spares_) Release(chunk);
}

void* TValueArena::Allocate(size_t size) {
  if (size > kLargestCarved) return AllocateOnHeap(size);
  const size_t needed = sizeof(PieceTag) + RoundedUp(size);
  if (!current_ || kChunkSize - current_->Used < needed) Renew();
  auto* tag = new (current_->Room() + current_->Used) PieceTag{current_};
  current_->Used += needed;
  ++current_->Count;
  return tag + 1;
}

// Makes current a chunk with nothing carved from it.
void TValueArena::Renew() {
  const auto idle = [](const Chunk* chunk) { return chunk && chunk->Count == 1; };
  if (idle(current_)) {
    current_->Used = 0;
    return;
  }
  if (const auto spare = std::ranges::find_if(spares_, idle); spare != spares_.end()) {
    (*spare)->Used = 0;
    std::swap(*spare, current_);
    return;
  }
  Chunk* const fresh = new (::operator new(sizeof(Chunk) + kChunkSize)) Chunk;
  // The oldest spare is left to the pieces that still hold it.
  Release(spares_.front());
  std::shift_left(spares_.begin(), spares_.end(), 1);
  spares_.back() = std::exchange(current_, fresh);
}

void* TValueArena::AllocateOnHeap(size_t size) {
  auto* tag = new (::operator new(sizeof(PieceTag) + size)) PieceTag{nullptr};
  return tag + 1;
}

void TValueArena::Free(void* memory) noexcept {
  if (!memory) return;
  PieceTag* const tag = static_cast<PieceTag*>(memory) - 1;
  if (tag->Chunk) {
    Release(static_cast<Chunk*>(tag->Chunk));
  } else {
    ::operator delete(tag);
  }
}

void TValueArena::Release(Chunk* chunk) noexcept {
  if (chunk && --chunk->Count == 0) ::operator delete(chunk);
}

}  // namespace quillon
