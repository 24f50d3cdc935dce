/*
 * Exercises TBlob, which holds a value apart at first or keeps it as a chain of pieces in a data
 * object. Most tests build a blob whole or piece by piece, change it, then compare its content
 * through ContentOf and the shape of its chain through UsedOf. Calling Data() brings a held value
 * into a data object, which tests of the chain rely on. Tests that measure or convert text pin the
 * code page first, because sizes and positions in the other text form depend on it.
 */
#include "common/store/blob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

std::string ContentOf(const TBlob& blob) { return std::string(AsChars(blob.ReadAllBytes())); }

// Pieces without bytes are listed as 0, so tests see the shape of the chain and not just its
// content.
std::vector<int> UsedOf(const TBlob& blob) {
  std::vector<int> used;
  for (auto* piece = blob.FirstPiece(); piece; piece = piece->NextPiece) used.push_back(piece->Used);
  return used;
}

// AllocPiece refuses a size of 0, so empty bytes need some spare room. Used has to be set before
// the piece is moved into the chain, as it tells how much of the room is content.
void AppendPieceOf(TBlob& blob, ByteView bytes, size_t spare_room) {
  TBlobPiece piece = TBlob::AllocPiece(bytes.size() + spare_room);
  std::ranges::copy(bytes, piece->Room().begin());
  piece->Used = static_cast<int32_t>(bytes.size());
  blob.AppendPiece(std::move(piece));
}

// Every piece has room to spare.
Ref<TBlob> BlobOfPieces(std::initializer_list<std::string_view> pieces) {
  auto blob = MakeRef<TBlob>();
  for (std::string_view piece : pieces) AppendPieceOf(*blob, AsBytes(piece), 3);
  return blob;
}

TEST(SharedObject, AVariantKeepsItsObjectAlive) {
  auto blob = MakeRef<TBlob>();
  Variant held = SharedObjectToVariant(*blob);
  EXPECT_EQ(VariantToSharedObject(held), blob.get());
  // One reference is the test's own and one belongs to the variant; overwriting the variant gives
  // the second back.
  EXPECT_EQ(blob->RefCount(), 2);
  held = Variant::Null();
  EXPECT_EQ(blob->RefCount(), 1);
  EXPECT_EQ(VariantToSharedObject(held), nullptr);
  EXPECT_THROW(VariantToSharedObject(Variant(1)), EAssertionFailed);
}

TEST(Blob, AnEmptyValueIsNotNull) {
  void (*const writes[])(TBlob&) = {
      [](TBlob& blob) { blob.WriteAt(0, {}); },
      [](TBlob& blob) { blob.WriteAllBytes({}); },
      [](TBlob& blob) { blob.AppendFetched({}); },
  };
  auto blob = MakeRef<TBlob>();
  for (auto write : writes) {
    EXPECT_TRUE(blob->IsNull());
    write(*blob);
    EXPECT_FALSE(blob->IsNull());
    EXPECT_TRUE(blob->IsEmpty());
    EXPECT_TRUE(blob->ContiguousBytes().empty());
    // Makes the blob null again, so that the next way of writing also starts from null.
    blob->Clear();
  }
  TValueArena arena;
  // An empty view is a value without bytes, whereas nullopt is no value at all.
  EXPECT_FALSE(TBlob::MakeFetched(arena, false, ByteView())->IsNull());
  EXPECT_TRUE(TBlob::MakeFetched(arena, false, std::nullopt)->IsNull());
}

