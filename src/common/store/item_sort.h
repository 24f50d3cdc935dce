#pragma once

#include <functional>
#include <span>

#include "common/store/store_item.h"

namespace quillon {

// Negative when `a` goes before `b`, positive when it goes after.
using TItemComparer = std::function<int(TStoreItemHeader* a, TStoreItemHeader* b)>;

// Sorts into ascending order, not stably. Whatever the input, it makes O(n log n) comparisons on O(log n) stack.
void QuickSortItems(std::span<TStoreItemHeader*> items, const TItemComparer& compare);

// By FetchOrderNo. The items that have none go last.
int CompareFetchOrder(const TStoreItemHeader* a, const TStoreItemHeader* b);

}  // namespace quillon
