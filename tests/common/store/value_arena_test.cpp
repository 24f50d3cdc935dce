#include "common/store/value_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "common/store/blob.h"
#include "support/failing_allocation.h"

namespace quillon {
namespace {

constexpr size_t kSmall = 100;

struct Piece {
  explicit Piece(void* memory, char fill, size_t size) : Memory(static_cast<char*>(memory)), Fill(fill), Size(size) {
    std::memset(Memory, Fill, Size);
  }
  bool Intact() const {
    return std::all_of(Memory, Memory + Size, [&](char c) { return c == Fill; });
  }

  char* Memory;
  char Fill;
  size_t Size;
};

// Carves and frees enough to go round every chunk that the arena keeps, several times.
void Churn(TValueArena& arena) {
  for (int i = 0; i < 2000; ++i) TValueArena::Free(Piece(arena.Allocate(kSmall), 'x', kSmall).Memory);
}

TEST(ValueArena, APieceKeepsItsBytesUntilItIsFreedEvenAfterTheArena) {
  std::vector<Piece> held;
  {
    TValueArena arena;
    for (int i = 0; i < 40; ++i) {
      held.emplace_back(arena.Allocate(kSmall), static_cast<char>('a' + i % 26), kSmall);
      Churn(arena);
    }
    held.emplace_back(arena.Allocate(TValueArena::kLargestCarved + 1), 'L', TValueArena::kLargestCarved + 1);
    for (const Piece& piece : held) EXPECT_TRUE(piece.Intact());
  }
  for (const Piece& piece : held) {
    EXPECT_TRUE(piece.Intact());
    TValueArena::Free(piece.Memory);
  }
}

TEST(ValueArena, OnlyALargePieceAllocatesOnceTheChunksAreThereAndIdle) {
  TValueArena arena;
  Churn(arena);
  const FailingAllocation failing(0);
  EXPECT_NO_THROW(Churn(arena));
  TValueArena::Free(arena.Allocate(TValueArena::kLargestCarved));
  EXPECT_FALSE(failing.HasFailed());
  EXPECT_THROW(arena.Allocate(TValueArena::kLargestCarved + 1), std::bad_alloc);
}

// Carves as many of the largest pieces as fill `chunks` chunks, and frees them with the arena. Only the arena may
// allocate while `failing` lives, if there is one.
void FillAndGo(size_t chunks, std::optional<int> failing = std::nullopt) {
  const size_t count = chunks * (TValueArena::kChunkSize / (TValueArena::kLargestCarved + TValueArena::kAlignment));
  std::vector<void*> held;
  held.reserve(count);
  std::optional<FailingAllocation> failure;
  if (failing) failure.emplace(*failing);
  TValueArena arena;
  try {
    while (held.size() < count) held.push_back(arena.Allocate(TValueArena::kLargestCarved));
  } catch (...) {
    for (void* piece : held) TValueArena::Free(piece);
    throw;
  }
  for (void* piece : held) TValueArena::Free(piece);
}

TEST(ValueArena, TheChunksOfAnArenaThatIsGoneServeTheNextUntilASmallerOneGoes) {
  constexpr size_t kChunks = 40;
  FillAndGo(kChunks);
  EXPECT_NO_THROW(FillAndGo(kChunks, 0));
  FillAndGo(1);
  EXPECT_THROW(FillAndGo(kChunks, 0), std::bad_alloc);
}

TEST(ValueArena, AFetchedValueInAnArenaIsEditedAndRolledBackAfterTheArenaIsGone) {
  Ref<TBlob> blob;
  {
    TValueArena arena;
    blob = MakeRefIn<TCompressedBlob>(arena, false);
    blob->AppendFetched(AsBytes(std::string_view("fetched")), &arena);
    blob->EnableCachedMode();
    blob->WriteAt(0, AsBytes(std::string_view("edited!")));
    Churn(arena);
  }
  EXPECT_EQ(blob->ReadText(), u"edited!");
  blob->RestoreRollback();
  EXPECT_EQ(blob->ReadText(), u"fetched");
}

}  // namespace
}  // namespace quillon
