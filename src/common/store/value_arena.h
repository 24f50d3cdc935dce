#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/object.h"

namespace quillon {

// Memory for the blobs of a store's rows, so that reading rows with blobs or memos of ordinary size allocates per
// chunk of many values, not per value. Every piece is preceded by the address of the chunk that it was carved from, or
// by null when it came from the heap, and Free() takes either. A chunk counts its pieces and goes back to the heap with
// the last of them: a value outlives its row, its block and the arena for as long as someone holds it. A chunk that
// only the arena still holds is carved again from its start.
// A chunk that nobody holds any more goes to a reserve that all arenas share, and the next chunk that any arena needs
// comes from there, so that reading one result after another of the same size does not have the system hand out
// every page again. When an arena goes, the reserve keeps as many spare chunks as that arena took over its life, and
// frees the rest: a closed result's chunks wait for the next result, until a store that took fewer goes, as any store
// without memos or blobs does, ReleaseReserve() is called, or the library is unloaded. A chunk that comes back after
// its arena has gone, with the last value that a host held, waits as well.
// Not thread-safe, but for the reserve: an arena belongs to one store, and a value carved from it is released on the
// thread that uses the store, since the count of its chunk is shared with others.
class TValueArena {
 public:
  static constexpr size_t kChunkSize = 16 * 1024;
  static constexpr size_t kLargestCarved = 2048;  // anything larger comes from the heap
  static constexpr size_t kAlignment = 8;         // of every piece, carved or not

  TValueArena() = default;
  TValueArena(const TValueArena&) = delete;
  TValueArena& operator=(const TValueArena&) = delete;
  ~TValueArena();

  void* Allocate(size_t size);
  static void* AllocateOnHeap(size_t size);
  static void Free(void* memory) noexcept;

  // Frees the spare chunks of the reserve, as an arena that took none does when it goes.
  static void ReleaseReserve() noexcept;

 private:
  struct Chunk;

  // The chunks that the arena holds besides the current one: enough that rows which take a few chunks at a time are
  // read again and again from the same memory.
  static constexpr size_t kSpareChunks = 3;

  void Renew();
  static void Release(Chunk* chunk) noexcept;

  Chunk* current_ = nullptr;
  std::array<Chunk*, kSpareChunks> spares_{};
  size_t taken_ = 0;  // chunks from the reserve or the heap, over the arena's life
};

// Lets the objects of a class be made in an arena, with `new (arena) T(...)`, or on the heap as usual; either way
// `delete` frees them. For classes aligned to no more than TValueArena::kAlignment.
// With `new (arena, extra) T(...)`, `extra` bytes follow the object, for it to use.
struct TArenaAllocated {
  static void* operator new(size_t size) { return TValueArena::AllocateOnHeap(size); }
  static void* operator new(size_t size, TValueArena& arena) { return arena.Allocate(size); }
  static void* operator new(size_t size, TValueArena& arena, size_t extra) { return arena.Allocate(size + extra); }
  static void operator delete(void* memory) noexcept { TValueArena::Free(memory); }
  static void operator delete(void* memory, TValueArena&) noexcept { TValueArena::Free(memory); }
  static void operator delete(void* memory, TValueArena&, size_t) noexcept { TValueArena::Free(memory); }
};

template <typename T, typename... Args>
Ref<T> MakeRefIn(TValueArena& arena, Args&&... args) {
  static_assert(alignof(T) <= TValueArena::kAlignment);
  return Ref<T>::Adopt(new (arena) T(std::forward<Args>(args)...));
}

}  // namespace quillon
