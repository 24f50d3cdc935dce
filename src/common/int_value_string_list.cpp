#include "common/int_value_string_list.h"

#include <algorithm>

#include "platform/text.h"

namespace quillon {

int CompareItemKeys(const TIntValueItem& a, const TIntValueItem& b) { return CompareText(a.Key, b.Key); }

TIntValueStringList::KeySearch TIntValueStringList::FindKey(std::u16string_view key) const {
  const auto matches = [key](const TIntValueItem& item) { return SameText(item.Key, key); };
  if (!sorted_) {
    const auto item = std::ranges::find_if(items_, matches);
    if (item == items_.end()) return {false, -1};
    return {true, static_cast<int>(item - items_.begin())};
  }
  const auto precedes = [key](const TIntValueItem& item) { return CompareText(item.Key, key) < 0; };
  const auto item = std::ranges::partition_point(items_, precedes);
  return {item != items_.end() && matches(*item), static_cast<int>(item - items_.begin())};
}

int TIntValueStringList::AddPair(std::u16string_view key, int32_t value) {
  const KeySearch place = sorted_ ? FindKey(key) : KeySearch{false, GetCount()};
  if (place.Found) throw Exception(Concat(u"String \"", key, u"\" is already in the list"));
  InsertPair(place.Index, key, value);
  return place.Index;
}

void TIntValueStringList::InsertPair(int index, std::u16string_view key, int32_t value) {
  if (index < 0 || index > GetCount()) throw EListError(index);
  items_.insert(items_.begin() + index, {std::u16string(key), value});
  ListChanged();
}

void TIntValueStringList::DeleteAt(int index) {
  if (index < 0 || index >= GetCount()) throw EListError(index);
  items_.erase(items_.begin() + index);
  ListChanged();
}

void TIntValueStringList::ClearPairs() {
  items_.clear();
  ListChanged();
}

void TIntValueStringList::SortPairs() {
  std::ranges::sort(items_, [](const auto& a, const auto& b) { return CompareItemKeys(a, b) < 0; });
  sorted_ = true;
  ListChanged();
}

void TIntValueStringList::AssignFrom(const TIntValueStringList& other) {
  if (&other == this) return;
  ClearPairs();
  for (const TIntValueItem& item : other.items_) AddPair(item.Key, item.Value);
}

}  // namespace quillon
