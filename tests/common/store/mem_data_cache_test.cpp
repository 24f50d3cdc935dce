/*
 * Follows changes held back in a cache until they are applied, committed, reverted or restored.
 * Each test starts with three fetched people, changes rows, and lets ApplyRecordHook answer for
 * each change offered, with the images in old_values and new_values. The tests then compare the
 * rows, the results kept per row and the changes still pending. Edit and Remove go by position in
 * the store, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include "common/store/people_store.h"
#include "support/failure.h"

namespace quillon {
namespace {

class MemDataCache : public testing::Test {
 protected:
  MemDataCache() {
    for (const Person& person : fetched) store.Append(person);
    // Caching starts after the rows are appended, so they count as fetched and not as pending
    // inserts.
    store.StartCaching();
  }

  // The hook gives these answers in turn, and notes the ids that it is offered.
  void Answer(std::vector<TStoreUpdateResult> answers) {
    offered.clear();
    store.ApplyRecordHook = [this, answers](TStoreUpdateKind, TStoreUpdateResult& result, bool) {
      // The number of ids noted so far picks the answer, so it must be read before the new id is
      // added. at() throws if more changes are offered than the test planned for.
      result = answers.at(offered.size());
      offered.push_back(store.Read(store.new_values.get()).id);
    };
  }

  TStoreUpdateResult ResultOf(int32_t number) {
    // This moves the current record, and positions count from 1 among the rows present, so the
    // number matches an id only while no earlier row is gone.
    store.SetRecordNo(number);
    return store.GetUpdateResult();
  }

  const People fetched{{1, 10, u"one", u"first"}, {2, 20, u"two", u"second"}, {3, 30, u"three", u"third"}};
  PeopleStore store;
  Ids offered;
};

TEST_F(MemDataCache, ChangesAreOfferedInTheOrderOfTheirFirstChangeWithBothImages) {
  // While changes are cached, the hooks for direct updates must stay silent.
  store.AppendHook = store.UpdateHook = [](uint8_t*) { FAIL(); };
  store.DeleteHook = [] { FAIL(); };
  const Person added{4, 40, u"four", u"fourth"};
  const Person changed{2, 22, u"deux", u"2nd"};
  store.Edit(2, {2, 21, u"zwei", u"second"});
  store.Append(added);
  store.Edit(1, {1, 11, u"eins", u"1st"});
  store.Edit(2, changed);
  store.Remove(1);
  store.Append({5});
  // Removes the person just appended, and an insert removed before it was applied leaves no change
  // to offer.
  store.RemoveRecord();

  using Offer = std::tuple<TStoreUpdateKind, Person, Person, bool>;
  std::vector<Offer> offers;
  store.ApplyRecordHook = [&](TStoreUpdateKind kind, TStoreUpdateResult& result, bool last) {
    offers.emplace_back(kind, store.Read(store.old_values.get()), store.Read(store.new_values.get()), last);
    EXPECT_TRUE(store.InCacheProcessing());
    result = uprApplied;
  };
  store.SetRecordNo(2);
  store.CommitCachedUpdates();
  // Row 2 comes first because it was changed first, with its fetched values as the old image and
  // the latest edit as the new one. The removed row shows its fetched values in both images; its
  // edit is gone. Only the final offer carries the last flag.
  EXPECT_EQ(offers, (std::vector<Offer>{{upkModify, fetched[1], changed, false},
                                        {upkInsert, added, added, false},
                                        {upkDelete, fetched[0], fetched[0], true}}));
  // The cursor is back on the second remaining row, id 3, although the commit visited others.
  EXPECT_EQ(store.Current(), fetched[2]);

  // After a commit there is nothing left to cancel, so the applied values stay.
  store.CancelCachedUpdates();
  EXPECT_EQ(store.Rows(), (People{changed, fetched[2], added}));
}

TEST_F(MemDataCache, OnlyTheKindsAskedForAreOffered) {
  store.Append({4});
  EXPECT_TRUE(store.HasPendingUpdates() && !store.HasUnappliedChanges());
  store.Remove(1);
  Answer({uprApplied});
  // The mask has one bit per update kind. If the removal were offered too, the single planned
  // answer would not suffice and at() would throw.
  store.ApplyCachedUpdates(1 << upkInsert);
  EXPECT_EQ(offered, Ids{4});
  EXPECT_TRUE(store.HasPendingUpdates() && store.HasUnappliedChanges());
}

TEST_F(MemDataCache, DeferredChangesShareTheNextAnswerAndAreRetriedTogether) {
  for (int32_t id : {1, 2, 3}) store.Edit(id, {id});
  // A retry for id 1 alone offers it again. Ids 1 and 2 are then deferred and wait for id 3, whose
  // retry sends all three round again; the final applied settles the whole group.
  Answer({uprRetry, uprDeferred, uprDeferred, uprRetry, uprDeferred, uprDeferred, uprApplied});
  store.ApplyCachedUpdates(kAllUpdateKinds);
  EXPECT_EQ(offered, (Ids{1, 1, 2, 3, 1, 2, 3}));
  EXPECT_FALSE(store.HasPendingUpdates());
}

TEST_F(MemDataCache, AnAppliedChangeDoesNotShareTheFailureOfTheGroupAroundIt) {
  for (int32_t id : {1, 2, 3}) store.Edit(id, {id});
  // The first apply uses three answers and leaves ids 1 and 3 pending. In the second, id 1 is
  // deferred and shares the failure of id 3, while id 2, applied earlier and lying between them,
  // keeps its result.
  Answer({uprSkip, uprApplied, uprSkip, uprDeferred, uprFail});
  store.ApplyCachedUpdates(kAllUpdateKinds);
  store.ApplyCachedUpdates(kAllUpdateKinds);
  EXPECT_EQ(ResultOf(1), uprFail);
  EXPECT_EQ(ResultOf(2), uprApplied);
}

TEST_F(MemDataCache, TheRowTakesTheValuesThatTheHookFillsInUnlessItSkipsOrThrows) {
  const Person edited{1, 11, u"eins", u"1st"};
  const Person filled{9, 12, u"filled in", u"by the hook"};
  store.SetIndexFieldNames(u"Id");
  store.Edit(1, edited);
  std::optional<TStoreUpdateResult> answer;
  store.ApplyRecordHook = [&](TStoreUpdateKind, TStoreUpdateResult& result, bool) {
    store.Write(filled, store.new_values.get());
    if (!answer) throw Exception(u"offline");
    result = *answer;
  };

  store.SetRecordNo(3);
  EXPECT_EQ(FailureOf([&] { store.CommitCachedUpdates(); }), u"offline");
  EXPECT_FALSE(store.InCacheProcessing());
  // When the hook throws, the store stays on the row of the offered change instead of going back
  // to row 3, and the values the hook filled in are dropped.
  EXPECT_EQ(store.Current(), edited);

  answer = uprSkip;
  store.CommitCachedUpdates();
  EXPECT_EQ(store.Current(), edited);
  EXPECT_EQ(store.Old(), fetched[0]);

  answer = uprApplied;
  store.CommitCachedUpdates();
  // The filled-in id 9 is written to the row, and the index on Id moves that row to the end.
  EXPECT_EQ(store.Rows(), (People{fetched[1], fetched[2], filled}));
}

TEST_F(MemDataCache, RestoringAfterAnApplyBringsBackTheFirstValuesWhateverHappenedSince) {
  for (int32_t id : {1, 2, 3}) store.Edit(id, {id, 0, u"applied", fetched[id - 1].notes});
  store.ApplyCachedUpdates(kAllUpdateKinds);
  store.Edit(2, {2, 0, u"applied", u"edited since"});
  store.Remove(3);

  // ApplyCachedUpdates, unlike a commit, keeps the first values, so the applied changes become
  // pending again. The later edit and removal do not replace those values, and the cancel returns
  // to the fetched rows.
  store.RestoreCachedUpdates();
  EXPECT_EQ(ResultOf(1), uprNone);
  store.CancelCachedUpdates();
  EXPECT_EQ(store.Rows(), fetched);
}

TEST_F(MemDataCache, WhoeverHoldsTheBlobOfARevertedRowSeesTheOldValue) {
  store.Edit(1, {1, 10, u"one", u"edited"});
  // The reference is taken while the edited text is in the row, so reading "first" afterwards
  // shows that the revert puts the old value into this same blob.
  const Ref<TBlob> blob(&store.GetBlobOfField(*store.LookupField(u"Notes"), store.CurrentRecord().get()));
  store.RevertCachedRecord();
  EXPECT_EQ(blob->ReadText(), u"first");
  store.Close();
  // Closing gives up the store's share, which leaves the test as the only holder.
  EXPECT_EQ(blob->RefCount(), 1);
}

TEST_F(MemDataCache, ARowThatIsRemovedOutrightTakesItsChangeAlong) {
  store.Edit(1, {1});
  store.Append({4});
  // With LocalUpdate set, changes skip the cache: the pending insert disappears with its row, and
  // the edit to id 5 is not recorded.
  store.LocalUpdate = true;
  store.RemoveRecord();
  store.Edit(2, {5});
  // With caching off as well, removing row 1 is final and takes its earlier cached edit with it.
  store.LocalUpdate = store.CachedUpdates = false;
  store.Remove(1);
  EXPECT_FALSE(store.HasPendingUpdates());
  EXPECT_EQ(store.RowIds(), (Ids{5, 3}));
}

TEST_F(MemDataCache, TheHookCannotTakeAwayTheChangeThatItIsOffered) {
  store.Append({4});
  store.ApplyRecordHook = [&](auto&&...) { store.RevertCachedRecord(); };
  // Reverting an insert would delete the very row being offered; the assertion stops that, and row
  // 4 is still there.
  EXPECT_THROW(store.CommitCachedUpdates(), EAssertionFailed);
  EXPECT_EQ(store.RowIds(), (Ids{1, 2, 3, 4}));

  store.ApplyRecordHook = [&](auto&&...) { store.Close(); };
  EXPECT_THROW(store.CommitCachedUpdates(), EAssertionFailed);
}

TEST_F(MemDataCache, TheCacheHooksHearOfEveryApplyAndRevert) {
  std::string heard;
  store.AfterApplyHook = [&] { heard += "after "; };
  store.CacheAppliedHook = [&] { heard += "applied "; };
  store.CacheCanceledHook = [&] { heard += "canceled "; };
  store.CacheChangedHook = [&] { heard += "changed "; };
  store.CancelCachedUpdates();
  store.Remove(1);
  // The first row is gone, so this takes the one that moved up; two removals are now pending.
  store.Remove(1);
  store.ApplyCachedUpdates(kAllUpdateKinds);
  store.CancelCachedUpdates();
  // The cancel without changes and the two removals are not heard. Applying reports "after" before
  // "applied", and the last cancel adds a "changed" for each of the two rows it brings back.
  EXPECT_EQ(heard, "after applied canceled changed changed ");
}

}  // namespace
}  // namespace quillon