// A value fetched, made with its blob or written whole is held apart from a data object until something needs one,
// and reads and changes as a value written into the data object does, also after its arena has gone.
TEST(Blob, AHeldValueBehavesAsOneInADataObject) {
  const ScopedCodePage code_page(kUtf8CodePage);
  // Marks null in the text, since null and empty content would otherwise compare equal.
  const auto text = [](const TBlob& blob) { return ContentOf(blob) + (blob.IsNull() ? " (null)" : ""); };
  // Cuts the result to the count ReadAt returns. For "fetched text", position 3 gives "ched", 9
  // gives the remaining "ext" and 20 gives nothing.
  const auto read_at = [](const TBlob& blob, uint32_t position) {
    char buffer[4] = {};
    return std::string(buffer, blob.ReadAt(position, ByteSpan(reinterpret_cast<uint8_t*>(buffer), sizeof buffer)));
  };
  const std::function<std::string(TBlob&)> actions[] = {
      [&](TBlob& blob) { return text(blob); },
      [&](TBlob& blob) { return read_at(blob, 3) + '|' + read_at(blob, 9) + '|' + read_at(blob, 20); },
      [&](TBlob& blob) { return std::to_string(blob.GetSize()) + ' ' + std::to_string(blob.GetWideSize()); },
      [&](TBlob& blob) { return std::string(AsChars(blob.ContiguousBytes())); },
      [&](TBlob& blob) {
        const ByteView shown = blob.ContiguousBytes();  // valid until the blob changes, whatever reads it meanwhile
        blob.GetWideSize();
        return std::string(AsChars(shown));
      },
      [&](TBlob& blob) { return WideToAnsi(blob.ReadWideText()); },
      [&](TBlob& blob) {
        std::stringstream stream;
        blob.CopyToStream(stream);
        return stream.str();
      },
      [&](TBlob& blob) {
        // Two bytes become one character: "fetched text" stays 12 bytes long but has 11
        // characters, so its wide size is 22. In the empty value, position 3 lies past the end and
        // the bytes are appended.
        blob.WriteAt(3, AsBytes("\xC3\xA9"));
        return text(blob) + ' ' + std::to_string(blob.GetWideSize());
      },
      [&](TBlob& blob) {
        blob.AppendFetched(AsBytes("+"));
        return text(blob);
      },
      [&](TBlob& blob) {
        blob.Clear();
        return text(blob);
      },
      [&](TBlob& blob) {
        // For "fetched text" this gives "fetc|fetched text|fetched text": the truncated value, the
        // old one shown, and the one restored.
        blob.EnableCachedMode();
        blob.Truncate(4);
        const std::string truncated = text(blob);
        blob.SetShowOldValue(true);
        const std::string shown = text(blob);
        blob.SetShowOldValue(false);
        blob.RestoreRollback();
        return truncated + '|' + shown + '|' + text(blob);
      },
      [&](TBlob& blob) {
        auto other = MakeRef<TBlob>();
        // Both blobs now share one data object, so the write made through the first must be
        // visible in the second.
        other->ReplaceData(blob.Data());
        blob.Data()->WriteAt(0, AsBytes("F"));
        return text(*other);
      },
      [&](TBlob& blob) {
        auto other = MakeRef<TBlob>();
        other->WriteAllBytes(AsBytes("other"));
        // The value held by the blob must give way to the data object it is handed.
        blob.ReplaceData(other->Data());
        return text(blob);
      },
  };
  for (const std::string_view value : {"fetched text", ""}) {
    for (size_t i = 0; i < std::size(actions); ++i) {
      // The reference for the other three: its value goes straight into a data object. Actions
      // change their blob, so fresh ones are made for each.
      auto written = MakeRef<TBlob>();
      written->WriteAt(0, AsBytes(value));
      Ref<TBlob> fetched;
      Ref<TBlob> made_with_value;
      {
        // The arena ends with this block, before an action runs, so both blobs must live on
        // without it.
        TValueArena arena;
        fetched = MakeRefIn<TBlob>(arena);
        fetched->AppendFetched(AsBytes(value), &arena);
        made_with_value = TBlob::MakeFetched(arena, false, AsBytes(value));
      }
      auto written_whole = MakeRef<TBlob>();
      written_whole->WriteAllBytes(AsBytes(value));
      const std::string expected = actions[i](*written);
      EXPECT_EQ(actions[i](*fetched), expected) << '"' << value << "\" " << i;
      EXPECT_EQ(actions[i](*made_with_value), expected) << '"' << value << "\" " << i;
      EXPECT_EQ(actions[i](*written_whole), expected) << '"' << value << "\" " << i;
    }
  }
}

