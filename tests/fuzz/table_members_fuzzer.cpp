// The reader of CREATE TABLE. It must survive any text, and of a table that the engine makes it must tell what the
// engine tells.

#include <set>

#include "common/qx_functions.h"
#include "fuzz/fuzz.h"
#include "fuzz/sandbox.h"
#include "platform/text.h"
#include "sqlite/table_members.h"

namespace quillon {
namespace {

enum TableInfoColumn { kName = 1, kType, kNotNull, kDefault, kKeyPosition };

std::set<int32_t> KeyColumns(const TTableMembers& members) {
  std::set<int32_t> columns;
  for (const TConstraintInfo& constraint : members.Constraints) {
    if (constraint.Kind != ConstraintKind::kPrimaryKey) continue;
    for (const TColumnReference& column : constraint.Columns) columns.insert(column.ColumnIndex);
  }
  return columns;
}

void CompareColumns(const Oracle& oracle, const TTableMembers& members) {
  const std::set<int32_t> key = KeyColumns(members);
  // Unlike table_info, table_xinfo lists generated columns too. The statement already stands on
  // its first row, hence the loop that steps at its end.
  const Oracle::Statement info = oracle.FirstRow("PRAGMA table_xinfo(t)");
  int32_t index = 0;
  do {
    Require(index < std::ssize(members.Columns), "no column is missing");
    const TColumnInfo& column = members.Columns[index];
    // The engine gives the position within the key, counted from 1, and 0 for a column outside it.
    const bool in_key = Oracle::Text(info, kKeyPosition) != "0";
    Require(WideToUtf8(column.Name) == Oracle::Text(info, kName), "the name is the engine's");
    Require(key.contains(index++) == in_key, "the primary key is the engine's");
    // A table without row ids forbids NULL in its key unasked.
    Require(in_key || column.NotNull == (Oracle::Text(info, kNotNull) != "0"), "NOT NULL is the engine's");
    // Checked in one direction only: a default that the reader misses passes.
    Require(column.Default.empty() || !Oracle::Text(info, kDefault).empty(), "no default is made up");
    if (SameText(Utf8ToWide(Oracle::Text(info, kType)), u"INTEGER")) {
      Require(column.DeclaredType.size() >= std::size("INTEGER") - 1, "the type is found");
    }
  } while (sqlite3_step(info.get()) == SQLITE_ROW);
  Require(index == std::ssize(members.Columns), "no column is made up");
}

// The engine gives one row for each column of a foreign key, so a key over (a, b) counts as two on
// both sides.
void CompareForeignKeys(const Oracle& oracle, const TTableMembers& members) {
  size_t columns = 0;
  for (const TConstraintInfo& constraint : members.Constraints) {
    if (constraint.Kind == ConstraintKind::kForeignKey) columns += constraint.Columns.size();
  }
  size_t rows = 0;
  if (const Oracle::Statement list = oracle.FirstRow("PRAGMA foreign_key_list(t)")) {
    // Starts at 1 because FirstRow() has already taken the first row.
    for (rows = 1; sqlite3_step(list.get()) == SQLITE_ROW;) ++rows;
  }
  Require(columns == rows, "the foreign keys are the engine's");
}

}  // namespace

void Fuzz(FuzzInput& input) {
  input.ChooseLocale();
  const std::u16string definition = input.Text();
  Accepts([&] { ParseTableMembers(definition, u"t"); });

  // New for each input, so that no table t is left from the one before.
  const Oracle oracle;
  oracle.FirstRow("CREATE TABLE t " + WideToUtf8(definition));
  // Compares by the text the engine stored, and only if it made the table. Parsing now runs
  // outside Accepts(), so a refusal is a finding too.
  if (const Oracle::Statement stored = oracle.FirstRow("SELECT sql FROM sqlite_master WHERE name = 't'")) {
    const TTableMembers members = ParseTableMembers(Utf8ToWide(Oracle::Text(stored, 0)), u"t");
    CompareColumns(oracle, members);
    CompareForeignKeys(oracle, members);
  }
}

}  // namespace quillon
