#include "sqlite/sqlite_info.h"

#include <utility>

#include "platform/lasting.h"

namespace quillon {

bool TSQLiteInfo::IsQuoted(std::u16string_view name) const {
  constexpr std::u16string_view kOpening = u"\"[`";
  constexpr std::u16string_view kClosing = u"\"]`";
  return name.size() > 1 && kOpening.find(name.front()) != kOpening.npos && kClosing.find(name.back()) != kClosing.npos;
}

TSQLObjectInfo TSQLiteInfo::SplitObjectName(std::u16string_view name) const {
  TSQLObjectInfo parts = TSQLInfo::SplitObjectName(name);
  parts.Catalog = std::exchange(parts.Schema, {});
  return parts;
}

void TSQLiteInfo::ParseTablesInfo(std::u16string_view sql, TQxTablesInfo& tables) const {
  TSQLInfo::ParseTablesInfo(sql, tables);
  for (int i = 0; i < tables.Count(); ++i) {
    TQxTableInfo& table = tables.GetItem(i);
    table.SetQualifiedName(table.TableName());
    table.SetTableName(SplitObjectName(table.TableName()).Name);
  }
}

const TSQLiteInfo& SQLiteInfoInstance() {
  static const Lasting info{TSQLiteInfo(nullptr)};
  return info.Value;
}

}  // namespace quillon
