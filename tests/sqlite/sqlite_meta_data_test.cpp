// The kinds and restrictions of the catalogue that no metadata command reaches.

#include "sqlite/sqlite_meta_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/text.h"
#include "sqlite/provider_fixture.h"
#include "support/failing_allocation.h"

namespace quillon {
namespace {

using Rows = std::vector<std::string>;

// Gives each test a memory database of its own, filled with a small schema, and turns the answers
// of the catalogue into strings that can be compared.
class SQLiteMetaData : public ProviderTest {
 protected:
  // The schema is picked for its awkward spots: a mixed-case table name, a column without a type,
  // a foreign key with a declared name, and a table called o'."; -- whose only column starts with
  // a space. Names that were pasted into SQL without quoting would break on that last one.
  SQLiteMetaData() {
    connection_->ExecuteSQLText(
        u"CREATE TABLE Orders (id INTEGER PRIMARY KEY, code VARCHAR(30) NOT NULL UNIQUE, total NUMERIC(10,2) DEFAULT 0,"
        u"  cust, CONSTRAINT fk1 FOREIGN KEY (cust) REFERENCES c(id), CHECK (total > cust));"
        u"CREATE INDEX by_cust ON Orders (cust, total);"
        u"CREATE VIEW big AS SELECT id FROM Orders;"
        u"CREATE TABLE \"o'.\"\"; --\" (\" a\" UNIQUE)");
  }

  // GetMetaData returns a reference, so the rows are copied into strings at once and the answers
  // to several requests can be held side by side. Using the same meta_data_ throughout also checks
  // that one request leaves nothing behind for the next.
  Rows Ask(std::u16string_view kind, const TRestrictions& restrictions = {}) {
    return RowsOf(meta_data_.GetMetaData(connection_.get(), nullptr, kind, restrictions));
  }

  // Each row as the values that are not null, between bars.
  static Rows RowsOf(TMemData& result) {
    TDataHelper reader(result);
    reader.AllocBuffer();
    Rows rows;
    while (reader.NextRecord()) {
      std::u16string row;
      for (const auto& field : result.Fields()) {
        const Variant value = reader.GetFieldValue(field->Position);
        // A null field leaves no trace in the row, whereas an empty text still shows its name, as
        // in "COLUMN_TYPENAME=|". The two can therefore be told apart in the expected rows.
        if (!value.IsNull()) row += Concat(row.empty() ? u"" : u"|", field->FieldName, u"=", value.ToText());
      }
      rows.push_back(Narrow(row));
    }
    return rows;
  }

  // The names of the columns that the answer lists for a table, between commas.
  std::string ColumnNames(std::u16string_view kind, std::u16string_view table) {
    // For kinds whose rows carry a COLUMN_NAME. From "...|COLUMN_NAME=id|COLUMN_POSITION=1" it
    // takes "id"; if the name is the last field, find returns npos and substr simply runs to the
    // end of the row.
    constexpr std::string_view kLabel = "COLUMN_NAME=";
    std::string names;
    for (const std::string& row : Ask(kind, {Concat(u"TABLE_NAME=", table)})) {
      const size_t start = row.find(kLabel) + kLabel.size();
      names += (names.empty() ? "" : ",") + row.substr(start, row.find('|', start) - start);
    }
    return names;
  }

