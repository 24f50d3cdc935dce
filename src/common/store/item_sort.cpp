#include "common/store/item_sort.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace quillon {
namespace {

using Items = std::span<TStoreItemHeader*>;

// `pivot` follows its item.
void SwapItems(Items items, size_t a, size_t b, size_t& pivot) {
  std::swap(items[a], items[b]);
  if (pivot == a || pivot == b) pivot = a + b - pivot;
}

// Moves the pivot to its final place, and returns that. Equal items are never exchanged.
size_t Partition(Items items, size_t pivot, const TItemComparer& compare) {
  size_t left = 0;
  size_t right = items.size() - 1;
  for (;;) {
    while (left != pivot && compare(items[left], items[pivot]) < 0) ++left;
    while (right != pivot && compare(items[right], items[pivot]) > 0) --right;
    if (left == right) return pivot;
    if (compare(items[left], items[right]) != 0) SwapItems(items, left, right, pivot);
    if (left != pivot) ++left;
    if (right != pivot) --right;
  }
}

// A range that has used up its `splits` has met too many bad pivots, and is left to a sort that needs none.
void SortRange(Items items, size_t pivot, int splits, const TItemComparer& compare) {
  while (items.size() > 1) {
    if (--splits < 0) {
      return std::stable_sort(items.begin(), items.end(), [&](auto* a, auto* b) { return compare(a, b) < 0; });
    }
    const size_t place = Partition(items, pivot, compare);
    SortRange(items.first(place + 1), place / 2, splits, compare);
    items = items.subspan(place + 1);
    pivot = items.size() - 1 - items.size() / 2;
  }
}

}  // namespace

void QuickSortItems(Items items, const TItemComparer& compare) {
  SortRange(items, 0, 3 * static_cast<int>(std::bit_width(items.size())), compare);
}

int CompareFetchOrder(const TStoreItemHeader* a, const TStoreItemHeader* b) {
  const int32_t x = a->FetchOrderNo;
  const int32_t y = b->FetchOrderNo;
  const int order = (x > y) - (x < y);
  return x > 0 && y > 0 ? order : -order;
}

}  // namespace quillon
