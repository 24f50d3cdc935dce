/*
 * Checks how a text of sort columns orders the rows of a store, and how many comparisons the sort
 * beneath it needs. The store tests set a text and compare the ids in row order, also after texts
 * that are refused and sorts that throw. The fetch order must come back once the text is empty.
 * The ItemSort tests go past the store: SortCost() sorts bare headers by OrderNo and counts the
 * comparisons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/store/item_sort.h"
#include "common/store/people_store.h"
#include "support/failure.h"

namespace quillon {
namespace {

class MemDataSort : public testing::Test {
 protected:
  MemDataSort() {
    for (const Person& person : People{{1, 30, u"b"}, {2, {}, u"C"}, {3, 30, u"A"}, {4, 20, u"d"}})
      store.Append(person);
  }

  PeopleStore store;
};

TEST_F(MemDataSort, TheTextNamesColumnsDirectionsAndKinds) {
  const struct {
    std::u16string_view text;
    Ids order;
  } cases[] = {
      {u"Age, Id", {2, 4, 1, 3}},
      {u"age desc; id DESC", {3, 1, 4, 2}},
      {u";;Id DESC;", {4, 3, 2, 1}},
      {u"[Full Name] BIN", {3, 2, 1, 4}},
      {u"'Full Name' DESC CIS", {4, 2, 1, 3}},
      {u"\"Full Name\" cis asc", {3, 1, 2, 4}},
      {u"  ", {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    store.SetIndexFieldNames(c.text);
    EXPECT_EQ(store.RowIds(), c.order) << testing::PrintToString(c.text);
  }
}

TEST_F(MemDataSort, ABadTextIsRefusedEveryTimeAndTheFormerOrderStaysInForce) {
  constexpr std::u16string_view kInvalid = u"Invalid IndexFieldNames format!";
  const struct {
    std::u16string_view text, message;
  } cases[] = {
      {u"Id ASC DESC", kInvalid},
      {u"Id CIS BIN", kInvalid},
      {u"Id(", kInvalid},
      {u"Id Age", kInvalid},
      {u"Id; =", kInvalid},
      {u"[Id", kInvalid},
      {u"Id, 'Nope'", u"Field Nope not found"},
  };
  store.SetIndexFieldNames(u"Id DESC");
  for (const auto& c : cases) {
    // Set twice, since a refused text must not pass the second time as the one already in force.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(FailureOf([&] { store.SetIndexFieldNames(c.text); }), c.message);
  }
  store.Append({5});
  EXPECT_EQ(store.RowIds(), (Ids{5, 4, 3, 2, 1}));
}

TEST_F(MemDataSort, AClosedStoreReportsABadTextWhenItBuildsItsFields) {
  store.Close();
  store.SetIndexFieldNames(u"Nope");
  EXPECT_EQ(FailureOf([&] { store.BuildFields(); }), u"Field Nope not found");
}

TEST_F(MemDataSort, TheFetchOrderComesBackWithHiddenRowsInPlaceAndLaterRowsLast) {
  store.MoveToStart();
  // Row 5 comes before the first sort and so counts as fetched; row 6 comes after it and ends up
  // last.
  store.Insert({5});
  store.Filter(u"Id <> 2");
  store.SetIndexFieldNames(u"Id DESC");
  store.Append({6});
  store.SetIndexFieldNames(u"Id");
  store.SetIndexFieldNames(u"");
  store.Filter(u"");
  EXPECT_EQ(store.RowIds(), (Ids{5, 1, 2, 3, 4, 6}));
}

TEST(MemDataFailingSort, LeavesTheRowsInTheirOrder) {
  struct FailingStore : PeopleStore {
    using PeopleStore::PeopleStore;
    int CompareFieldWithKey(const uint8_t* key, TDataTypeCode key_type, const uint8_t* value, const TValueShape& shape,
                            TValueCompareOptions options) override {
      // Counts down and throws at 0; from -1 on it lets comparisons pass until it is set again.
      if (comparisons_left-- == 0) throw Exception(u"no order");
      return PeopleStore::CompareFieldWithKey(key, key_type, value, shape, options);
    }
    int comparisons_left = 0;
  };
  const Ids fetched{4, 6, 1, 5, 3, 2};
  FailingStore store(fetched);
  int allowed = 0;
  while (FailureOf([&] { store.SetIndexFieldNames(u"Id"); }) == u"no order") {
    ASSERT_EQ(store.RowIds(), fetched);
    // One more comparison is allowed after each failure, so the sort is broken off at each of its
    // comparisons in turn until it gets through.
    store.comparisons_left = ++allowed;
  }
  EXPECT_GT(allowed, 5);

  store.comparisons_left = 1;
  EXPECT_EQ(FailureOf([&] { store.Edit(1, {9}); }), u"no order");
  EXPECT_EQ(store.RowIds(), (Ids{1, 2, 3, 4, 5, 6}));
}

constexpr int kCount = 10000;

// Sorts `headers` by their OrderNo, and returns the comparisons made as a multiple of n log n.
double SortCost(std::vector<TStoreItemHeader>& headers, const TItemComparer& before_comparing = {}) {
  std::vector<TStoreItemHeader*> items;
  for (TStoreItemHeader& header : headers) items.push_back(&header);
  int comparisons = 0;
  QuickSortItems(items, [&](TStoreItemHeader* a, TStoreItemHeader* b) {
    ++comparisons;
    if (before_comparing) before_comparing(a, b);
    return a->OrderNo - b->OrderNo;
  });
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](auto* a, auto* b) { return a->OrderNo < b->OrderNo; }));
  // 10000 * log2(10000) is about 132900, so a limit of 3 allows some 399000 comparisons, while a
  // sort that makes n * n / 2 of them would cost about 376.
  return comparisons / (kCount * std::log2(kCount));
}

TEST(ItemSort, OrderlyInputTakesAboutNLogNComparisons) {
  const struct {
    const char* name;
    int (*key)(int);
  } cases[] = {
      {"sorted", [](int i) { return i; }},
      {"reversed", [](int i) { return -i; }},
      {"all equal", [](int) { return 0; }},
      {"two values", [](int i) { return i % 2; }},
      {"scattered", [](int i) { return i * 7919 % kCount; }},
  };
  for (const auto& c : cases) {
    std::vector<TStoreItemHeader> headers(kCount);
    // 7919 shares no factor with 10000, so the scattered keys are 0 to 9999, once each, and the
    // largest product, some 79 million, fits an int.
    for (int i = 0; i < kCount; ++i) headers[i].OrderNo = c.key(i);
    EXPECT_LT(SortCost(headers), 3) << c.name;
  }
}

// McIlroy's adversary: it settles the keys only as they are compared, and makes every pivot a smallest one.
TEST(ItemSort, AnAdversaryCannotMakeItQuadratic) {
  std::vector<TStoreItemHeader> headers(kCount);
  for (TStoreItemHeader& header : headers) header.OrderNo = kCount;
  int settled = 0;
  TStoreItemHeader* pivot = nullptr;
  const double cost = SortCost(headers, [&](TStoreItemHeader* a, TStoreItemHeader* b) {
    // kCount marks a key not settled yet, and it lies above all settled ones. Of two unsettled
    // items one gets the next lowest key, the supposed pivot if it is among them, which agrees
    // with all former answers.
    if (a->OrderNo == kCount && b->OrderNo == kCount) (a == pivot ? a : b)->OrderNo = settled++;
    pivot = a->OrderNo == kCount ? a : b->OrderNo == kCount ? b : pivot;
    return 0;
  });
  EXPECT_LT(cost, 6);
}

}  // namespace
}  // namespace quillon
