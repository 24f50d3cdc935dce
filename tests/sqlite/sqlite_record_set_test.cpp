/*
 * Checks how a query turns SQLite's loosely typed columns into fields and how it brings their rows
 * in. Field types come from the declared column type where there is one, and otherwise from the
 * values that a run returns, so many tests compare the fields before and after a run. Query.Run
 * gives the rows as text, with commas between values and semicolons between rows. The later tests
 * stop a fetch halfway, by an SQL error or by failing allocations, and then use the same set
 * again.
 */
#include "platform/text.h"
#include "sqlite/provider_fixture.h"
#include "support/failing_allocation.h"

namespace quillon {
namespace {

using SQLiteRecordSet = ProviderTest;

// The parts of a field description that a declared type decides. Length and scale default to 0 and
// take part in the comparison, so a case that lists only a type also demands that the other two
// are 0. PrintTo lets GoogleTest show a mismatch in readable form.
struct FieldType {
  TDataTypeCode Type;
  int Length = 0;
  int Scale = 0;

  bool operator==(const FieldType&) const = default;
  friend void PrintTo(const FieldType& type, std::ostream* out) {
    *out << type.Type << '(' << type.Length << ',' << type.Scale << ')';
  }
};

FieldType TypeOf(const TFieldDesc& field) { return {field.GetDataType(), field.TypeLength, field.TypeScale}; }

TEST_P(SQLiteRecordSet, ADeclaredTypeGivesTheFieldThatTheSettingsAskFor) {
  // String lengths are in bytes of the code page: VARCHAR(20) needs 20 in 1252, 40 in 936 and 80
  // in UTF-8. The limit applies to that size, so in UTF-8 16383 characters (65532 bytes) still fit
  // a string field, while 16384 (65536 bytes) become a memo. Numeric types are cut to what the
  // field can hold: NUMERIC(20,6) becomes a BCD of 18,4.
  const struct {
    std::u16string_view declared;
    FieldType field;
    Settings of_connection = {};
    Settings of_set = {};
    CodePage code_page = 1252;
  } cases[] = {
      {u"varchar(20)", {fdtString, 20}},
      {u"VARCHAR(20)", {fdtString, 40}, {}, {}, 936},
      {u"VARCHAR(20)", {fdtString, 80}, {}, {}, 65001},
      {u"VARCHAR(20)", {fdtWideString, 20}, {{pidUseUnicode, true}}, {}, 65001},
      {u"VARCHAR(16383)", {fdtString, 65532}, {}, {}, 65001},
      {u"VARCHAR(16384)", {fdtMemo, 16384}, {}, {}, 65001},
      {u"VARCHAR(65537)", {fdtWideMemo}, {{pidUseUnicode, true}}},
      {u"VARCHAR(255)", {fdtMemo, 255}, {}, {{pidLongStrings, false}}},
      {u"VARCHAR(32)", {fdtExtString, 32}, {}, {{pidInlineStrings, false}}},
      {u"VARCHAR", {fdtMemo}},
      {u"JSON", {fdtString, 8192}, {}, {{pidUnknownAsString, true}}},
      {u"", {fdtMemo}},
      {u"VARBINARY", {fdtBlob}},
      {u"VARBINARY(65537)", {fdtBlob}},
      {u"VARBINARY(100)", {fdtExtVarBytes, 100}, {}, {{pidInlineStrings, false}}},
      {u"NUMERIC(10,2)", {fdtFloat, 10, 2}},
      {u"NUMERIC(20,6)", {fdtBCD, 18, 4}, {{pidEnableBCD, true}}},
      {u"NUMERIC(40,35)", {fdtFMTBCD, 32, 32}, {{pidEnableBCD, true}, {pidEnableFMTBCD, true}}},
      {u"TINYINT", {fdtInt16}},
  };
  for (const auto& c : cases) {
    const ScopedCodePage code_page(c.code_page);
    const auto connection = ConnectToMemory(c.of_connection);
    Sql(*connection, Concat(u"CREATE TABLE t(a ", c.declared, u")"));
    Query query(*connection, u"SELECT a FROM t", c.of_set);
    query.Prepare();
    EXPECT_EQ(TypeOf(query.Field(0)), c.field) << Narrow(c.declared);
    // A type described from its text alone must come out as large as the field of the real column,
    // or buffers planned from one would not suit the other.
    EXPECT_EQ(query.DescribeDeclaredType(c.declared).FieldSize(), query.Field(0).ValueSize);
  }
}

// The words GENERATED ALWAYS must not become part of the type, whether in capitals, in small
// letters with a line break between them, or left out as for column d.
TEST_P(SQLiteRecordSet, AGeneratedColumnHasItsDeclaredType) {
  const auto connection = ConnectToMemory();
  Sql(*connection,
      u"CREATE TABLE t(a, b REAL GENERATED ALWAYS AS (a), c DATE generated\nalways AS (a), d BLOB AS (a))");
  Query query(*connection, u"SELECT b, c, d FROM t");
  query.Prepare();
  EXPECT_EQ(query.Field(0).GetDataType(), fdtFloat);
  EXPECT_EQ(query.Field(1).GetDataType(), fdtDate);
  EXPECT_EQ(query.Field(2).GetDataType(), fdtBlob);
}

TEST_P(SQLiteRecordSet, AFieldKnowsWhereItsColumnComesFrom) {
  const auto connection = ConnectToMemory();
  Sql(*connection, u"CREATE TABLE [my t](id INTEGER PRIMARY KEY AUTOINCREMENT, b CHAR(3) NOT NULL)");
  // Two result columns are called x. The second is renamed x_1 so that field names stay unique,
  // and as an expression it has no table behind it.
  Query query(*connection, u"SELECT b AS x, id, 1 AS x FROM [my t]");
  query.Open();
  EXPECT_EQ(query.Field(0).ActualName, u"b");
  EXPECT_TRUE(query.Field(0).NotNull && query.Field(0).FixedLength && !query.Field(0).AutoIncrement);
  EXPECT_EQ(query.Field(0).TableInfo->GetQualifiedName(), u"main.[my t]");
  EXPECT_EQ(query.Field(2).FieldName, u"x_1");
  EXPECT_EQ(query.Field(2).TableInfo, nullptr);
  query.SetPropValue(pidUpdatingTable, u"");
  EXPECT_EQ(query.IdentityField(), &query.Field(1));

  // Puts back the value of a function that no library has filled in, as if the engine offered no
  // column metadata. A field then can't name its table, but the table list still gets it from the
  // SQL text.
  EntryPointsOf(*connection).sqlite3_column_table_name = TEntryPoints().sqlite3_column_table_name;
  query.SetSQL(u"SELECT b FROM main.[my t]");
  query.Open();
  EXPECT_EQ(query.Field(0).TableInfo, nullptr);
  EXPECT_EQ(query.TablesInfo().GetItem(0).TableName(), u"[my t]");
}

// A parameter has no declared type, so Prepare alone can't settle the field, and each run has to
// set it anew from its own first value. 1 << 40 is beyond 32 bits and gives a 64-bit field; NULL
// says nothing about a type and gives a memo.
TEST_P(SQLiteRecordSet, APreparedExpressionTakesItsTypeFromTheFirstRowOfEachExecution) {
  const struct {
    TypedValue value;
    TDataTypeCode field;
    std::u16string_view row;
  } cases[] = {
      {{fdtInt32, 7}, fdtInt32, u"7"},         {{fdtInt64, int64_t{1} << 40}, fdtInt64, u"1099511627776"},
      {{fdtFloat, 2.5}, fdtFloat, u"2.5"},     {{fdtInt32, Variant::Null()}, fdtMemo, u"(null)"},
      {{fdtBlob, TBytes{'a'}}, fdtBlob, u"a"}, {{fdtString, u"text"}, fdtMemo, u"text"},
  };
  const auto connection = ConnectToMemory();
  Query query(*connection, u"SELECT ?");
  query.Prepare();
  for (const auto& c : cases) {
    EXPECT_EQ(query.Bind({c.value}).Run(), c.row);
    EXPECT_EQ(query.Field(0).GetDataType(), c.field);
  }
}

TEST_P(SQLiteRecordSet, APreparedSetIsDescribedAgainOnlyWhenItsColumnsChange) {
  const auto connection = ConnectToFile();
  Sql(*connection, u"CREATE TABLE t(a INT); INSERT INTO t VALUES (1)");
  Query query(*connection, u"SELECT *, 5 FROM t");
  query.Prepare();
  EXPECT_EQ(query.Run(), u"1,5");

  int rebuilds = 0;
  query.FieldsChangedHook = [&] { ++rebuilds; };
  EXPECT_EQ(query.Run(), u"1,5");
  // Any change of the schema makes SQLite compile the statement again, even for a table that the
  // query doesn't use. Since the columns stay the same, the fields must not be rebuilt.
  Sql(*connection, u"CREATE TABLE unrelated(a)");
  EXPECT_EQ(query.Run(), u"1,5");
  EXPECT_EQ(rebuilds, 0);

  Sql(*ConnectToFile(), u"DROP TABLE t; CREATE TABLE t(b VARCHAR(9), c REAL); INSERT INTO t VALUES ('x', 0.5)");
  EXPECT_EQ(query.Run(), u"x,0.5,5");
  // This time the column names stay and only their types change, so comparing names or the number
  // of columns would miss it.
  Sql(*connection, u"DROP TABLE t; CREATE TABLE t(b BIGINT, c TEXT); INSERT INTO t VALUES (8, 'y')");
  query.Reopen();
  EXPECT_EQ(query.RemainingRows(), u"8,y,5");
  // The hook refers to rebuilds, which is declared after the query and so destroyed before it.
  query.FieldsChangedHook = nullptr;
}

// The unary plus makes each column an expression without a declared type. Column a starts with
// integers and b hides its 2.5 in the middle, so a look at the first row would not do: a mix of
// integers and reals becomes text, and c needs 64 bits because of its last row alone.
TEST_P(SQLiteRecordSet, DetectionLooksAtEveryRowOfEveryUndeterminedColumn) {
  const auto connection = ConnectToMemory();
  Sql(*connection, u"CREATE TABLE t(a, b, c); INSERT INTO t VALUES (1, 1, 1), (2, 2.5, 2), (3.5, 3, 1 << 40)");
  Query query(*connection, u"SELECT +a, +b, +c FROM t", {{pidDetectUndeclaredTypes, true}, {pidUnknownAsString, true}});
  query.Prepare();
  EXPECT_EQ(query.Run(), u"1,1,1;2,2.5,2;3.5,3,1099511627776");
  EXPECT_EQ(TypeOf(query.Field(0)), (FieldType{fdtString, 8192}));
  EXPECT_EQ(query.Field(2).GetDataType(), fdtInt64);

  // The prepared query must detect again on the next run, because 0.5 doesn't fit the 64-bit field
  // found before.
  Sql(*connection, u"UPDATE t SET c = 0.5 WHERE b = 3");
  EXPECT_EQ(query.Run(), u"1,1,1;2,2.5,2;3.5,3,0.5");
}

TEST_P(SQLiteRecordSet, RowsComeInBlocksUntilTheyEndOrFail) {
  const auto connection = ConnectToMemory();
  Sql(*connection, u"CREATE TABLE t(a INT, b TEXT); INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, NULL), (4, 'd')");
  for (const bool unidirectional : {false, true}) {
    // With four rows, blocks of 1 and 2 end exactly at the last row, 3 leaves a second block
    // partly filled, and 25 takes everything at once.
    for (const int32_t block : {1, 2, 3, 25}) {
      Query query(*connection, u"SELECT * FROM t", {{pidFetchRows, block}, {pidUnidirectional, unidirectional}});
      EXPECT_EQ(query.Run(), u"1,a;2,b;3,(null);4,d");
      EXPECT_FALSE(query.Command().IsPrepared());
    }
  }

  Query query(*connection, u"SELECT a FROM t", {{pidFetchRows, 1}});
  query.Open();
  // Counts the rows fetched so far and not those of the whole result, hence 1 until the set has
  // moved to its end.
  EXPECT_EQ(query.GetRecordCount(), 1);
  query.MoveToEnd();
  EXPECT_EQ(query.GetRecordCount(), 4);

  // For a = 3 the argument is -9223372036854775808, whose absolute value has no 64-bit form, so
  // the third step fails. The two rows before it must still be delivered, the error is raised
  // once, and after it the set is at its end.
  query.SetSQL(u"SELECT b, abs(-9223372036854775805 - a) > 0 FROM t");
  query.Open();
  EXPECT_EQ(query.NextRow(), u"a,1");
  EXPECT_EQ(query.NextRow(), u"b,1");  // read before the step that failed
  EXPECT_EQ(FailureOf<ESQLiteError>([&] { query.NextRow(); }), u"integer overflow");
  EXPECT_EQ(query.NextRow(), u"(end)");
}

TEST_P(SQLiteRecordSet, RebuildingTheFieldsRunsTheStatementAndLeavesItUnprepared) {
  const auto connection = ConnectToMemory();
  Query query(*connection, u"SELECT 2.5");
  // 2.5 has no declared type, so the statement must really run for its field to be known. The run
  // must leave neither a prepared command nor a result kind behind.
  query.RebuildFields();
  EXPECT_EQ(query.Field(0).GetDataType(), fdtFloat);
  EXPECT_FALSE(query.Command().IsPrepared());
  EXPECT_EQ(query.Command().ResultKind, rkUnknown);
  EXPECT_EQ(query.Run(), u"2.5");
}

TEST_P(SQLiteRecordSet, RunningOutOfMemoryAnywhereLeavesTheSetUsableAndNoStatementRunning) {
  const auto connection = ConnectToMemory();
  Sql(*connection, u"CREATE TABLE t(a VARCHAR(40), b TEXT); INSERT INTO t VALUES ('\u00E4', 'b'), ('c', NULL)");
  for (const bool prepared : {false, true}) {
    bool failed = true;
    // Lets one more allocation succeed in each round until Prepare, Open and FetchAll get through
    // without a failure. Each round makes a new query, so that what is tested is recovery from
    // that one failure.
    for (int allowed = 0; failed; ++allowed) {
      Query query(*connection, u"SELECT :1; SELECT *, :2 FROM t", {{pidInlineStrings, false}, {pidFetchRows, 1}});
      query.BindIntegers({1, 2});
      {
        const FailingAllocation allocation(allowed);
        IgnoringFailure([&] {
          if (prepared) query.Prepare();
          query.Open();
          query.FetchAll();
        });
        failed = allocation.HasFailed();
      }
      // SQLite refuses to drop a table while another statement on the same connection is still
      // running, so this succeeds only if the failed attempt left none active.
      ASSERT_EQ(ErrorCodeOf([&] { Sql(*connection, u"CREATE TABLE u(a); DROP TABLE u"); }), SQLITE_OK) << allowed;
      ASSERT_EQ(query.Run(), u"\u00E4,b,2;c,(null),2") << allowed;
    }
  }
}

QUILLON_TEST_BOTH_ENGINES(SQLiteRecordSet);

}  // namespace
}  // namespace quillon
