/*
 * Tests the handling of names and SELECT statements in TSQLInfo, and the table list that it fills.
 * Most tests run a table of inputs and join the result into one string with separators, so that
 * missing parts, extra entries and a wrong order all show up in the comparison.
 */
#include "common/access/sql_info.h"

#include <gtest/gtest.h>

#include "common/access/qx_tables_info.h"
#include "platform/text.h"

namespace quillon {
namespace {

// Folds unquoted names to upper case, which makes folding visible and means that lower-case
// letters need quotes.
class UpperCaseDialect : public TSQLInfo {
 public:
  UpperCaseDialect() : TSQLInfo(Construct<TSQLParser>) {}
  TIdentifierCase IdentifierCase() const override { return icUpper; }
};

TEST(Names, AreBroughtIntoEachCanonicalFormPartByPart) {
  // The exact forms take a name as it is written, while the others fold its unquoted parts first.
  // So a$1_b becomes A$1_B without quotes, but kept exactly it needs them, because the dialect
  // would fold it. A leading underscore calls for quotes in either case.
  const struct {
    std::u16string_view name, if_needed, unquoted, exact, exact_if_needed;
  } cases[] = {
      {u"", u"", u"", u"", u""},
      {u"a$1_b.C", u"A$1_B.C", u"A$1_B.C", uR"("a$1_b"."C")", uR"("a$1_b".C)"},
      {uR"("A.b"._x)", uR"("A.b"."_X")", u"A.b._X", uR"("A.b"."_x")", uR"("A.b"."_x")"},
      {uR"("T")", uR"("T")", u"T", uR"("T")", u"T"},
  };
  const UpperCaseDialect dialect;
  for (const auto& c : cases) {
    EXPECT_EQ(dialect.CanonicalName(c.name, NameForm::kQuotedIfNeeded), c.if_needed);
    EXPECT_EQ(dialect.CanonicalName(c.name, NameForm::kUnquoted), c.unquoted);
    EXPECT_EQ(dialect.CanonicalName(c.name, NameForm::kExactQuoted), c.exact);
    EXPECT_EQ(dialect.CanonicalName(c.name, NameForm::kExactQuotedIfNeeded), c.exact_if_needed);
  }
  // Semicolons and commas both separate, and empty entries vanish. The second name gets its quotes
  // because of the space in it.
  EXPECT_EQ(dialect.JoinNames(dialect.SplitNameList(uR"( a; ,"b c",)", true), true, u", "), uR"(A, "B C")");
}

TEST(Names, SplitFromTheRightOutsideQuotes) {
  const struct {
    std::u16string_view name, parts;
  } cases[] = {{u"t", u"||t"}, {u"w.x.y.z", u"x|y|z"}, {uR"("a.b".c)", uR"(|"a.b"|c)"}, {u"a..c", u"a||c"}};
  for (const auto& c : cases) {
    const TSQLObjectInfo info = SQLInfoInstance().SplitObjectName(c.name);
    EXPECT_EQ(Concat(info.Catalog, u"|", info.Schema, u"|", info.Name), c.parts);
  }
}

TEST(Select, YieldsTheTablesOfItsOutermostFromList) {
  // Subqueries and function calls yield no table, and neither does the body of a WITH clause, but
  // c itself is listed where the outer FROM names it. Repeats are merged by name and alias
  // regardless of case, and u without an alias also covers the later "u c". The last case nests
  // 100,000 parentheses, which would exhaust the stack if each one cost a recursive call.
  const struct {
    std::u16string sql, tables;
  } cases[] = {
      {u"SELECT * FROM t1 a, s.t2 AS b WHERE x = 1", u"t1 a;s.t2 b;"},
      {u"SELECT * FROM t1 LEFT OUTER JOIN t2 ON f(t1.id, 1) = t2.id ORDER BY a, b", u"t1 ;t2 ;"},
      {u"WITH c AS (SELECT * FROM x) SELECT (SELECT 1 FROM y) FROM (SELECT * FROM z) s, c", u"c ;"},
      {u"SELECT * FROM ((a JOIN b ON 1), f(1) g, \"c d\") JOIN e", u"a ;b ;\"c d\" ;e ;"},
      {u"SELECT * FROM t a, T A, t b, u, u c", u"t a;t b;u ;"},
      {u"SELECT 1", u""},
      {u"SELECT * FROM " + std::u16string(100'000, u'(') + u"deep", u"deep ;"},
  };
  for (const auto& c : cases) {
    TQxTablesInfo tables(Construct<TQxTableInfo>);
    TSQLInfo(Construct<TSQLParser>).ParseTablesInfo(c.sql, tables);
    std::u16string found;
    for (int i = 0; i < tables.Count(); ++i) {
      found += Concat(tables.GetItem(i).TableName(), u" ", tables.GetItem(i).TableAlias(), u";");
    }
    EXPECT_EQ(found, c.tables);
  }
}

TEST(Select, YieldsItsColumnsAndExpressionsWithTheirAliases) {
  // Of s.t."a b" only the nearest qualifier and the unquoted name remain. The comma inside f(a,
  // 'b') does not end the column, and expressions are put together again without their blanks.
  const auto sql = uR"(SELECT DISTINCT s.t."a b" AS x, t.*, c y, f(a, 'b') z, 1 + d, NULL FROM t, u)";
  std::u16string found;
  for (const TQxColumnInfo& column : TSQLInfo(Construct<TSQLParser>).ParseSelectColumns(sql)) {
    found += Concat(column.Table, u"|", column.Name, u"|", column.Expression, u"|", column.Alias, u"\n");
  }
  EXPECT_EQ(found, u"t|a b||x\nt|*||\n|c||y\n||f(a,'b')|z\n||1+d|\n||NULL|\n");
}

TEST(Tables, AreFoundDuringAndAfterAnUpdate) {
  TQxTablesInfo tables(Construct<TQxTableInfo>);
  tables.BeginUpdate();
  for (const auto* name : {u"b", u"a", u"B"}) tables.Add().SetTableName(name);
  // b and B are the same name here, and the first one must win both while the update is open and
  // after it ends.
  EXPECT_EQ(tables.IndexOfName(u"B"), 0);
  tables.EndUpdate();
  EXPECT_EQ(tables.IndexOfName(u"B"), 0);
  EXPECT_EQ(tables.IndexOfName(u"A"), 1);

  // Changing the setting must also affect names that are already listed: B now finds its own entry
  // at 2, and A no longer matches a.
  tables.SetCaseSensitive(true);
  EXPECT_EQ(tables.IndexOfName(u"B"), 2);
  EXPECT_EQ(tables.IndexOfName(u"A"), -1);
}

}  // namespace
}  // namespace quillon
