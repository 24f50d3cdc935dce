/*
 * Exercises the in-memory store through PeopleStore: moving the cursor, changing rows, filters,
 * hooks, calculated fields, opening and bookmarks. Record numbers count the visible rows from 1,
 * so they shift as rows come, go or are hidden, while the ids tell which row is meant. Bookmarks
 * lead back to their row while it is there and otherwise to its former number. FetchingStore adds
 * rows on demand, and the last test fills stores on several threads.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <thread>

#include "common/store/people_store.h"
#include "support/failure.h"

namespace quillon {
namespace {

Ids OneTo(int count) {
  Ids ids(count);
  std::iota(ids.begin(), ids.end(), 1);
  return ids;
}

// Has the rows 1 to 3, and fetches the next two at a time, up to 7.
class FetchingStore : public PeopleStore {
 public:
  FetchingStore() : PeopleStore({1, 2, 3}) {}

 protected:
  // Adds 4 and 5, then 6 and 7, then reports that there is no more. The cursor is put back after
  // the appends, so that a fetch does not move it.
  bool FetchRows(bool) override {
    if (last_id_ == 7) return false;
    TStoreItemHeader* const cursor = cursor_item_;
    Append({++last_id_});
    Append({++last_id_});
    cursor_item_ = cursor;
    return true;
  }

 private:
  int32_t last_id_ = 3;
};

TEST(MemData, AnEmptyStoreIsAtBothEnds) {
  PeopleStore emptied({1});
  emptied.RemoveRecord();
  PeopleStore fresh;
  for (PeopleStore* store : {&emptied, &fresh}) {
    store->SetRecordNo(1);
    store->ReadNextRecord(nullptr);
    EXPECT_TRUE(store->IsBof() && store->IsEof());
    EXPECT_EQ(store->GetRecordNo(), 0);
    EXPECT_EQ(store->GetRecordCount(), 0);
    EXPECT_EQ(FailureOf<EAssertionFailed>([&] { store->ChangeRecord(nullptr); }), u"Assertion failure");
    EXPECT_EQ(FailureOf<EAssertionFailed>([&] { store->RemoveRecord(); }), u"Assertion failure");
  }
}

TEST(MemData, TheCursorComesBackFromPastTheOnlyRow) {
  PeopleStore store({1});
  store.ReadNextRecord(nullptr);
  EXPECT_TRUE(store.IsEof() && !store.IsBof());
  store.ReadPriorRecord(nullptr);
  EXPECT_EQ(store.GetRecordNo(), 1);
}

TEST(MemData, ARowGoesInAtTheCursorAndItsNeighbourTakesOverFromIt) {
  PeopleStore store({1, 2});
  store.MoveToStart();
  store.Insert({3});
  EXPECT_EQ(store.GetRecordNo(), 1);
  store.MoveToEnd();
  store.Refilter();  // leaves the cursor on no row, and at neither end
  // With the cursor on no row, the new row goes last: 3, 1, 2, 4.
  store.Insert({4});
  EXPECT_EQ(store.RowIds(), (Ids{3, 1, 2, 4}));

  // Removing row 1 leaves the cursor on its successor; row 3 is then the last, so its predecessor
  // takes over.
  store.Remove(1);
  EXPECT_EQ(store.Current().id, 1);
  store.Remove(3);
  EXPECT_EQ(store.Current().id, 2);
}

TEST(MemData, MoreRowsAreFetchedForANumberOrASuccessorThatIsNotThereYet) {
  FetchingStore store;
  // Row 3 is the last one there, so its successor 4 has to be fetched. The rows are then 1, 2, 4,
  // 5, and asking for number 5 fetches 6 and 7.
  store.Remove(3);
  EXPECT_EQ(store.Current().id, 4);
  store.SetRecordNo(5);
  EXPECT_EQ(store.Current().id, 6);
  // Six rows are there and no more to come, so 7, like 0 and -1, leaves the cursor in place.
  for (int32_t number : {7, 0, -1}) store.SetRecordNo(number);
  EXPECT_EQ(store.Current().id, 6);
}

TEST(MemData, AHookOrFilterThatThrowsLeavesTheRowsAsTheyWere) {
  const auto refuse = [](auto...) -> bool { throw Exception(u"refused"); };
  const People rows{{1, 1, u"one", u"first"}};
  using Hook = TData::TFilterHook TData::*;
  // The null member pointer stands for the round in which the change hooks throw; in the other two
  // a filter does, for any row whose id is not 1.
  for (Hook filter : {Hook{}, &TData::RecordFilterHook, &TData::DetailFilterHook}) {
    PeopleStore store;
    store.Append(rows[0]);
    if (filter) {
      store.*filter = [&](uint8_t* record) { return store.Read(record).id == 1 || refuse(); };
    } else {
      store.AppendHook = store.UpdateHook = refuse;
    }
    store.DeleteHook = refuse;
    EXPECT_EQ(FailureOf([&] { store.Append({2, 2, u"two", u"second"}); }), u"refused");
    EXPECT_EQ(FailureOf([&] { store.Edit(1, {2, 2, u"two", u"second"}); }), u"refused");
    EXPECT_EQ(FailureOf([&] { store.Remove(1); }), u"refused");
    EXPECT_EQ(store.Rows(), rows);
  }
}

TEST(MemData, AnEditOfARowThatWasHiddenMeanwhileDoesNotReplaceTheNextRow) {
  PeopleStore store({1, 2});
  store.SetRecordNo(1);
  const TRecordBuffer record = store.CurrentRecord();
  store.StartRecordEdit(record.get());
  store.Filter(u"Id > 1");
  ASSERT_EQ(FailureOf<EAssertionFailed>([&] { store.PostRecordEdit(record.get()); }), u"Assertion failure");
  store.CancelRecordEdit(record.get());
  store.Filter(u"");
  EXPECT_EQ(store.RowIds(), (Ids{1, 2}));
}

TEST(MemData, RowsFitTheirNewLayoutAlsoWhenTheFieldsHookThrows) {
  PeopleStore store;
  store.AddField(u"Wide", fdtFMTBCD);
  store.FieldsChangedHook = [] { throw Exception(u"refused"); };
  EXPECT_EQ(FailureOf([&] { store.BuildFields(); }), u"refused");
  // The append below must work with the new record size although the hook broke off BuildFields().
  store.Append({1});
  EXPECT_EQ(store.Rows(), (People{{1}}));
}

TEST(MemData, EveryFilterMustAcceptARow) {
  PeopleStore store(OneTo(5));
  const auto all_but = [&](int32_t id) {
    return [&store, id](uint8_t* record) { return store.Read(record).id != id; };
  };
  store.RecordFilterHook = all_but(1);
  store.DetailFilterHook = all_but(2);
  store.RangeFilterHook = all_but(3);
  store.Filter(u"Id <> 4");
  EXPECT_EQ(store.RowIds(), Ids{5});

  store.SetFilterExpression(u"Id > 5");
  EXPECT_TRUE(store.Refilter());
  EXPECT_EQ(store.RowIds(), Ids{});
}

TEST(MemData, ARowThatAChangeHidesLeavesNoGap) {
  PeopleStore store(OneTo(4));
  store.RecordFilterHook = [&](uint8_t* record) { return store.Read(record).age < 10; };
  store.Edit(2, {2, 20});
  // The edited row is gone from view, so the cursor has no number, though Current() gives the
  // successor, row 3.
  EXPECT_EQ(store.GetRecordNo(), 0);
  EXPECT_EQ(store.Current().id, 3);

  const TRecordBuffer record = store.CurrentRecord();
  store.WriteFieldAsVariant(*store.LookupField(u"Age"), record.get(), 30);
  store.WriteRecord(record.get());
  EXPECT_EQ(store.RowIds(), (Ids{1, 4}));
}

TEST(MemData, FiltersAndSortsSeeCalculatedFields) {
  PeopleStore store;
  TFieldDesc& rest = store.AddField(u"Rest", fdtInt32);
  rest.Kind = fknCalculated;
  store.BuildFields();
  store.CalcBufferHook = [&](uint8_t* target, const uint8_t* source) {
    // The record is copied first, since Read(target) takes the id from it.
    std::copy_n(source, store.RecordSize(), target);
    store.WriteFieldAsVariant(rest, target, store.Read(target).id % 10);
  };
  for (int32_t id : {19, 25, 31, 47}) store.Append({id});
  // The rests are 9, 5, 1 and 7: sorted, the ids run 31, 25, 47, 19, and the filter then takes out
  // 25.
  store.SetIndexFieldNames(u"Rest");
  store.Filter(u"Rest <> 5");
  EXPECT_EQ(store.RowIds(), (Ids{31, 47, 19}));
}

TEST(MemData, OpeningFiltersTheNewRowsAndReopeningSortsThemToo) {
  struct RefillingStore : PeopleStore {
    void DoOpen(bool) override {
      for (int32_t id : {2, 4, 1, 3}) Append({id});
    }
  } store;
  store.Close();
  store.SetFilterExpression(u"Id <> 4");
  store.Open();
  EXPECT_EQ(store.RowIds(), (Ids{2, 1, 3}));
  store.SetIndexFieldNames(u"Id DESC");
  store.Reopen();
  EXPECT_EQ(store.RowIds(), (Ids{3, 2, 1}));
}

TEST(MemDataBookmarks, FollowTheirRowWhileItLives) {
  PeopleStore store({3, 1, 2});
  store.SetRecordNo(1);
  const TStoreBookmark three = store.SaveBookmark();
  store.SetRecordNo(3);
  const TStoreBookmark two = store.SaveBookmark();
  EXPECT_EQ(store.CompareBookmarkPositions(&three, &two), -1);

  store.SetIndexFieldNames(u"Id");
  store.Remove(1);
  // The rows now read 2, 3, so the two bookmarks have changed sides: row 3 had number 1 before the
  // sort and has number 2 now.
  EXPECT_EQ(store.CompareBookmarkPositions(&three, &two), 1);
  EXPECT_TRUE(store.IsBookmarkValid(&two));
  store.GotoBookmark(&three);
  EXPECT_EQ(store.Current().id, 3);

  store.Filter(u"Id = 3");
  EXPECT_TRUE(store.IsBookmarkValid(&three));
  EXPECT_FALSE(store.IsBookmarkValid(&two));
  EXPECT_FALSE(store.IsBookmarkValid(nullptr));
}

TEST(MemDataBookmarks, FallBackToTheNumberOnceTheRowOrItsWholeBlockIsGone) {
  for (int removed : {1, 25}) {
    PeopleStore store(OneTo(60));
    store.SetRecordNo(26);
    const TStoreBookmark gone = store.SaveBookmark();
    for (int i = 0; i < removed; ++i) store.Remove(26);
    store.SetRecordNo(1);
    const TStoreBookmark first = store.SaveBookmark();

    EXPECT_TRUE(store.IsBookmarkValid(&gone));
    EXPECT_EQ(store.CompareBookmarkPositions(&gone, &first), 1);
    store.GotoBookmark(&gone);
    // Ids 26 to 50 are gone after 25 removals, so number 26 holds id 51; after one removal it
    // holds 27.
    EXPECT_EQ(store.Current().id, 26 + removed);
  }
}

TEST(MemDataBookmarks, NeverLeadToTheOldImageThatTookTheirRowsPlace) {
  PeopleStore store(OneTo(3));
  store.SetRecordNo(2);
  const TStoreBookmark gone = store.SaveBookmark();
  store.RemoveRecord();
  store.StartCaching();
  // While caching, an edit keeps the old image of row 1, which may take the place that row 2 gave
  // up. The bookmark must go by its number 2, now held by id 3.
  store.Edit(1, {10});
  store.GotoBookmark(&gone);
  EXPECT_EQ(store.Current().id, 3);
}

TEST(MemDataBookmarks, OfAnotherFillingGoByNumber) {
  PeopleStore store(OneTo(3));
  const TStoreBookmark third = store.SaveBookmark();
  store.Reopen();
  EXPECT_FALSE(store.IsBookmarkValid(&third));
  // New rows go in at the front and end up as 4, 5, 6, 7, so the old number 3 leads to 6.
  for (int32_t id : {7, 6, 5, 4}) {
    store.MoveToStart();
    store.Insert({id});
  }
  store.GotoBookmark(&third);
  EXPECT_EQ(store.Current().id, 6);
}

TEST(MemDataThreads, NoTwoFillingsShareAnIteration) {
  std::vector<uint32_t> iterations[4];
  std::vector<std::thread> threads;
  for (auto& seen : iterations) {
    // Each thread writes to its own vector, which is read after the join; the four times 500
    // numbers must all differ.
    threads.emplace_back([&seen] {
      TMemData store;
      for (int i = 0; i < 500; ++i) {
        store.Reopen();
        seen.push_back(store.SaveBookmark().Iteration);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::set<uint32_t> distinct;
  for (const auto& seen : iterations) distinct.insert(seen.begin(), seen.end());
  EXPECT_EQ(distinct.size(), 2000u);
}

}  // namespace
}  // namespace quillon