// A value written whole again may go into the memory of the one before: it must be just the new value, also where the
// new bytes are the blob's own, and stay that when a data object is made from it.
TEST(Blob, AValueWrittenWholeAgainIsJustTheNewOne) {
  // The value is made from the blob itself because the last two cases pass a view of its own
  // bytes: dropping 7 from "longer than any value before" leaves "than any value before", and 4 of
  // that are "than".
  const struct {
    std::function<ByteView(TBlob&)> value;
    std::string_view expected;
  } cases[] = {
      {[](TBlob&) { return AsBytes("a value of some length"); }, "a value of some length"},
      {[](TBlob&) { return AsBytes("shorter"); }, "shorter"},
      {[](TBlob&) { return AsBytes(""); }, ""},
      {[](TBlob&) { return AsBytes("longer than any value before"); }, "longer than any value before"},
      {[](TBlob& blob) { return blob.ContiguousBytes().subspan(7); }, "than any value before"},
      {[](TBlob& blob) { return blob.ContiguousBytes().first(4); }, "than"},
  };
  // One blob serves all cases in order, so each value meets the memory left by the one before.
  auto blob = MakeRef<TBlob>();
  for (const auto& c : cases) {
    blob->WriteAllBytes(c.value(*blob));
    EXPECT_EQ(ContentOf(*blob), c.expected) << "case " << &c - cases;
    EXPECT_EQ(blob->GetSize(), c.expected.size()) << "case " << &c - cases;
    EXPECT_FALSE(blob->IsNull()) << "case " << &c - cases;
  }
  // Has the data object made from the held value; its single piece must count 4 bytes, not the
  // length of an earlier value.
  blob->Data();
  EXPECT_EQ(ContentOf(*blob), "than");
  EXPECT_EQ(UsedOf(*blob), std::vector<int>{4});
}

// The memory of a large value is used again for one that fills at least half of it, and not kept for a small one.
TEST(Blob, ASmallValueWrittenWholeDoesNotKeepALargeOnesMemory) {
  // 60000 fills at least half of 100000 and keeps that memory; 40000 does not and gets its own.
  // 30000 stays within 40000, 10 starts anew, and 5 is exactly half of 10, which still counts as
  // enough.
  const struct {
    size_t size;
    int32_t capacity;  // of the held piece afterwards
  } writes[] = {{100000, 100000}, {60000, 100000}, {40000, 40000}, {30000, 40000}, {10, 10}, {5, 10}};
  auto blob = MakeRef<TBlob>();
  for (const auto& write : writes) {
    blob->WriteAllBytes(TBytes(write.size, 'v'));
    EXPECT_EQ(blob->GetSize(), write.size);
    const ByteView shown = blob->ContiguousBytes();
    // The header lies directly before the bytes of its piece, so one header back from the content
    // leads to the capacity.
    const auto* piece = reinterpret_cast<const TBlobPieceHeader*>(shown.data()) - 1;
    EXPECT_EQ(piece->Capacity, write.capacity) << write.size;
  }
}

// A fetched value too large to follow its blob in the arena is held as a piece, which the data object takes over.
TEST(Blob, ALargeFetchedValueBecomesTheChainWithoutACopy) {
  TValueArena arena;
  for (const size_t size : {size_t{100}, size_t{5000}}) {
    const Ref<TBlob> blob = TBlob::MakeFetched(arena, false, TBytes(size, 'f'));
    const ByteView shown = blob->ContiguousBytes();
    blob->Data();
    // The address stays the same for 5000 bytes, held as a piece, and differs for 100, which have
    // to be copied out of the arena.
    EXPECT_EQ(blob->FirstPiece()->Content().data() == shown.data(), size == 5000) << size;
    EXPECT_EQ(ContentOf(*blob), std::string(size, 'f'));
  }
}

TEST(Blob, AnEmptyFirstPieceDoesNotHideTheContent) {
  // Null and empty must be judged by the whole chain, not by its first piece.
  auto blob = BlobOfPieces({"", "abc"});
  EXPECT_FALSE(blob->IsNull());
  EXPECT_FALSE(blob->IsEmpty());
}

TEST(Blob, WritingInsideTheContentMovesNothing) {
  auto blob = BlobOfPieces({"abc", "", "def", "gh"});
  // Runs from the first piece across the empty one into the third.
  blob->WriteAt(2, AsBytes("XYZ"));
  EXPECT_EQ(ContentOf(*blob), "abXYZfgh");
  // Replaces the final "h" and appends the other four bytes. The next write starts far past the
  // end and is appended without a gap.
  blob->WriteAt(7, AsBytes("12345"));
  blob->WriteAt(1000, AsBytes("!"));
  EXPECT_EQ(ContentOf(*blob), "abXYZfg12345!");
}

TEST(Blob, GrowsByPiecesWithoutMovingWhatItHolds) {
  auto blob = MakeRef<TBlob>();
  blob->WriteAt(0, TBytes(100000));
  // One large write is split: the first piece takes 65514 bytes and the second the other 34486.
  EXPECT_EQ(UsedOf(*blob), (std::vector{65514, 34486}));

  blob->Clear();
  blob->WriteAt(0, AsBytes("x"));
  const TBlobPieceHeader* const first = blob->FirstPiece();
  // Each write starts at the current end and adds one byte. The 4096 bytes end up in 13 pieces,
  // and the first keeps its address, so earlier content is not moved to make room.
  for (uint32_t size = 1; size < 4096; ++size) blob->WriteAt(size, AsBytes("x"));
  EXPECT_EQ(blob->FirstPiece(), first);
  EXPECT_EQ(UsedOf(*blob).size(), 13u);
}

