// Applies the same random operations to a store and to a plain vector, and compares the two after each.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "common/store/people_store.h"

namespace quillon {
namespace {

// The id breaks every tie, so that there is one right order.
const struct Order {
  // The text goes to the store and `less` to the model, so the two must mean the same order. A
  // descending column is compared with a and b swapped: for Age DESC, ages 5 and 3 give 3 < 5, and
  // the 5 comes first.
  std::u16string_view text;
  bool (*less)(const Person& a, const Person& b);
} kOrders[] = {
    {u"Age; Id", [](const Person& a, const Person& b) { return std::tie(a.age, a.id) < std::tie(b.age, b.id); }},
    {u"Age DESC; Id", [](const Person& a, const Person& b) { return std::tie(b.age, a.id) < std::tie(a.age, b.id); }},
    {u"[Full Name] BIN; Id DESC",
     [](const Person& a, const Person& b) { return std::tie(a.name, b.id) < std::tie(b.name, a.id); }},
};

const struct Condition {
  std::u16string_view text;
  bool (*accepts)(const Person& person);
} kConditions[] = {
    {u"", [](const Person&) { return true; }},
    {u"Age > 2", [](const Person& person) { return person.age > 2; }},
    {u"Age IS NULL OR Age < 7", [](const Person& person) { return person.age < 7; }},
};

// The test parameter seeds the random numbers, so that a seed repeats its run. An operation runs
// on the store and repeats its effect on `rows`, which holds hidden and deleted rows as well, in
// the order of the store. Which of them show is worked out anew when asked for.
class MemDataModel : public testing::TestWithParam<uint32_t> {
 protected:
  struct Row {
    Person now;
    // Means something only while the status is iusModified; it is not read for the other statuses.
    Person old;
    TStoreItemStatus status = iusUnchanged;
    int fetch_position = 0;  // 0 for a row that came after the first sort
  };
  using RowIterator = std::vector<Row>::iterator;

  uint32_t Below(size_t limit) { return static_cast<uint32_t>(random() % limit); }

  Person RandomPerson(int32_t id) {
    const auto letter = [&] { return static_cast<char16_t>(u'a' + Below(26)); };
    Person person{id};
    if (Below(8) != 0) person.age = Below(10);
    person.name.assign(Below(6) == 0 ? SmallStrLimit : 1 + Below(20), u'.').front() = letter();
    // One to four characters. A quarter of the notes are the single letter that the record filter
    // of Filter() turns away.
    person.notes.assign(Below(4), u'n').push_back(letter());
    return person;
  }

  bool IsVisible(const Row& row) const {
    // Statuses count only while updates are cached. A status is tested by the bit of its number,
    // so status 2 shows if `statuses` contains 4.
    return (!store.CachedUpdates || (statuses & (1 << row.status))) && condition->accepts(row.now) &&
           (!store.RecordFilterHook || row.now.notes.size() != 1);
  }

  std::vector<RowIterator> VisibleRows() {
    std::vector<RowIterator> visible;
    for (auto row = rows.begin(); row != rows.end(); ++row) {
      if (IsVisible(*row)) visible.push_back(row);
    }
    return visible;
  }

  // Puts the cursor of the store on a random row.
  RowIterator PickRow() {
    const std::vector<RowIterator> visible = VisibleRows();
    if (visible.empty()) {
      // With no row to pick, the cursor goes to the end, where rows.end() is too, so that an
      // Insert that follows appends on both sides.
      store.MoveToEnd();
      return rows.end();
    }
    const uint32_t index = Below(visible.size());
    store.SetRecordNo(index + 1);
    EXPECT_EQ(store.Current(), visible[index]->now);
    EXPECT_EQ(store.GetUpdateStatus(), visible[index]->status);
    EXPECT_EQ(store.Old(), visible[index]->status == iusModified ? visible[index]->old : visible[index]->now);
    return visible[index];
  }

  void Insert() {
    RowIterator place = PickRow();
    if (const uint32_t end = Below(6); end < 2) {
      end == 0 ? store.MoveToStart() : store.MoveToEnd();
      place = end == 0 ? rows.begin() : rows.end();
    }
    const Person person = RandomPerson(++last_id);
    store.Insert(person);
    rows.insert(place, {person, {}, store.CachedUpdates ? iusInserted : iusUnchanged});
  }

  void Edit() {
    const RowIterator row = PickRow();
    if (row == rows.end()) return;
    Person person = RandomPerson(row->now.id);
    if (Below(2) == 0) person.notes = row->now.notes;
    store.Edit(store.GetRecordNo(), person);
    // The old values are taken at the first edit alone: ages 1, 2, 3 in turn leave 1 as the old
    // one. An inserted row stays inserted, and a deleted row that is on show becomes a modified
    // one.
    if (store.CachedUpdates && row->status != iusInserted && row->status != iusModified) {
      row->old = row->now;
      row->status = iusModified;
    }
    row->now = person;
  }

  void Remove() {
    const RowIterator row = PickRow();
    if (row == rows.end()) return;
    store.RemoveRecord();
    if (!store.CachedUpdates || row->status == iusInserted) {
      rows.erase(row);
    } else {
      // A deleted row goes back to the values before its edits. Undo() also resets the status, so
      // iusDeleted must be set after it.
      Undo(*row);
      row->status = iusDeleted;
    }
  }

  // Not for inserted rows, which have no earlier state; the callers erase those instead.
  static void Undo(Row& row) {
    if (row.status == iusModified) row.now = row.old;
    row.status = iusUnchanged;
  }

  void Revert() {
    const RowIterator row = PickRow();
    if (row == rows.end()) return;
    store.RevertCachedRecord();
    if (row->status == iusInserted) {
      rows.erase(row);
    } else {
      Undo(*row);
    }
  }

