#pragma once

#include <string>
#include <string_view>

#include "common/access/qx_tables_info.h"
#include "common/access/sql_info.h"

namespace quillon {

// SQLite's rules for names. What stands before the last dot is the database, and is reported as the catalog.
class TSQLiteInfo : public TSQLInfo {
 public:
  using TSQLInfo::TSQLInfo;

  char16_t LeftQuote() const override { return u'['; }
  char16_t RightQuote() const override { return u']'; }
  TIdentifierCase IdentifierCase() const override { return icMixed; }
  bool ReservedDialectFlag() const override { return false; }
  bool IsQuoted(std::u16string_view name) const override;
  TSQLObjectInfo SplitObjectName(std::u16string_view name) const override;
  void ParseTablesInfo(std::u16string_view sql, TQxTablesInfo& tables) const override;
};

// The dialect without a lexer.
const TSQLiteInfo& SQLiteInfoInstance();

// A table that also remembers its name with the database in front.
class TSQLiteTableInfo : public TQxTableInfo {
 public:
  using TQxTableInfo::TQxTableInfo;

  std::u16string GetQualifiedName() const override { return qualified_name_; }
  void SetQualifiedName(std::u16string_view name) override { qualified_name_ = name; }

 private:
  std::u16string qualified_name_;
};

}  // namespace quillon
