#include "common/store/value_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <thread>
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

// As many of the largest pieces as fill `chunks` chunks, each filled with `fill`, from an arena of their own; they go
// with the arena. While `failing` lives, if there is one, the arena is the only thing that may ask for memory.
class FilledArena {
 public:
  explicit FilledArena(size_t chunks, std::optional<int> failing = std::nullopt, char fill = 'f') {
    const size_t count = chunks * (TValueArena::kChunkSize / (TValueArena::kLargestCarved + TValueArena::kAlignment));
    pieces_.reserve(count);
    std::optional<FailingAllocation> failure;
    if (failing) failure.emplace(*failing);
    try {
      while (pieces_.size() < count) pieces_.emplace_back(arena_.Allocate(TValueArena::kLargestCarved), fill, kSize);
    } catch (...) {
      FreePieces();
      throw;
    }
  }
  FilledArena(const FilledArena&) = delete;
  FilledArena& operator=(const FilledArena&) = delete;
  ~FilledArena() { FreePieces(); }

  bool Intact() const { return std::ranges::all_of(pieces_, &Piece::Intact); }

 private:
  static constexpr size_t kSize = TValueArena::kLargestCarved;

  void FreePieces() {
    for (const Piece& piece : pieces_) TValueArena::Free(piece.Memory);
    pieces_.clear();
  }

  TValueArena arena_;
  std::vector<Piece> pieces_;
};

constexpr size_t kChunks = 40;

TEST(ValueArena, TheChunksOfAnArenaThatIsGoneServeTheNextOfItsSize) {
  for (const bool another_is_open : {false, true}) {
    SCOPED_TRACE(another_is_open ? "while another arena holds as many" : "alone");
    std::optional<FilledArena> open;
    if (another_is_open) open.emplace(kChunks);
    { const FilledArena gone{kChunks}; }
    EXPECT_NO_THROW(FilledArena(kChunks, 0));
  }
}

TEST(ValueArena, AnArenaThatTookFewerChunksLetsTheSpareOnesGo) {
  for (const size_t fewer : {size_t{1}, size_t{0}}) {
    SCOPED_TRACE(fewer);
    { const FilledArena gone{kChunks}; }
    { const FilledArena smaller{fewer}; }
    EXPECT_THROW(FilledArena(kChunks, 0), std::bad_alloc);
  }
}

TEST(ValueArenaThreads, ArenasOnSeveralThreadsNeverShareAChunk) {
  std::vector<std::thread> threads;
  std::atomic<int> broken = 0;
  for (char fill = 'a'; fill < 'e'; ++fill) {
    threads.emplace_back([fill, &broken] {
      for (int round = 0; round < 50; ++round) {
        if (!FilledArena(8, std::nullopt, fill).Intact()) ++broken;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(broken, 0);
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
