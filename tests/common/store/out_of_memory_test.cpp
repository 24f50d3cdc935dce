// Fails each allocation of the store's operations in turn. The sanitizers judge what leaks or is freed twice.

#include <gtest/gtest.h>

#include <new>
#include <span>

#include "common/store/one_record.h"
#include "common/store/people_store.h"
#include "support/failing_allocation.h"

namespace quillon {
namespace {

// Whether `action` failed for want of the allocation after `allowed` others.
template <typename Action>
bool RunsOutOfMemory(int allowed, Action action) {
  const FailingAllocation failing(allowed);
  try {
    action();
  } catch (const std::bad_alloc&) {
    return true;
  }
  // Getting here means that no bad_alloc came through; if an allocation did fail, the action
  // swallowed it.
  EXPECT_FALSE(failing.HasFailed()) << "a failed allocation went unreported";
  return false;
}

struct Step {
  void (*run)(PeopleStore& store);
  bool row_by_row = false;  // a failure may leave some of the rows done
};

// Its name is too long for the blocks of the string heap, so that every copy allocates.
Person Somebody(int32_t id, int32_t age, std::u16string_view notes) {
  return {id, age, std::u16string(SmallStrLimit, u'x'), std::u16string(notes)};
}

// A step that failed has changed no row, and run again it leads to the same rows as if it had never failed.
void ExpectEveryStepToSurvive(std::span<const Step> steps) {
  // rows[n] holds the rows after n steps, so rows[0] stays empty and rows[failing] is what a
  // failed step must leave.
  std::vector<People> rows(1);
  PeopleStore reference;
  for (const Step& step : steps) {
    step.run(reference);
    rows.push_back(reference.Rows());
  }

  for (size_t failing = 0; failing < steps.size(); ++failing) {
    // The step fails at its first allocation, then at its second and so on, with a new store each
    // time, until it needs no more than are allowed.
    for (int allowed = 0;; ++allowed) {
      SCOPED_TRACE(testing::Message() << "step " << failing << ", allocation " << allowed);
      PeopleStore store;
      for (const Step& step : steps.first(failing)) step.run(store);
      if (!RunsOutOfMemory(allowed, [&] { steps[failing].run(store); })) break;

      const People left = store.Rows();
      // A step done row by row is exempt here, but the steps run below must still lead to the
      // expected rows.
      ASSERT_TRUE(steps[failing].row_by_row || left == rows[failing]) << testing::PrintToString(left);
      for (size_t next = failing; next < steps.size(); ++next) {
        // The first round repeats the failed step itself, now with no allocation made to fail.
        steps[next].run(store);
        ASSERT_EQ(store.Rows(), rows[next + 1]) << "after step " << next;
      }
    }
  }
}

TEST(StoreOutOfMemory, ChangesSortsAndFiltersLeaveTheRowsAsTheyWere) {
  // Steps name rows by their number among the visible ones. The sort gives 3, 2, 1 and the filter
  // hides 3, so the first Edit(1) meets row 2; its new notes put it behind row 1, which the second
  // Edit(1) then changes.
  const Step steps[] = {
      {[](auto& s) { s.Append(Somebody(1, 30, u"b")); }},
      {[](auto& s) {
        s.Append({2, 20, u"short", u"c"});
      }},
      {[](auto& s) { s.SetIndexFieldNames(u"Notes BIN DESC; [Full Name] BIN"); }},
      {[](auto& s) { s.Append(Somebody(3, 10, u"d")); }},
      {[](auto& s) {
        s.RecordFilterHook = [&s](uint8_t* record) { return s.Read(record).age != 10; };
        s.Filter(u"[Full Name] <> 'y' AND Id IN (1, 2, 3)");
      }},
      {[](auto& s) { s.Edit(1, Somebody(2, 20, u"a")); }},
      {[](auto& s) { s.Edit(1, Somebody(1, 10, u"hidden from now on")); }},
      {[](auto& s) { s.SetIndexFieldNames(u""); }},
      {[](auto& s) { s.Remove(1); }},
  };
  ExpectEveryStepToSurvive(steps);
}

TEST(StoreOutOfMemory, CachedChangesCanStillBeAppliedRestoredAndCancelled) {
  // Row 1, once edited, sorts behind 2 and 3, so Remove(3) deletes it. Cancelling brings back 1
  // and 2 in that order and drops 3, so the second edit meets row 2.
  const Step steps[] = {
      {[](auto& s) { s.Append(Somebody(1, 1, u"a")); }},
      {[](auto& s) { s.Append(Somebody(2, 2, u"b")); }},
      {[](auto& s) { s.SetIndexFieldNames(u"Notes BIN"); }},
      {[](auto& s) { s.StartCaching(); }},
      {[](auto& s) { s.Filter(u"Notes <> 'never hidden'"); }},
      {[](auto& s) { s.Edit(1, Somebody(1, 1, u"the first edit")); }},
      {[](auto& s) { s.Append(Somebody(3, 3, u"c")); }},
      {[](auto& s) { s.ApplyCachedUpdates(kAllUpdateKinds); }, true},
      {[](auto& s) { s.Remove(3); }},
      {[](auto& s) { s.SetVisibleStatuses(kAllStatuses); }},
      {[](auto& s) { s.RestoreCachedUpdates(); }, true},
      {[](auto& s) { s.CancelCachedUpdates(); }, true},
      {[](auto& s) { s.Edit(2, Somebody(2, 2, u"the second edit")); }},
      {[](auto& s) { s.Remove(1); }},
      {[](auto& s) { s.CommitCachedUpdates(); }, true},
  };
  ExpectEveryStepToSurvive(steps);
}

TEST(StoreOutOfMemory, AFieldKeepsItsValue) {
  const std::u16string text(SmallStrLimit + 1, u'x');
  const struct {
    TDataTypeCode type;
    Variant before, after;
  } cases[] = {
      {fdtExtString, u"old", text},
      {fdtExtWideString, u"old", text},
      {fdtExtVarBytes, TBytes{1}, TBytes(SmallStrLimit, 2)},
      {fdtMemo, u"old", text},
      {fdtWideMemo, Variant::Null(), text},
      {fdtBlob, TBytes{1}, Variant::Null()},
      {fdtVariant, u"old", text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    OneRecord data{{c.type}};
    data.Set(c.before);
    if (data.HasBlobFields()) data.Blob().DropRollback();
    // One record serves for all rounds, as a failed Set() must leave the former value whole.
    int allowed = 0;
    while (RunsOutOfMemory(allowed++, [&] { data.Set(c.after); })) ASSERT_TRUE(data.Get() == c.before);
    EXPECT_TRUE(data.Get() == c.after);
  }
}

TEST(StoreOutOfMemory, ABlobKeepsItsContentAndItsOldValue) {
  // Static, so that the lambdas can use it without a capture and still convert to plain function
  // pointers.
  static const std::string kText = "more than a few pieces";
  void (*const changes[])(TBlob&) = {
      [](TBlob& blob) { blob.WriteAt(3, AsBytes(kText)); },
      [](TBlob& blob) { blob.WriteAnsiText(kText); },
      [](TBlob& blob) { blob.SetSize(100); },
      [](TBlob& blob) { blob.Defragment(3); },
  };
  for (const auto change : changes) {
    for (int allowed = 0;; ++allowed) {
      const Ref<TBlob> blob = MakeRef<TBlob>();
      // Set before the first write, so that the content and the changes spread over several
      // pieces.
      blob->Data()->DefaultPieceSize = 2;
      blob->WriteAt(0, AsBytes(std::string_view("content")));
      // Cached mode begins after the first write, so "content" is the old value that
      // RestoreRollback() must bring back.
      blob->EnableCachedMode();
      if (!RunsOutOfMemory(allowed, [&] { change(*blob); })) break;
      EXPECT_EQ(blob->ReadText(), u"content");
      blob->RestoreRollback();
      EXPECT_EQ(blob->ReadText(), u"content");
    }
  }
}

TEST(StoreOutOfMemory, AFailedOpenLeavesTheStoreClosedAndReadyForAnother) {
  struct : TMemData {
    void DescribeFields() override {
      // The second field of the same name is the one that the filter below finds as `the same
      // name_1`.
      for (TDataTypeCode type : {fdtMemo, fdtVariant}) AddFieldTo(*this, {type}, u"the same name");
    }
    void DoOpen(bool) override {
      BuildFields();
      const TRecordBuffer record = AllocRecordBuffer();
      ResetRecordBuffer(record.get());
      AddRecordAtEnd(record.get());
      // The values are created in the stored row that the cursor is on after the append, not in
      // the buffer, which goes away when DoOpen() returns.
      CreateComplexFields(TBlockManager::ItemRecord(cursor_item_), Blobs::kInclude);
    }
  } store;
  // Both texts are set before Open(), so that filtering and sorting the new row also run under
  // failing allocations.
  store.SetFilterExpression(u"[the same name_1] IS NULL");
  store.SetIndexFieldNames(u"[the same name]");
  int allowed = 0;
  while (RunsOutOfMemory(allowed++, [&] { store.Open(); })) {
    ASSERT_FALSE(store.IsOpen());
    ASSERT_EQ(store.GetRecordCount(), 0);
  }
  EXPECT_EQ(store.GetRecordCount(), 1);
}

}  // namespace
}  // namespace quillon