  void ApplyAndRestore() {
    // Below(8) picks any mix of three flags. Restoring must take back the whole effect of
    // applying, so `rows` is left alone.
    store.ApplyCachedUpdates(static_cast<TStoreUpdateKinds>(Below(8)));
    store.RestoreCachedUpdates();
  }

  void Commit() {
    store.CommitCachedUpdates();
    std::erase_if(rows, [](const Row& row) { return row.status == iusDeleted; });
    for (Row& row : rows) row.status = iusUnchanged;
  }

  void Cancel() {
    store.CancelCachedUpdates();
    std::erase_if(rows, [](const Row& row) { return row.status == iusInserted; });
    for (Row& row : rows) Undo(row);
  }

  void SwitchCaching() {
    // Committed first, since IsVisible() ignores the statuses without caching, and a deleted row
    // left behind would show again.
    Commit();
    store.CachedUpdates = Below(4) != 0;
    store.Refilter();
  }

  void ShowStatuses() {
    // Bit 0 stays set, so that unchanged rows show in any mix.
    statuses = static_cast<TStoreItemStatuses>(Below(16) | 1);
    store.SetVisibleStatuses(statuses);
  }

  void Filter() {
    condition = &kConditions[Below(std::size(kConditions))];
    store.RecordFilterHook = nullptr;
    if (Below(3) == 0)
      store.RecordFilterHook = [this](uint8_t* record) { return store.Read(record).notes.size() != 1; };
    store.Filter(condition->text);
  }

  void Sort() {
    if (rows.empty()) return;
    // Positions are noted on leaving the fetch order, not between two sorts, which would record a
    // sorted order instead. They start at 1, since 0 marks a later row.
    if (!order) {
      for (int position = 0; Row & row : rows) row.fetch_position = ++position;
    }
    order = &kOrders[Below(std::size(kOrders))];
    store.SetIndexFieldNames(order->text);
  }

  // The rows that came after the first sort go last in any order, so the model takes theirs from the store.
  void Unsort() {
    if (!order) return;
    order = nullptr;
    store.SetIndexFieldNames(u"");
    const Ids ids = AllIdsOfStore();
    // Fetched rows rank by position, and later ones behind them in the order of the store. No
    // position exceeds last_id, as each row used up an id: with last_id 9, the row at index 2 of
    // `ids` ranks 12.
    const auto rank = [&](const Row& row) {
      return row.fetch_position ? row.fetch_position : last_id + 1 + (std::ranges::find(ids, row.now.id) - ids.begin());
    };
    std::ranges::sort(rows, {}, rank);
  }

  Ids AllIdsOfStore() {
    // Hook, statuses and filter are lifted for the reading, as hidden and deleted rows need a rank
    // too, and put back afterwards.
    TData::TFilterHook hook = std::exchange(store.RecordFilterHook, nullptr);
    store.SetVisibleStatuses(kAllStatuses);
    store.Filter(u"");
    const Ids ids = store.RowIds();
    store.RecordFilterHook = std::move(hook);
    store.SetVisibleStatuses(statuses);
    store.Filter(condition->text);
    return ids;
  }

  void RandomStep() {
    using Self = MemDataModel;
    constexpr struct {
      uint32_t weight;
      void (Self::*run)();
    } kSteps[] = {{34, &Self::Insert},         {24, &Self::Edit},  {17, &Self::Remove}, {5, &Self::Revert},
                  {3, &Self::ApplyAndRestore}, {3, &Self::Commit}, {2, &Self::Cancel},  {2, &Self::SwitchCaching},
                  {3, &Self::ShowStatuses},    {3, &Self::Filter}, {2, &Self::Sort},    {2, &Self::Unsort}};
    // The weights add up to 100, so the walk ends within the table. A draw of 60 drops to 26 past
    // Insert and to 2 past Edit, and then falls within the 17 of Remove.
    uint32_t percent = Below(100);
    const auto* step = kSteps;
    while (percent >= step->weight) percent -= step++->weight;
    (this->*step->run)();
    // The operations place rows without regard to the order in force; sorting here puts new and
    // edited rows where they belong.
    if (order) std::ranges::sort(rows, order->less, &Row::now);
  }

  std::mt19937 random{GetParam()};
  PeopleStore store;
  std::vector<Row> rows;
  int32_t last_id = 0;
  TStoreItemStatuses statuses = kAllButDeleted;
  const Condition* condition = &kConditions[0];
  const Order* order = nullptr;
};

TEST_P(MemDataModel, TheStoreShowsTheRowsOfThePlainModelAndLeaksNothing) {
  store.StartCaching(statuses);
  for (int step = 0; step < 400 && !HasFailure(); ++step) {
    SCOPED_TRACE(step);
    RandomStep();
    People expected;
    for (const RowIterator& row : VisibleRows()) expected.push_back(row->now);
    ASSERT_EQ(store.Rows(), expected);
    ASSERT_EQ(store.HasPendingUpdates(), std::ranges::any_of(rows, &Row::status));
  }

  // Odd seeds leave their pending changes to the destructor, for the leak checker to judge.
  if (GetParam() % 2 != 0) return;
  // Pending changes, filter and hook go first, so that the count covers all remaining rows and
  // removing them empties the store.
  Cancel();
  store.CachedUpdates = false;
  store.RecordFilterHook = nullptr;
  store.Filter(u"");
  while (store.GetRecordCount() > 0) store.Remove(1 + Below(store.GetRecordCount()));
  EXPECT_FALSE(store.HasBlocks());
  EXPECT_FALSE(store.StringHeap().HasLargeBuffers());
}

INSTANTIATE_TEST_SUITE_P(Seeds, MemDataModel, testing::Range(0u, 6u));

}  // namespace
}  // namespace quillon