TEST(Blob, DefragmentFillsAllPiecesButTheLast) {
  // A size of 0 asks for a single piece. A piece already at or above the size is kept rather than
  // split: with 3, "abcd" stays whole, "e" and "fg" join, and "hij" follows. Pieces without bytes
  // disappear.
  const struct {
    uint32_t piece_size;
    std::vector<int> used;
  } cases[] = {{0, {10}}, {99, {10}}, {4, {4, 4, 2}}, {3, {4, 3, 3}}, {1, {4, 1, 2, 3}}};
  for (const auto& c : cases) {
    auto blob = BlobOfPieces({"", "abcd", "e", "", "fg", "hij", ""});
    blob->Defragment(c.piece_size);
    EXPECT_EQ(UsedOf(*blob), c.used) << c.piece_size;
    EXPECT_EQ(ContentOf(*blob), "abcdefghij");
  }
}

TEST(Blob, ASinglePieceIsLentWithoutACopy) {
  auto blob = BlobOfPieces({"abc", "def"});
  const uint8_t* const stored = blob->FirstPiece()->Content().data();
  blob->Truncate(2);
  // The second piece stays in the chain with no bytes, and the first can still be lent directly.
  EXPECT_EQ(UsedOf(*blob), (std::vector{2, 0}));
  EXPECT_EQ(blob->ContiguousBytes().data(), stored);
  EXPECT_EQ(AsChars(blob->ContiguousBytes()), "ab");
}