  // Declared before meta_data_, so it is built first, in time for the constructor body, and
  // destroyed last.
  std::unique_ptr<TSQLiteConnection> connection_ = ConnectToMemory();
  TSQLiteMetaData meta_data_;
};
QUILLON_TEST_BOTH_ENGINES(SQLiteMetaData);

TEST_P(SQLiteMetaData, ListsItsKindsAndTheirRestrictions) {
  const Rows kinds = Ask(u"");
  EXPECT_EQ(kinds.size(), 8);
  EXPECT_TRUE(std::ranges::is_sorted(kinds));
  for (const std::u16string_view kind : meta_data_.GetKindList()) EXPECT_NO_THROW(Ask(kind, {u"TABLE_NAME=orders"}));

  // Kinds, restriction names and their values are matched without regard to case or surrounding
  // spaces. The restriction is called METAINFO_NAME although the column it filters appears as
  // METADATA_NAME.
  const Rows of_tables = Ask(u" Restrictions ", {u"metainfo_name= Tables"});
  ASSERT_EQ(of_tables.size(), 4);
  EXPECT_EQ(of_tables.back(), "METADATA_NAME=tables|RESTRICTION_NAME=TABLE_TYPE");
  const Rows of_all = Ask(u"restrictions");
  ASSERT_EQ(of_all.size(), 27);
  EXPECT_EQ(of_all.front(), "METADATA_NAME=Columns|RESTRICTION_NAME=TABLE_CATALOG");
}

TEST_P(SQLiteMetaData, RefusesWhatItCannotAnswer) {
  for (const auto* kind : {u"procedures", u"procedureparameters", u"databases", u"roles", u"packages", u"other"}) {
    EXPECT_EQ(FailureOf([&] { Ask(kind); }), u"Unsupported metadata kind");
  }
  for (const auto* kind : {u"columns", u"indexes", u"indexcolumns", u"constraints", u"constraintcolumns"}) {
    EXPECT_EQ(FailureOf([&] {
                // Neither entry counts as a table name: the first holds only a space, and the
                // second is a different key that merely begins with TABLE_NAME. A name that is
                // given but unknown is no error and yields no rows.
                Ask(kind, {u"TABLE_NAME= ", u"TABLE_NAMES=orders"});
              }),
              u"TABLE_NAME restriction must be set");
    EXPECT_EQ(Ask(kind, {u"TABLE_NAME=missing"}), Rows());
  }
  connection_->Disconnect();
  EXPECT_THROW(Ask(u"tables"), Exception);
}

TEST_P(SQLiteMetaData, TablesAreRestrictedByExactNameAndByType) {
  // The type is a list separated by commas, trimmed and compared without case. An entry that
  // matches no type, such as index, adds no rows and doesn't cancel the others.
  EXPECT_EQ(Ask(u"tables", {u"TABLE_TYPE= index , View"}), Rows{"RECNO=1|TABLE_NAME=big|TABLE_TYPE=2"});
  EXPECT_EQ(Ask(u"tables", {u"TABLE_TYPE=index"}), Rows());
  EXPECT_EQ(Ask(u"tables", {u"TABLE_NAME=[ORDERS]"}), Rows{"RECNO=1|TABLE_NAME=Orders|TABLE_TYPE=1"});
  // As a LIKE pattern, order_ would match Orders; the name has to be compared as it stands.
  EXPECT_EQ(Ask(u"tables", {u"TABLE_NAME=order_"}), Rows());
}

// TABLE_NAME repeats the spelling of the request, ORDERS, not that of the schema. The numbers in
// the declared type become a length for VARCHAR(30) but a precision and scale for NUMERIC(10,2).
// The primary key still counts as nullable because it was not declared NOT NULL.
TEST_P(SQLiteMetaData, ColumnsCarryThePartsOfTheirDeclaredType) {
  const auto row = [](const std::string& number, const std::string& name, const std::string& rest) {
    return "RECNO=" + number + "|TABLE_NAME=ORDERS|COLUMN_NAME=" + name + "|COLUMN_POSITION=" + number + "|" + rest;
  };
  const Rows expected{
      row("1", "id", "COLUMN_TYPE=0|COLUMN_TYPENAME=INTEGER|COLUMN_NULLABLE=1"),
      row("2", "code", "COLUMN_TYPE=0|COLUMN_TYPENAME=VARCHAR|COLUMN_LENGTH=30|COLUMN_NULLABLE=0"),
      row("3", "total", "COLUMN_TYPE=8|COLUMN_TYPENAME=NUMERIC|COLUMN_PRECISION=10|COLUMN_SCALE=2|COLUMN_NULLABLE=1"),
      row("4", "cust", "COLUMN_TYPE=0|COLUMN_TYPENAME=|COLUMN_NULLABLE=1")};
  EXPECT_EQ(Ask(u"columns", {u"TABLE_NAME=ORDERS"}), expected);
}

TEST_P(SQLiteMetaData, IndexesAreRestrictedByNameAndUniqueness) {
  EXPECT_EQ(Ask(u"indexes", {u"TABLE_NAME=orders"}),
            (Rows{"TABLE_NAME=orders|INDEX_NAME=by_cust|UNIQUE=0",
                  "TABLE_NAME=orders|INDEX_NAME=sqlite_autoindex_Orders_1|UNIQUE=1"}));
  EXPECT_EQ(Ask(u"indexes", {u"TABLE_NAME=orders", u"INDEX_NAME=by_cust"}).size(), 1);

  // The table has three index columns: code in the automatic unique index, cust and total in
  // by_cust. A UNIQUE without a value therefore leaves all 3, 1 leaves one, 0 leaves two, and a
  // value that is neither matches nothing.
  const std::pair<std::u16string, size_t> columns_left[] = {
      {u"UNIQUE=", 3}, {u"UNIQUE=1", 1}, {u"UNIQUE=0", 2}, {u"UNIQUE=yes", 0}, {u"INDEX_NAME=by_cust", 2}};
  for (const auto& [restriction, count] : columns_left) {
    EXPECT_EQ(Ask(u"indexcolumns", {u"TABLE_NAME=orders", restriction}).size(), count) << Narrow(restriction);
  }
}

// The answer cuts the long name to 100 characters and shows the other one as a question mark. Both
// indexes still list their column, so the lookup must use the real name and not the one that was
// stored in the answer.
TEST_P(SQLiteMetaData, AnIndexHasItsColumnsEvenIfTheAnswerCannotHoldItsName) {
  const std::u16string long_name(9000, u'i');
  connection_->ExecuteSQLText(
      Concat(u"CREATE TABLE t (a, b); CREATE INDEX \u7D22 ON t (a); CREATE INDEX ", long_name, u" ON t (b)"));
  EXPECT_EQ(Ask(u"indexcolumns", {u"TABLE_NAME=t"}),
            (Rows{"TABLE_NAME=t|INDEX_NAME=" + std::string(100, 'i') +
                      "|COLUMN_NAME=b|COLUMN_POSITION=1|INDEX_TYPE=1|SORT_ORDER=A",
                  "TABLE_NAME=t|INDEX_NAME=?|COLUMN_NAME=a|COLUMN_POSITION=1|INDEX_TYPE=1|SORT_ORDER=A"}));
}

TEST_P(SQLiteMetaData, ConstraintsOfAllKindsAreListedWithTheirColumns) {
  // Constraint names are composed from a prefix, the table and the columns in lower case, so the
  // declared name fk1 does not appear. For CHECK (total > cust) the columns are those that the
  // expression mentions, in that order, which gives c_orders_total_cust.
  EXPECT_EQ(Ask(u"constraints", {u"TABLE_NAME=Orders"}),
            (Rows{"TABLE_NAME=Orders|CONSTRAINT_NAME=pk_orders|CONSTRAINT_TYPE=PRIMARY KEY",
                  "TABLE_NAME=Orders|CONSTRAINT_NAME=u_orders_code|CONSTRAINT_TYPE=UNIQUE",
                  "TABLE_NAME=Orders|CONSTRAINT_NAME=fk_orders_cust|CONSTRAINT_TYPE=FOREIGN KEY",
                  "TABLE_NAME=Orders|CONSTRAINT_NAME=c_orders_total_cust|CONSTRAINT_TYPE=CHECK"}));
  EXPECT_EQ(Ask(u"constraintcolumns", {u"TABLE_NAME=Orders", u"CONSTRAINT_NAME=c_orders_total_cust"}),
            (Rows{"TABLE_NAME=Orders|CONSTRAINT_NAME=c_orders_total_cust|COLUMN_NAME=total|COLUMN_POSITION=1",
                  "TABLE_NAME=Orders|CONSTRAINT_NAME=c_orders_total_cust|COLUMN_NAME=cust|COLUMN_POSITION=2"}));
  EXPECT_EQ(Ask(u"constraints", {u"TABLE_NAME=big"}), Rows());

  // The same name bare, in double quotes with the inner quote doubled, and in backquotes. All
  // three must lead to one table, and the dot inside must not be taken for the end of a schema
  // name.
  for (const auto* table : {u"TABLE_NAME=o'.\"; --", u"TABLE_NAME=\"o'.\"\"; --\"", u"TABLE_NAME=`o'.\"; --`"}) {
    EXPECT_EQ(Ask(u"constraintcolumns", {table}),
              Rows{"TABLE_NAME=o'.\"; --|CONSTRAINT_NAME=u_o'.\"; --_ a|COLUMN_NAME= a|COLUMN_POSITION=1"});
  }
}

TEST_P(SQLiteMetaData, SeesWhatAnotherConnectionHasJustCreated) {
  connection_ = ConnectToFile();
  const auto other = ConnectToFile();
  for (const auto* kind : {u"columns", u"indexes", u"indexcolumns", u"constraints"}) {
    // Each table is named after the kind being asked, so every round starts with one that does not
    // exist yet. The first request makes this connection read the schema, which the other
    // connection then changes; an answer from the old schema would still be empty. A single UNIQUE
    // column gives exactly one row in each of the four kinds.
    const TRestrictions table{Concat(u"TABLE_NAME=", kind)};
    EXPECT_EQ(Ask(kind, table).size(), 0);
    other->ExecuteSQLText(Concat(u"CREATE TABLE ", kind, u" (a UNIQUE)"));
    EXPECT_EQ(Ask(kind, table).size(), 1) << Narrow(kind);
  }
}

TEST_P(SQLiteMetaData, ATableIsFoundWhereAQueryWouldFindItAndHasItsOwnIndexes) {
  // SQLite looks a bare name up in temp, then main, then the attached databases. So big is the
  // temporary table and not the view in main, orders is the one in main and not the attached one,
  // and far is found only in the attached file. An index called by_cust exists in all three, so
  // finding an index by its name alone would mix up their columns.
  Sql(*connection_, Concat(u"ATTACH ", QuotedStr(file_), u" AS [a \"b]; CREATE TEMP TABLE big (t1, t2);",
                           u"CREATE INDEX temp.by_cust ON big (t2)"));
  Sql(*ConnectToFile(), u"CREATE TABLE far (f1, f2); CREATE INDEX by_cust ON far (f2); CREATE TABLE orders (hidden)");
  const struct {
    std::u16string_view table;
    std::string_view columns, index_columns;
  } cases[] = {{u"far", "f1,f2", "f2"}, {u"big", "t1,t2", "t2"}, {u"orders", "id,code,total,cust", "cust,total,code"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnNames(u"indexcolumns", c.table), c.index_columns);
    EXPECT_EQ(ColumnNames(u"columns", c.table), c.columns);
  }
}

TEST_P(SQLiteMetaData, ATableOfAnySortListsTheColumnsThatCanBeWritten) {
  Sql(*connection_,
      u"CREATE TABLE keyed (a, b, PRIMARY KEY (b, a)) WITHOUT ROWID; CREATE VIRTUAL TABLE words USING fts4(x, y);"
      u"CREATE TABLE derived (a, b GENERATED ALWAYS AS (a + 1) UNIQUE, c)");
  // Key columns come in the order of the key, so keyed gives "b,a" while its columns are "a,b".
  // The hidden columns of the virtual table are left out. A generated column can't be written and
  // is missing from the columns, but its index and constraint still name it.
  const struct {
    std::u16string_view table;
    std::string_view columns, key_columns;
  } cases[] = {{u"keyed", "a,b", "b,a"}, {u"words", "x,y", ""}, {u"derived", "a,c", "b"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnNames(u"columns", c.table), c.columns);
    EXPECT_EQ(ColumnNames(u"indexcolumns", c.table), c.key_columns);
    EXPECT_EQ(ColumnNames(u"constraintcolumns", c.table), c.key_columns);
  }
}

// No kind of SQLite's own copies its rows as they are, or asks for NULL.
TEST_P(SQLiteMetaData, ADerivedCatalogueCopiesTheRowsOfItsQuery) {
  // Overrides one kind and builds its answer with the inherited pieces in the order they need:
  // open the query, allocate the reader's buffer, lay out the result, then for each row init, copy
  // and append, and finish at the end.
  struct WithUsers : TSQLiteMetaData {
    TMemData& GetUsers(const TRestrictions&) override {
      std::u16string condition;
      // Column2 is the name SQLite gives to the second column of a VALUES list. The condition has
      // to select the rows where it is NULL, so a and c remain and b drops out.
      AddRestriction(condition, u"column2", /*allow_null=*/true, u"");
      record_set_->SetPropValue(pidLiteralValues, false);
      record_set_->SetSQL(u"SELECT * FROM (VALUES ('a', NULL), ('b', 1), ('c', NULL)) WHERE " + condition);
      record_set_->Open();
      source_reader_.AllocBuffer();
      LayoutObjectListResult();
      while (source_reader_.NextRecord()) {
        result_builder_.InitRecord();
        // Pairs source columns with result columns: 1 goes to 4, which comes out as OBJECT_NAME,
        // and 2 goes to 3. The latter is NULL in the rows that are left, so it doesn't show in the
        // expected text.
        CopyRowValues(std::array{1, 2}, std::array{4, 3});
        result_builder_.AppendRecord();
      }
      return FinishResult();
    }
  } derived;
  EXPECT_EQ(RowsOf(derived.GetMetaData(connection_.get(), nullptr, u"users", {})),
            (Rows{"RECNO=1|OBJECT_NAME=a", "RECNO=2|OBJECT_NAME=c"}));
}

TEST_P(SQLiteMetaData, ARequestThatRunsOutOfMemoryCanBeRepeated) {
  const TRestrictions table{u"TABLE_NAME=orders", u"INDEX_NAME=by_cust"};
  const Rows expected = Ask(u"indexcolumns", table);
  // Each round lets one more allocation through, so the failure moves step by step through the
  // whole request until a round completes without one. The inner scope ends before the check,
  // because the repeated request must run with normal allocation.
  for (int allowed = 0;; ++allowed) {
    {
      const FailingAllocation failing(allowed);
      IgnoringFailure([&] { meta_data_.GetMetaData(connection_.get(), nullptr, u"indexcolumns", table); });
      if (!failing.HasFailed()) break;
    }
    ASSERT_EQ(Ask(u"indexcolumns", table), expected) << allowed;
  }
}

}  // namespace
}  // namespace quillon
