#include "common/store/value_arena.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "platform/lasting.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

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

// The chunks that no arena and no value holds, as a list through their own memory. All of them have the one size that
// the arena asks for. A chunk is made only while the reserve is empty, so it never holds more than were in use at once.
class TChunkReserve {
 public:
  TChunkReserve() = default;
  TChunkReserve(const TChunkReserve&) = delete;
  TChunkReserve& operator=(const TChunkReserve&) = delete;
  ~TChunkReserve() { FreeAll(std::exchange(spare_, nullptr)); }

  void* Take(size_t chunk_bytes) {
    {
      const std::lock_guard lock(lock_);
      if (Spare* const spare = spare_) {
        spare_ = spare->Next;
        --spare_count_;
        Unpoison(spare, chunk_bytes);
        return spare;
      }
    }
    return ::operator new(chunk_bytes);
  }

  void Give(void* chunk, size_t chunk_bytes) noexcept {
    const std::lock_guard lock(lock_);
    spare_ = new (chunk) Spare{spare_};
    ++spare_count_;
    Poison(spare_, chunk_bytes);
  }

  // Frees the spare chunks beyond `kept`.
  void Trim(size_t kept) noexcept {
    Spare* surplus = nullptr;
    {
      const std::lock_guard lock(lock_);
      while (spare_count_ > kept) {
        Spare* const spare = std::exchange(spare_, spare_->Next);
        spare->Next = std::exchange(surplus, spare);
        --spare_count_;
      }
    }
    FreeAll(surplus);
  }

 private:
  struct Spare {
    Spare* Next;
  };

  static void FreeAll(Spare* list) noexcept {
    while (list) ::operator delete(std::exchange(list, list->Next));
  }

  // The address sanitizer still catches a value that is read after its chunk came here: all but the link is poisoned.
  static void Poison([[maybe_unused]] Spare* spare, [[maybe_unused]] size_t chunk_bytes) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(spare + 1, chunk_bytes - sizeof(Spare));
#endif
  }
  static void Unpoison([[maybe_unused]] Spare* spare, [[maybe_unused]] size_t chunk_bytes) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(spare + 1, chunk_bytes - sizeof(Spare));
#endif
  }

  std::mutex lock_;
  Spare* spare_ = nullptr;
  size_t spare_count_ = 0;
};

TChunkReserve& Reserve() {
  static Lasting<TChunkReserve> reserve{};
  return reserve.Value;
}

}  // namespace

TValueArena::~TValueArena() {
  Release(current_);
  for (Chunk* chunk : spares_) Release(chunk);
  Reserve().Trim(taken_);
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
  Chunk* const fresh = new (Reserve().Take(sizeof(Chunk) + kChunkSize)) Chunk;
  ++taken_;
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

void TValueArena::ReleaseReserve() noexcept { Reserve().Trim(0); }

void TValueArena::Release(Chunk* chunk) noexcept {
  if (chunk && --chunk->Count == 0) {
    chunk->~Chunk();
    Reserve().Give(chunk, sizeof(Chunk) + kChunkSize);
  }
}

}  // namespace quillon
