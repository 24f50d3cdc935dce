/*
 * Tests how TQxRecordSet fetches, keeps, numbers, filters and drops rows, by means of a subclass
 * that produces the numbers from 1 upwards instead of reading a database. Opening executes a
 * scripted command, and moving through the rows makes the base class ask FetchBlockRows for more
 * blocks of three. RowsRead plays the part of the server's cursor, so the tests can tell how far
 * fetching has gone. Options such as the window mode are set before Open.
 */
#include "common/access/qx_record_set.h"

#include <gtest/gtest.h>

#include "common/access/scripted_provider.h"
#include "support/failure.h"

namespace quillon {
namespace {

// The numbers from 1 to `Rows`, in blocks of three, each with a memo that leaks unless its row is released.
class Numbers : public TQxRecordSet {
 public:
  explicit Numbers(int rows) : TQxRecordSet(std::make_unique<ScriptedCommand>()), Rows(rows) {
    SetPropValue(pidFetchRows, 3);
  }

  // Move, and return the row's number, or 0 beyond the ends.
  int Next() { return Read(&Numbers::ReadNextRecord); }
  int Prior() { return Read(&Numbers::ReadPriorRecord); }

  // Walks the linked list of blocks, which shows whether old blocks were kept or let go.
  int BlockCount() const {
    int count = 0;
    for (auto* block = blocks_.BlockList(); block; block = block->NextBlock) ++count;
    return count;
  }

  int Rows;
  // The number of the row that the cursor passed last. It goes back when a block is fetched
  // backwards.
  int RowsRead = 0;
  // The row whose fetch throws. Rows count from 1, so -1 never matches.
  int FailingRow = -1;
  bool Scrolls = false;

 private:
  // Each move gets a fresh record buffer. Beyond either end no row was delivered, so the position
  // is tested before the field is read.
  int Read(void (TQxRecordSet::*move)(uint8_t*)) {
    const auto record = AllocRecordBuffer();
    (this->*move)(record.get());
    return IsBof() || IsEof() ? 0 : ReadFieldAsVariant(Fields().DescAt(0), record.get()).ToInt32();
  }

  bool UsesFetchWindow() const override { return Scrolls; }
  // After the first block RowsRead is 3 and nothing lies before it, so going backwards needs a
  // value above 3.
  bool CanFetchBlock(bool backwards) const override { return !backwards || RowsRead > 3; }

  void ExecuteCommand(int32_t iterations, int32_t offset) override {
    // Puts the cursor back before the first row; without this, a reopened set would go on from
    // where the last reading stopped.
    RowsRead = 0;
    TQxRecordSet::ExecuteCommand(iterations, offset);
  }

  void DescribeFields() override {
    AddField(u"id", fdtInt32, u"t").AutoIncrement = true;
    AddField(u"note", fdtMemo, u"t");
    AddField(u"other", fdtInt32, u"u");
  }

  TFieldDesc& AddField(std::u16string_view name, TDataTypeCode type, std::u16string_view table) {
    // The cast relies on NewFieldDesc making a TQxFieldDesc for this class.
    auto& field = static_cast<TQxFieldDesc&>(*Fields().emplace_back(NewFieldDesc()));
    field.FieldName = name;
    field.SetDataType(type);
    field.ValueSize = FieldBufferSize(type, 0);
    // Taken after the field was added, so positions count from 1: id is 1, note is 2 and other is
    // 3.
    field.Position = static_cast<int16_t>(Fields().size());
    // The fields id and note share the table t, which must be listed only once.
    if (!tables_info_.FindByName(table)) tables_info_.Add().SetTableName(table);
    field.TableInfo = tables_info_.FindByName(table);
    return field;
  }

