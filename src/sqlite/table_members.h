#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct TColumnInfo {
  std::u16string Name;
  std::u16string DeclaredType;  // its words joined by single blanks, and any "(length, scale)" as written
  bool AutoIncrement = false;
  std::u16string Default;  // a string has lost its quotes; an expression keeps its parentheses
  bool NotNull = false;
};

enum class ConstraintKind : uint8_t { kPrimaryKey = 0, kUnique = 1, kCheck = 2, kForeignKey = 3 };

struct TColumnReference {
  int32_t ColumnIndex = 0;
  bool Descending = false;
};

struct TConstraintInfo {
  ConstraintKind Kind = ConstraintKind::kPrimaryKey;

  // Made of the kind, the table and the columns, such as "u_orders_code", whatever name the statement gives.
  std::u16string Name;

  // A check has each column that its expression names, once. A foreign key has those of its own table.
  std::vector<TColumnReference> Columns;
};

struct TTableMembers {
  std::vector<TColumnInfo> Columns;
  std::vector<TConstraintInfo> Constraints;  // in the order of the text, those inside a column's definition too
};

// Reads a CREATE TABLE statement. It checks no syntax: of a text that SQLite would refuse it returns what it can make
// out, or raises the lexer's failure.
TTableMembers ParseTableMembers(std::u16string_view sql, std::u16string_view table_name);

}  // namespace quillon
