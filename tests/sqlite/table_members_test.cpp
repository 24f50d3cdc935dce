#include "sqlite/table_members.h"

#include <gtest/gtest.h>

#include "common/qx_functions.h"
#include "platform/text.h"

namespace quillon {
namespace {

// Such as "pk_t(a desc,b) u_t_b(b)".
std::string ConstraintsOf(std::u16string_view definitions) {
  const TTableMembers members = ParseTableMembers(Concat(u"CREATE TABLE \"T(\" /* ( */ (", definitions, u")"), u"T");
  std::u16string text;
  for (const TConstraintInfo& constraint : members.Constraints) {
    text += Concat(text.empty() ? u"" : u" ", constraint.Name, u"(");
    for (const auto& [index, descending] : constraint.Columns) {
      text += Concat(text.back() == u'(' ? u"" : u",", members.Columns.at(index).Name, descending ? u" desc" : u"");
    }
    text += u')';
  }
  return WideToUtf8(text);
}

TEST(TableMembers, ConstraintsAreFoundWhereverTheyAreWritten) {
  const struct {
    std::u16string_view definitions;
    std::string_view constraints;
  } cases[] = {
      {u"id INTEGER PRIMARY KEY, Code TEXT UNIQUE, cust INT, CONSTRAINT fk1 FOREIGN KEY (cust) REFERENCES c(id), "
       u"CHECK (code <> '')",
       "pk_t(id) u_t_code(Code) fk_t_cust(cust) c_t_code(Code)"},
      {u"a, b, PRIMARY KEY (A COLLATE b DESC, (b) ASC) ON CONFLICT FAIL UNIQUE (b) CONSTRAINT \"check\"",
       "pk_t(a desc,b) u_t_b(b)"},
      {u"a CONSTRAINT k PRIMARY KEY DESC CHECK (b > a), b REFERENCES o(a, b) ON DELETE SET DEFAULT UNIQUE",
       "pk_t(a desc) c_t_b_a(b,a) fk_t_b(b) u_t_b(b)"},
      {u"a NUMERIC(10, 2) DEFAULT (max(1, 2)), b, CHECK ((a + (1)) > abs(a) OR b), UNIQUE (b, a)",
       "c_t_a_b(a,b) u_t_b_a(b,a)"},
      {u"'it''s', \"a\"\"b\", [c[[d], `e``f`, UNIQUE ('it''s', [a\"b], \"c[[d\", 'e`f')",
       "u_t_it's_a\"b_c[[d_e`f(it's,a\"b,c[[d,e`f)"},
      {u"\"primary\" DEFAULT 'unique', [check] -- UNIQUE, x)\n, key /* , PRIMARY KEY */, UNIQUE (key, [check])",
       "u_t_key_check(key,check)"},
      {u"t, x, e5, abs, nocase, \"null\", \"and\", text, end, v, "
       u"CHECK (abs(t.v) = 1e5 AND x'00' <> 'x' COLLATE nocase AND CASE CAST(v AS text) WHEN NULL THEN 1. END)",
       "c_t_v(v)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConstraintsOf(c.definitions), c.constraints);
}

TEST(TableMembers, AColumnHasItsTypeDefaultAndFlags) {
  const struct {
    std::u16string_view definition;
    std::u16string_view type;
    std::u16string_view default_text;
    bool not_null;
    bool auto_increment;
  } cases[] = {
      {u"a", u"", u"", false, false},
      {u"a Integer NOT NULL PRIMARY KEY AUTOINCREMENT", u"Integer", u"", true, true},
      {u"a INTEGER, PRIMARY KEY (a)", u"INTEGER", u"", false, true},
      {u"a INTEGER, b, PRIMARY KEY (a, b)", u"INTEGER", u"", false, false},
      {u"a INT PRIMARY KEY DEFAULT -1.5e3 NOT NULL", u"INT", u"-1.5e3", true, false},
      {u"a DOUBLE/**/\n PRECISION (10, 2) DEFAULT NULL NULL", u"DOUBLE PRECISION(10, 2)", u"NULL", false, false},
      {u"a TEXT DEFAULT 'it''s' CHECK (a IS NOT NULL)", u"TEXT", u"it's", false, false},
      {u"a DEFAULT (1 + 2) REFERENCES o ON UPDATE SET DEFAULT NOT DEFERRABLE", u"", u"(1 + 2)", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.definition));
    const TColumnInfo column = ParseTableMembers(Concat(u"CREATE TABLE t(", c.definition, u")"), u"t").Columns.at(0);
    EXPECT_EQ(column.DeclaredType, c.type);
    EXPECT_EQ(column.Default, c.default_text);
    EXPECT_EQ(column.NotNull, c.not_null);
    EXPECT_EQ(column.AutoIncrement, c.auto_increment);
  }
}

TEST(TableMembers, AnyPieceOfAStatementIsReadToItsEnd) {
  const std::u16string sql =
      u"CREATE TABLE t('a''' INT(1) DEFAULT -1 PRIMARY KEY CHECK ((b)) /**/,, [b] NOT NULL, UNIQUE (((b)), \"a'\" "
      u"DESC))";
  for (size_t start = 0; start < sql.size(); ++start) {
    for (const size_t gap : {size_t{1}, size_t{7}, sql.size()}) {
      const TTableMembers members = ParseTableMembers(std::u16string(sql).erase(start, gap), u"t");
      for (const TConstraintInfo& constraint : members.Constraints) {
        for (const TColumnReference& column : constraint.Columns) EXPECT_LT(column.ColumnIndex, members.Columns.size());
      }
    }
  }
  EXPECT_EQ(ConstraintsOf(Concat(u"a CHECK ", std::u16string(50'000, u'('), u"a")), "c_t_a(a)");
  EXPECT_TRUE(ParseTableMembers(u"CREATE VIRTUAL TABLE t USING m(a UNIQUE)", u"t").Constraints.empty());
}

}  // namespace
}  // namespace quillon
