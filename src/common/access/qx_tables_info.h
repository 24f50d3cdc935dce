#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/object_list.h"
#include "platform/exceptions.h"
#include "platform/object.h"

namespace quillon {

class TQxTablesInfo;

// A table that a statement reads from.
class TQxTableInfo {
 public:
  explicit TQxTableInfo(TQxTablesInfo& owner) : owner_(owner) {}
  virtual ~TQxTableInfo() = default;

  const std::u16string& TableName() const { return table_name_; }
  const std::u16string& TableAlias() const { return table_alias_; }
  void SetTableName(std::u16string_view name);
  void SetTableAlias(std::u16string_view alias);

  virtual std::u16string GetQualifiedName() const { return table_name_; }
  virtual void SetQualifiedName(std::u16string_view /*name*/) {}

  int Index = -1;  // the place in its list

 private:
  TQxTablesInfo& owner_;
  std::u16string table_name_;
  std::u16string table_alias_;
};

using TTableInfoClass = Factory<TQxTableInfo, TQxTablesInfo&>;

// The tables of a statement, in order of appearance.
class TQxTablesInfo {
 public:
  explicit TQxTablesInfo(TTableInfoClass item_class) : item_class_(item_class) {}
  TQxTablesInfo(const TQxTablesInfo&) = delete;
  TQxTablesInfo& operator=(const TQxTablesInfo&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TQxTableInfo& GetItem(int index) const { return *ItemAt(items_, index); }
  TQxTableInfo& Add();
  void Clear();

  // Between the two the indexes are not kept up, and look-ups scan the items. EndUpdate() does not throw.
  void BeginUpdate() { ++update_count_; }
  void EndUpdate();

  void SetCaseSensitive(bool case_sensitive);

  // The first match; -1 or null when there is none.
  int IndexOfName(std::u16string_view name) const;
  int IndexOfAlias(std::u16string_view alias) const;
  TQxTableInfo* FindByName(std::u16string_view name) const;

  // An item without an alias matches every alias.
  TQxTableInfo* FindByNameAndAlias(std::u16string_view name, std::u16string_view alias) const;

  void RebuildNameIndex();
  void RebuildAliasIndex();

 private:
  using Key = const std::u16string& (TQxTableInfo::*)() const;
  using SortedItems = std::vector<const TQxTableInfo*>;

  int Compare(std::u16string_view a, std::u16string_view b) const;
  void Rebuild(SortedItems& index, Key key) const;
  int Find(const SortedItems& index, Key key, std::u16string_view text) const;

  TTableInfoClass item_class_;
  TQxObjectList<TQxTableInfo> items_;
  SortedItems name_index_;
  SortedItems alias_index_;
  int update_count_ = 0;
  bool case_sensitive_ = false;
};

}  // namespace quillon