  // Does not announce its last row, so that the end is found by a fetch that reads nothing.
  int FetchBlockRows(TStoreBlockHeader* block, bool backwards) override {
    // The cursor stands behind the block in the window, so it must go back over that block and the
    // one before. With 9 rows read and blocks of 3, it goes to 3 and then delivers 4, 5 and 6.
    // This counts on the current block being full.
    if (backwards) RowsRead -= 2 * block->ItemCount;
    int count = 0;
    for (; count < block->ItemCount && RowsRead < Rows; ++count) {
      uint8_t* record = FetchedRecord(block, count);
      ResetRecordBuffer(record);
      // The memo is created before the row can fail, so a failing fetch leaves blocks whose memos
      // must be released by the base class.
      CreateComplexFields(record, Blobs::kInclude);
      if (++RowsRead == FailingRow) throw Exception(u"read failed");
      WriteFieldAsVariant(Fields().DescAt(0), record, RowsRead);
    }
    // A short block marks the end. Seven rows come as 3, 3 and 1, while three rows need a second
    // fetch that gives 0.
    if (count < block->ItemCount) GetCommand().SetCursorState(cusFetched);
    return count;
  }
};

TEST(RecordSet, GivesEveryRowOnceWithItsNumberInEachFetchMode) {
  for (const int mode : {pidFetchAll, pidUnidirectional, pidLongStrings /* neither */}) {
    // An empty result, less than a block, exactly one block, a partly filled last block, and full
    // blocks only.
    for (const int rows : {0, 2, 3, 7, 9}) {
      SCOPED_TRACE(testing::Message() << "property " << mode << ", rows " << rows);
      Numbers set(rows);
      set.SetPropValue(mode, true);
      set.Open();
      // Fetching everything reads to the end while opening; the other modes read just the first
      // block.
      EXPECT_EQ(set.RowsRead, mode == pidFetchAll ? rows : std::min(rows, 3));
      for (int row = 1; row <= rows; ++row) {
        ASSERT_EQ(set.Next(), row);
        EXPECT_EQ(set.GetRecordNo(), row);
        EXPECT_TRUE(mode != pidUnidirectional || set.BlockCount() == 1);
      }
      EXPECT_EQ(set.Next(), 0);
      // A second move at the end must stay there, and neither fail nor start over.
      EXPECT_EQ(set.Next(), 0);

      set.Reopen();
      EXPECT_EQ(set.Next(), rows > 0 ? 1 : 0);
    }
  }
}

TEST(RecordSet, ComesBackFromTheEndAfterAJumpToARowNotYetFetched) {
  Numbers set(6);
  set.Open();
  // Row 6 lies in the second block, so the jump has to fetch it. That block is full, so the
  // following move finds the end only through an empty fetch, which must not lose the last row.
  set.SetRecordNo(6);
  EXPECT_EQ(set.Next(), 0);
  EXPECT_EQ(set.Prior(), 6);
}

TEST(RecordSet, AFailedFetchDropsOnlyItsOwnBlock) {
  for (const bool window : {false, true}) {
    Numbers set(9);
    set.FailingRow = 5;
    // With the window on, the one block has already been given up for the new rows when row 5
    // fails, so none is left. Otherwise the block with rows 1 to 3 stays.
    set.SetPropValue(pidUnidirectional, window);
    set.Open();
    for (int row = 1; row <= 3; ++row) set.Next();
    EXPECT_EQ(FailureOf([&] { set.Next(); }), u"read failed");
    EXPECT_TRUE(set.IsEof());
    EXPECT_EQ(set.BlockCount(), window ? 0 : 1);
  }
}

TEST(RecordSet, AFailedReopenLeavesNoPartOfTheResultToBeRead) {
  Numbers set(9);
  set.SetPropValue(pidFetchAll, true);
  set.Prepare();
  set.Open();
  set.FailingRow = 5;
  // Rows 1 to 4 were already written when row 5 throws, yet none of them may remain visible.
  EXPECT_EQ(FailureOf([&] { set.Reopen(); }), u"read failed");
  EXPECT_FALSE(set.IsOpen());
  EXPECT_EQ(set.GetRecordCount(), 0);

  set.FailingRow = -1;
  set.Reopen();
  EXPECT_EQ(set.GetRecordCount(), 9);
}

TEST(RecordSet, StopsFetchingWhenCancelled) {
  Numbers cancelled(9);
  cancelled.Open();
  cancelled.CancelFetch();
  // The three rows fetched by Open are still delivered; it is the fetch for the fourth that
  // reports the cancellation.
  for (int row = 1; row <= 3; ++row) cancelled.Next();
  EXPECT_EQ(FailureOf([&] { cancelled.Next(); }), u"Query opening was canceled during data fetching");
  EXPECT_EQ(cancelled.Next(), 0) << "the rows must not start over";

  Numbers limited(9);
  // The hook ends fetching quietly after the second block, where CancelFetch raises an error. The
  // six rows already read stay usable.
  limited.OnFetchCancel = [&] { return limited.RowsRead >= 6; };
  limited.SetPropValue(pidFetchAll, true);
  limited.Open();
  EXPECT_EQ(limited.GetRecordCount(), 6);
  EXPECT_TRUE(limited.IsFetchFinished());
}

TEST(RecordSet, FiltersAndSortsOverRowsNotYetFetched) {
  for (const bool window : {false, true}) {
    Numbers set(9);
    set.SetPropValue(pidUnidirectional, window);
    // Rows 4 to 6 all fail the filter, so one move has to pass over a whole block to get from 1 to
    // 8.
    set.SetFilterExpression(u"id = 1 OR id > 7");
    set.Open();
    set.Refilter();
    int number = 0;
    for (const int row : {1, 8, 9}) {
      EXPECT_EQ(set.Next(), row);
      // Record numbers count the matching rows: 1, 8 and 9 are numbered 1, 2 and 3.
      EXPECT_EQ(set.GetRecordNo(), ++number);
    }
    EXPECT_EQ(set.GetRecordCount(), 3);
  }

  Numbers sorted(8);
  sorted.Open();
  // Only rows 1 to 3 are fetched at this point. Row 8 can come first only if the remaining rows
  // are fetched before sorting.
  sorted.SetPropValue(pidIndexFieldNames, u"id DESC");
  sorted.MoveToStart();
  EXPECT_EQ(sorted.Next(), 8);
}

TEST(RecordSet, AWindowRefusesToBeSortedAndKeepsItsRows) {
  Numbers set(7);
  set.SetPropValue(pidUnidirectional, true);
  set.Open();
  EXPECT_EQ(FailureOf([&] { set.SetPropValue(pidIndexFieldNames, u"id DESC"); }),
            u"A record set that keeps only one block of rows cannot be sorted");
  // The refused sort must leave both the position and the fetching as they were.
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(set.Next(), row);
}

TEST(RecordSet, AScrollingWindowFetchesBackwardsToo) {
  Numbers set(9);
  set.Scrolls = true;
  set.Open();
  // Row 7 brings in the block of 7 to 9, so the first step back already needs a backward fetch.
  // Another follows between rows 4 and 3.
  for (int row = 1; row <= 7; ++row) set.Next();
  for (int row = 6; row >= 1; --row) {
    EXPECT_EQ(set.Prior(), row);
    EXPECT_EQ(set.GetRecordNo(), row);
    EXPECT_EQ(set.BlockCount(), 1);
  }
  EXPECT_EQ(set.Prior(), 0);
}

TEST(RecordSet, RemovingFromAWindowKeepsTheNumbersRunning) {
  for (const bool scrolls : {false, true}) {
    Numbers set(7);
    set.Scrolls = scrolls;
    set.SetPropValue(pidUnidirectional, !scrolls);
    set.Open();
    for (int row = 1; row <= 3; ++row) set.Next();
    // Removing row 3 makes row 4 current under the number 3, and the same happens with rows 4 and
    // 5. Row 6 then has number 3, so the next move gives row 7 the number 4, although blocks were
    // exchanged in between.
    for (int removed = 3; removed <= 5; ++removed) {
      set.RemoveRecord();
      EXPECT_EQ(set.GetRecordNo(), 3);
    }
    EXPECT_EQ(set.Next(), 7);
    EXPECT_EQ(set.GetRecordNo(), 4);
  }
}

TEST(RecordSet, ABookmarkDoesNotLeadToTheRowThatTookItsPlaceInTheWindow) {
  Numbers set(7);
  set.SetPropValue(pidUnidirectional, true);
  set.Open();
  set.Next();
  // Marks row 1. By row 5 the window holds rows 4 to 6, so the bookmark has no row to go to and
  // the position stays at 5.
  const TStoreBookmark first = set.SaveBookmark();
  for (int row = 2; row <= 5; ++row) set.Next();
  set.GotoBookmark(&first);
  EXPECT_EQ(set.GetRecordNo(), 5);
}

TEST(RecordSet, FindsTheFieldsOfTheUpdatingTable) {
  Numbers set(1);
  set.Open();
  TFieldDesc* const id = set.LookupField(u"id");
  TFieldDesc* const note = set.LookupField(u"note");
  TFieldDesc* const other = set.LookupField(u"other");

  // With an empty name the first table, t, is the one that is updated.
  set.SetPropValue(pidUpdatingTable, u"");
  // The hook's list contains an unknown name, which is skipped, and a quoted one in another case,
  // which still finds id.
  set.OnGetKeyFields = [](std::u16string_view) { return u"nosuch; \"ID\""; };
  EXPECT_EQ(set.IdentityField(), id);
  EXPECT_EQ(set.GetKeyFields(), std::vector{id});
  EXPECT_EQ(set.GetUpdatableFields(/*any_table=*/false), std::vector{note});
  EXPECT_EQ(set.GetUpdatableFields(/*any_table=*/true), (std::vector{note, other}));

  // The table is found regardless of case. Its only field is other, so the auto-increment field of
  // t no longer counts as the identity.
  set.SetPropValue(pidUpdatingTable, u"U");
  EXPECT_EQ(set.IdentityField(), nullptr);
  EXPECT_EQ(set.GetUpdatableFields(/*any_table=*/false), std::vector{other});
  EXPECT_EQ(FailureOf([&] { set.SetPropValue(pidUpdatingTable, u"v w"); }),
            u"Wrong UpdatingTable value - table \"v w\" is unknown");
}

}  // namespace
}  // namespace quillon
