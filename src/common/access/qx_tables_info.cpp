/*
 * Keeps a statement's tables in order of appearance, with two sorted pointer arrays over them for
 * binary search, one by name and one by alias. A table whose name or alias is set calls back to
 * its list, which sorts the matching array again. While an update is open, sorting is put off and
 * look-ups scan the tables instead. Both ways of searching compare by the same case rule and yield
 * the lowest Index among equal texts.
 */
#include "common/access/qx_tables_info.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"

namespace quillon {

void TQxTableInfo::SetTableName(std::u16string_view name) {
  table_name_ = name;
  owner_.RebuildNameIndex();
}

void TQxTableInfo::SetTableAlias(std::u16string_view alias) {
  table_alias_ = alias;
  owner_.RebuildAliasIndex();
}

TQxTableInfo& TQxTablesInfo::Add() {
  // With room for every item, rebuilding an index cannot fail.
  name_index_.reserve(items_.size() + 1);
  alias_index_.reserve(items_.size() + 1);
  TQxTableInfo& item = *items_.emplace_back(item_class_(*this));
  // Neither array holds the new item yet; setting its name or alias sorts the matching array again
  // and takes it in.
  item.Index = Count() - 1;
  return item;
}

void TQxTablesInfo::Clear() {
  // The arrays point into the items without owning them, so they are emptied before the items are
  // destroyed.
  name_index_.clear();
  alias_index_.clear();
  items_.clear();
}

void TQxTablesInfo::EndUpdate() {
  // Updates can nest: after two BeginUpdate() calls the first EndUpdate() leaves the count at 1,
  // and both rebuilds return at once.
  --update_count_;
  RebuildNameIndex();
  RebuildAliasIndex();
}

void TQxTablesInfo::SetCaseSensitive(bool case_sensitive) {
  case_sensitive_ = case_sensitive;
  // The sort order depends on this setting, and a binary search over an array sorted by the other
  // rule could miss its entry.
  RebuildNameIndex();
  RebuildAliasIndex();
}

int TQxTablesInfo::IndexOfName(std::u16string_view name) const {
  return Find(name_index_, &TQxTableInfo::TableName, name);
}

int TQxTablesInfo::IndexOfAlias(std::u16string_view alias) const {
  return Find(alias_index_, &TQxTableInfo::TableAlias, alias);
}

TQxTableInfo* TQxTablesInfo::FindByName(std::u16string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? nullptr : items_[index].get();
}

TQxTableInfo* TQxTablesInfo::FindByNameAndAlias(std::u16string_view name, std::u16string_view alias) const {
  for (const auto& item : items_) {
    const bool alias_matches = item->TableAlias().empty() || Compare(item->TableAlias(), alias) == 0;
    if (alias_matches && Compare(item->TableName(), name) == 0) return item.get();
  }
  return nullptr;
}

void TQxTablesInfo::RebuildNameIndex() { Rebuild(name_index_, &TQxTableInfo::TableName); }
void TQxTablesInfo::RebuildAliasIndex() { Rebuild(alias_index_, &TQxTableInfo::TableAlias); }

int TQxTablesInfo::Compare(std::u16string_view a, std::u16string_view b) const {
  return case_sensitive_ ? a.compare(b) : CompareText(a, b);
}

void TQxTablesInfo::Rebuild(SortedItems& index, Key key) const {
  if (update_count_ > 0) return;
  index.clear();
  for (const auto& item : items_) index.push_back(item.get());
  std::ranges::sort(index, [&](const TQxTableInfo* a, const TQxTableInfo* b) {
    const int order = Compare((a->*key)(), (b->*key)());
    // Ties are ordered by Index, so that with equal names at 0 and 2 the search lands on 0, as a
    // scan would.
    return order != 0 ? order < 0 : a->Index < b->Index;
  });
}

int TQxTablesInfo::Find(const SortedItems& index, Key key, std::u16string_view text) const {
  const auto order = [&](const TQxTableInfo& item) { return Compare((item.*key)(), text); };
  // During an update the arrays may lack new items or be out of order, so they are not consulted.
  if (update_count_ > 0) {
    const auto found = std::ranges::find_if(items_, [&](const auto& item) { return order(*item) == 0; });
    return found == items_.end() ? -1 : (*found)->Index;
  }
  const auto found = std::ranges::partition_point(index, [&](const auto* item) { return order(*item) < 0; });
  return found == index.end() || order(**found) != 0 ? -1 : (*found)->Index;
}

}  // namespace quillon