TEST(Blob, PiecesAreResizedInPlaceAndOnlyByTheirOwner) {
  auto blob = BlobOfPieces({"abc", "def", "gh"});
  TQxBlobData& data = *blob->Data();
  // Cuts "def" to "de". Resizing to 0, as done below with the first piece, removes the piece and
  // returns null.
  TBlobPieceHeader* const middle = data.ResizePiece(data.FirstPiece()->NextPiece, 2);
  EXPECT_EQ(ContentOf(*blob), "abcdegh");
  EXPECT_EQ(data.ResizePiece(data.FirstPiece(), 0), nullptr);
  EXPECT_EQ(ContentOf(*blob), "degh");
  // The piece belongs to another data object, which must be noticed before any chain is changed.
  EXPECT_THROW(MakeRef<TQxBlobData>()->RemovePiece(middle), EAssertionFailed);
  EXPECT_THROW(TBlob::AllocPiece(0), EAssertionFailed);
  // One more than the largest 32-bit signed size.
  EXPECT_THROW(blob->SetSize(0x8000'0000), ERangeError);
}

TEST(Blob, RandomChangesAgreeWithAString) {
  // The fixed seed repeats the same sequence of changes on each run, so a reported step can be
  // reached again.
  std::mt19937 random(7);
  const auto below = [&](size_t limit) { return static_cast<uint32_t>(random() % limit); };
  auto blob = MakeRef<TBlob>();
  // Smaller than many of the writes, which reach 19 bytes, so that changes often cross pieces.
  blob->Data()->DefaultPieceSize = 7;
  std::string model;
  for (int step = 0; step < 4000; ++step) {
    const uint32_t position = below(model.size() + 3);
    // Positions go up to two past the end. A write there is expected to append, so the model
    // starts at its end instead.
    const size_t start = std::min<size_t>(position, model.size());
    std::string bytes(below(20), ' ');
    for (char& c : bytes) c = static_cast<char>('a' + below(26));
    switch (below(12)) {
      case 0:
        blob->SetSize(position);
        // Growing the string adds zero bytes, so SetSize must fill its new bytes with zeros too.
        model.resize(position);
        break;
      case 1:
        blob->Defragment(below(12));
        break;
      case 2:
      case 3:
        // The added 1 matters when `bytes` is empty, as a piece needs room for at least one byte.
        AppendPieceOf(*blob, AsBytes(bytes), 1 + below(4));
        model += bytes;
        break;
      default:
        blob->WriteAt(position, AsBytes(bytes));
        model.replace(start, bytes.size(), bytes);
    }
    const uint32_t from = below(model.size() + 3);
    TBytes read(below(30));
    read.resize(blob->ReadAt(from, read));
    // Shrinking a vector keeps its capacity, which still tells how much was asked for. A read that
    // stops too early therefore fails here.
    ASSERT_EQ(AsChars(read), model.substr(std::min<size_t>(from, model.size()), read.capacity())) << step;
    if (step % 10 == 0) {
      ASSERT_EQ(ContentOf(*blob), model) << step;
    }
  }
}

TEST(Blob, EveryChangeInCachedModeCanBeShownUndoneOrKept) {
  const struct {
    void (*change)(TBlob&);
    std::string_view changed;
  } cases[] = {
      {[](TBlob& blob) { blob.WriteAt(1, AsBytes("X")); }, "aXcd"},
      {[](TBlob& blob) { blob.WriteAnsiText("new"); }, "new"},
      {[](TBlob& blob) { blob.Truncate(1); }, "a"},
      {[](TBlob& blob) { blob.SetSize(3); }, "abc"},
      {[](TBlob& blob) { blob.Clear(); }, ""},
  };
  for (const auto& c : cases) {
    auto blob = BlobOfPieces({"ab", "cd"});
    blob->EnableCachedMode();
    c.change(*blob);
    // The second change must not replace the saved value with one already changed: the old version
    // has to remain "abcd".
    c.change(*blob);
    {
      const ScopedBlobVersion shown(*blob, BlobVersion::kOld);
      EXPECT_EQ(ContentOf(*blob), "abcd");
    }
    EXPECT_EQ(ContentOf(*blob), c.changed);
    blob->RestoreRollback();
    EXPECT_EQ(ContentOf(*blob), "abcd");
    c.change(*blob);
    blob->DropRollback();
    // With the rollback dropped there is nothing to go back to, so this leaves the changed value
    // in place.
    blob->RestoreRollback();
    EXPECT_EQ(ContentOf(*blob), c.changed);
  }
}

TEST(Blob, PiecesWithoutBytesTakeARollbackCopy) {
  // The chain has pieces but no bytes. Saving must cope with that, and what is restored later is
  // null.
  auto blob = BlobOfPieces({"", ""});
  EXPECT_EQ(FailureOf([&] { blob->SaveRollback(); }), u"Blob must be in cached mode");
  blob->EnableCachedMode();
  blob->WriteAt(0, AsBytes("x"));
  blob->RestoreRollback();
  EXPECT_TRUE(blob->IsNull());
}

TEST(Blob, DestroyedWhileShowingItsOldValueItReleasesEachValueOnce) {
  auto blob = BlobOfPieces({"old"});
  blob->EnableCachedMode();
  blob->WriteAnsiText("new");
  // These references keep both values alive past the blob. A count of 1 at the end is the test's
  // own: 2 would mean a missed release, and a double release would take away the test's share.
  const Ref<TQxBlobData> current = blob->Data();
  const Ref<TQxBlobData> old = blob->RollbackData();
  blob->SetShowOldValue(true);
  EXPECT_THROW(blob->ReplaceData(current), EAssertionFailed);
  blob = {};
  EXPECT_EQ(current->RefCount(), 1);
  EXPECT_EQ(old->RefCount(), 1);
}

TEST(Blob, TextIsKeptInTheFormOfTheBlob) {
  const ScopedCodePage code_page(1252);
  auto blob = MakeRef<TBlob>();
  blob->WriteWideText(u"5€");
  EXPECT_EQ(ContentOf(*blob), "5\x80");
  EXPECT_EQ(blob->ReadWideText(), u"5€");
  EXPECT_EQ(FailureOf([&] { blob->SetIsUnicode(true); }), u"Cannot change IsUnicode if Size > 0");

  blob->Clear();
  blob->SetIsUnicode(true);
  blob->WriteAnsiText("5\x80");
  // WriteAt takes raw bytes, so the wide blob now has five. The odd last byte reads as "!", while
  // the ANSI size counts just the two whole characters.
  blob->WriteAt(4, AsBytes("!"));
  EXPECT_EQ(blob->ReadWideText(), u"5€!");
  EXPECT_EQ(blob->GetAnsiSize(), 2u);
}

// The text is long enough for characters to lie across the runs in which a blob is converted, too.
TEST(Blob, CharactersAcrossPiecesConvertAsOne) {
  // In code page 936 the second byte of 丂 is 0x40, an ASCII value, so a single byte does not show
  // where a character starts. The UTF-8 pattern has characters of one to four bytes.
  const struct {
    CodePage code_page;
    std::u16string_view pattern;
  } cases[] = {{936, u"a中丂"}, {kUtf8CodePage, u"aé€😀"}};
  for (const auto& c : cases) {
    const ScopedCodePage code_page(c.code_page);
    std::u16string wide;
    while (wide.size() < 11000) wide += c.pattern;
    const std::string ansi = WideToAnsi(wide);
    for (const bool is_unicode : {false, true}) {
      const ByteView stored = is_unicode ? AsBytes(wide) : AsBytes(ansi);
      const ByteView expected = is_unicode ? AsBytes(ansi) : AsBytes(wide);
      auto blob = MakeRef<TBlob>(is_unicode);
      // An odd piece size makes two-byte units straddle pieces as well.
      blob->Data()->DefaultPieceSize = 7;
      blob->WriteAt(0, stored);
      EXPECT_EQ(is_unicode ? blob->GetAnsiSize() : blob->GetWideSize(), expected.size());

      // 101 is no multiple of the two-byte unit and forces many reads; the other count takes
      // everything at once.
      for (const size_t count : {size_t{101}, expected.size()}) {
        std::string read;
        TBytes buffer(count);
        // Positions count converted bytes, so each read continues where the text gathered so far
        // ends, until nothing is returned.
        while (const uint32_t got = blob->ReadConverted(static_cast<uint32_t>(read.size()), buffer)) {
          read += AsChars(buffer).substr(0, got);
        }
        EXPECT_TRUE(read == AsChars(expected)) << c.code_page << ' ' << is_unicode << ' ' << count;
      }
    }
  }
}

TEST(Blob, PositionsMapOnlyBetweenCharacters) {
  const ScopedCodePage code_page(kUtf8CodePage);
  auto wide = MakeRef<TBlob>(true);
  auto ansi = MakeRef<TBlob>(false);
  wide->WriteWideText(u"a€😀");
  ansi->WriteWideText(u"a€😀");
  // The characters take 1, 3 and 4 bytes in UTF-8 and 2, 2 and 4 in wide form, so byte 1 matches
  // byte 2, and 4 and 8 match themselves.
  for (const auto& [in_ansi, in_wide] : {std::pair(8u, 8u), {4, 4}, {0, 0}, {1, 2}}) {
    EXPECT_EQ(wide->AnsiToWidePosition(in_ansi), in_wide);
    EXPECT_EQ(ansi->WideToAnsiPosition(in_wide), in_ansi);
  }
  // 3 lies inside the euro sign in UTF-8 and inside a unit in wide form, 6 inside the emoji in
  // both, and 10 past the end.
  for (const uint32_t position : {3, 6, 10}) {
    EXPECT_EQ(FailureOf([&] { wide->AnsiToWidePosition(position); }), u"Invalid BLOB position");
    EXPECT_EQ(FailureOf([&] { ansi->WideToAnsiPosition(position); }), u"Invalid BLOB position");
  }
}

TEST(Blob, AChangeOfContentOrCodePageIsMeasuredAnew) {
  const ScopedCodePage code_page(kUtf8CodePage);
  // Wide sizes follow each change: four characters give 8, é in place of "ab" leaves three and 6,
  // and cutting to its two bytes leaves 2. In code page 1252 those same bytes are two characters,
  // hence 4. A size remembered from before would show up here.
  auto blob = BlobOfPieces({"abcd"});
  EXPECT_EQ(blob->GetWideSize(), 8u);
  blob->WriteAt(0, AsBytes("\xC3\xA9"));
  EXPECT_EQ(blob->GetWideSize(), 6u);
  blob->Truncate(2);
  EXPECT_EQ(blob->GetWideSize(), 2u);
  SetAnsiCodePage(1252);
  EXPECT_EQ(blob->GetWideSize(), 4u);
}

TEST(Blob, StreamsAreCopiedWhole) {
  std::stringstream stream("0123456789");
  // Filling must start at the beginning, wherever the stream stands.
  stream.seekg(4);
  auto blob = BlobOfPieces({"what was here before"});
  blob->Data()->DefaultPieceSize = 4;
  blob->FillFromStream(stream);
  EXPECT_EQ(ContentOf(*blob), "0123456789");
  blob->Truncate(6);
  blob->CopyToStream(stream);
  // The stream's former text is replaced, not written over: otherwise "6789" would remain.
  EXPECT_EQ(stream.str(), "012345");
}

}  // namespace
}  // namespace quillon
