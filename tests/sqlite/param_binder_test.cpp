/*
 * Checks how parameter values travel from command descriptors to the markers of a SQL script.
 * Queries on in-memory databases return their rows as text, with commas between columns and
 * semicolons between rows, so the outcome shows which value reached which marker and in what form.
 * Binding is tried by ordinal and by name, across several statements, and for rows fetched after
 * the parameters have changed.
 */
#include "common/store/blob.h"
#include "common/store/timestamp_offset.h"
#include "sqlite/provider_fixture.h"

namespace quillon {
namespace {

using namespace std::string_literals;

using ParamBinding = ProviderTest;

// Without bytes the blob is left unwritten and binds as NULL, while an empty view is written and
// binds as an empty value.
Variant BlobValue(std::optional<ByteView> bytes, bool is_unicode = false) {
  const auto blob = MakeRef<TBlob>(is_unicode);
  if (bytes) blob->WriteAllBytes(*bytes);
  return SharedObjectToVariant(*blob);
}

// What the engine received, as an SQL literal.
std::u16string Bound(TSQLiteConnection& connection, const TypedValue& value) {
  // quote() makes the storage class visible: numbers stand bare, text is in quotes, and a blob is
  // written as X'..'.
  return Query(connection, u"SELECT quote(?)").Bind({value}).Run();
}

TEST_P(ParamBinding, OrdinalsMeetMarkersAcrossTheWholeText) {
  // Numbered ? markers name their ordinal, while other new markers take the number after the
  // highest so far. In "?2, :1, ?1" the :1 is merely a name and becomes 3, which gives 20,30,10.
  // Names ignore case but keep their prefix, so @a, $a and :a are three markers. Numbering runs on
  // through later statements, and the rows are those of the last one.
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"SELECT ?, ?", u"10,20"},
      {u"SELECT :1, :2", u"10,20"},
      {u"SELECT ?2, ?1, ?4", u"20,10,40"},
      {u"SELECT :a, :b, :A, :1", u"10,20,10,30"},
      {u"SELECT @a, $a, :a, $b::c(x), @a", u"10,20,30,40,10"},
      {u"SELECT ?2, :1, ?1", u"20,30,10"},
      {u"SELECT :1; SELECT :2, :3", u"20,30"},
      {u"SELECT ?; SELECT ?", u"20"},
      {u"SELECT :a, :b; SELECT :c, :a", u"30,10"},
      {u"SELECT :1, :2; SELECT :3, ?1", u"30,10"},
      {u"SELECT ':x?' [?], ? \"@y\", ? a$b, ? `:z`", u":x?,10,20,30"},
      {u"SELECT /*/ ? :x */ ?,\f-- \r ? :y \1\n ?", u"10,20"},
      {u"CREATE VIRTUAL TABLE v USING fts4(@a); SELECT ?", u"10"},
  };
  const auto connection = ConnectToMemory();
  for (const auto& [sql, rows] : cases) {
    // The same four values are bound to each text, so descriptors left over are no error.
    EXPECT_EQ(Query(*connection, sql).BindIntegers({10, 20, 30, 40}).Run(), rows) << Narrow(sql);
  }
}

TEST_P(ParamBinding, AMarkerWithoutADescriptorFailsBeforeAnythingRunsAndOneWithoutAValueIsNull) {
  const auto connection = ConnectToMemory();
  Query script(*connection, u"CREATE TABLE t(a); INSERT INTO t VALUES (:1), (:2), (:3)");
  // The markers of the INSERT are checked before the CREATE TABLE runs, which is why the database
  // is still empty below.
  EXPECT_EQ(FailureOf([&] { script.BindIntegers({1}).Run(); }), u"Incorrect parameter.");
  // This makes two descriptors for three markers, so the script must still fail.
  script.Command().AddParam();
  EXPECT_EQ(FailureOf([&] { script.Run(); }), u"Incorrect parameter.");
  EXPECT_EQ(Sql(*connection, u"SELECT count(*) FROM sqlite_master"), u"0");
  // The third descriptor is null and the second has no value. Both are stored as NULL.
  script.Command().AddParam().SetNull(true);
  script.Run();
  EXPECT_EQ(Sql(*connection, u"SELECT a FROM t"), u"1;(null);(null)");

  Query gap(*connection, u"SELECT ?2");
  // Marker ?2 leaves ordinal 1 unused, so the first descriptor may lack a type and a value.
  EXPECT_EQ(gap.Bind({{fdtUnknown, {}}, {fdtInt32, 2}}).Run(), u"2");
}

TEST_P(ParamBinding, NamedDescriptorsBindByName) {
  const auto connection = ConnectToMemory();
  Query query(*connection, u"SELECT :a; SELECT :[b c], :a, :unset, @A");
  // The descriptors are made from the SQL text, so this must be set before Params is read. The
  // blank in [b c] becomes an underscore in the name, and @A shares the descriptor of :a.
  query.Command().SetPropValue(pidCreateParamDescs, true);
  query.Command().Params().GetByName(u"a").SetValue(u"one");
  query.Command().Params().GetByName(u"b_c").SetValue(u"two");
  EXPECT_EQ(query.Run(), u"two,one,(null),one");

  query.SetSQL(u"SELECT :a, @other");
  // No descriptor has the name other, so the marker fails by name and does not take a value by
  // position.
  EXPECT_EQ(FailureOf([&] { query.Run(); }), u"Incorrect parameter.");
}

TEST_P(ParamBinding, EachTypeReachesTheEngineInItsFormWhateverTheLocale) {
  // The settings in force use a decimal comma and dotted dates, yet the literals expected below
  // keep the point and the ISO form.
  const ScopedFormatSettings locale(ForeignFormatSettings());
  const TDateTime moment = SQLTimeStampToDateTime({2019, 11, 27, 12, 34, 56, 0});
  const std::pair<TypedValue, std::u16string_view> cases[] = {
      {{fdtInt32, Variant::Null()}, u"NULL"},
      {{fdtBoolean, true}, u"1"},
      {{fdtUInt32, UINT32_MAX}, u"4294967295"},
      {{fdtInt64, u"-9223372036854775807"}, u"-9223372036854775807"},
      {{fdtInt64, IntToBcd(INT64_MAX)}, u"9223372036854775807"},
      {{fdtFMTBCD, StrToBcd(u"9007199254740993.00", u'.')}, u"9007199254740993"},
      {{fdtBCD, StrToBcd(u"12.5", u'.')}, u"12.5"},
      {{fdtCurrency, Currency{25000}}, u"2.5"},
      {{fdtUInt64, UINT64_MAX}, u"'18446744073709551615'"},
      {{fdtExtended, 1.5}, u"'1.5'"},
      {{fdtDate, Variant::Date(moment)}, u"'2019-11-27'"},
      {{fdtTime, Variant::Date(moment)}, u"'12:34:56'"},
      {{fdtDateTime, Variant::Date(moment)}, u"'2019-11-27 12:34:56'"},
      {{fdtSQLTimeStamp, TSQLTimeStamp{2019, 11, 27, 1, 2, 3, 250}}, u"'2019-11-27 01:02:03.25'"},
      {{fdtTimeStampOffset, TimeStampOffsetToVariant({2019, 11, 27, 1, 2, 3, 5, -5, 30})},
       u"'2019-11-27 01:02:03.005 -05:30'"},
      {{fdtString, ""s}, u"''"},
      {{fdtWideString, u""}, u"''"},
      {{fdtString, "\xE4"s}, u"'\u00E4'"},
      {{fdtMemo, BlobValue(AsBytes("\xE4"))}, u"'\u00E4'"},
      {{fdtMemo, BlobValue(ByteView())}, u"''"},
      {{fdtMemo, BlobValue(std::nullopt)}, u"NULL"},
      {{fdtWideMemo, BlobValue(AsBytes(u"\u00E4"), true)}, u"'\u00E4'"},
      {{fdtVarBytes, TBytes{0, 255}}, u"X'00FF'"},
      {{fdtBytes, TBytes()}, u"X''"},
      {{fdtBlob, u"\u00E4"}, u"X'E4'"},
      {{fdtBlob, BlobValue(ByteView())}, u"X''"},
      {{fdtBlob, BlobValue(std::nullopt)}, u"NULL"},
  };
  const auto connection = ConnectToMemory();
  // UINT64_MAX is expected as text, since the engine's integers are signed and have 64 bits. The
  // BCD value 9007199254740993 is 2^53 + 1 and would lose its last digit in a double. Fractions of
  // a second lose trailing zeros, so 250 ms is .25, but keep leading ones, so 5 ms is .005.
  for (const auto& [value, literal] : cases) EXPECT_EQ(Bound(*connection, value), literal);

  // quote() stops at a zero character, so hex() is used to show that the bytes after it arrive
  // too.
  EXPECT_EQ(Query(*connection, u"SELECT hex(?), hex(?)").Bind({{fdtString, "a\0b"s}, {fdtWideString, u"a\0b"s}}).Run(),
            u"610062,610062");
  EXPECT_THROW(Bound(*connection, {fdtInt32, u"abc"}), EVariantError);
  EXPECT_EQ(FailureOf([&] {
              // An object that is no blob has no bytes to bind and must raise an error.
              Bound(*connection, {fdtBlob, Variant::Object(MakeRef<TVariantObject>())});
            }),
            u"Cannot convert type");
}

TEST_P(ParamBinding, TheConnectionsFormatsAlsoApplyToACommandThatRunsAlone) {
  const auto connection = ConnectToMemory({{pidDateFormat, u"dd.mm.yyyy"}, {pidTimeFormat, u"hh-nn-ss.zzz"}});
  Sql(*connection, u"CREATE TABLE t(a TEXT)");
  Query insert(*connection, u"INSERT INTO t VALUES (?)");
  // The command is prepared before its value is bound and then executed directly, not through Run,
  // so the connection's formats must reach this path as well.
  insert.Prepare();
  insert.Bind({{fdtSQLTimeStamp, TSQLTimeStamp{2019, 11, 27, 1, 2, 3, 250}}}).Command().Execute();
  EXPECT_EQ(Sql(*connection, u"SELECT a FROM t"), u"27.11.2019 01-02-03.250");
}

TEST_P(ParamBinding, PendingRowsKeepTheValuesThatTheyWereExecutedWith) {
  const auto connection = ConnectToMemory();
  Sql(*connection, u"CREATE TABLE t(a INT); INSERT INTO t VALUES (1), (2), (3)");
  const std::string text(100, 'x');
  Query query(*connection, u"SELECT hex(substr(?, a, 1)), substr(?, a, 1) FROM t", {{pidFetchRows, 1}});
  // With one row fetched at a time, later rows are computed after the two changes below. The
  // statement must therefore keep its own hold on the values: 61, 62 and 63 are the bytes of abc,
  // whereas xyz would show as 78 and up.
  query.Bind({{fdtBlob, BlobValue(AsBytes("abc"))}, {fdtString, text}}).Open();
  // The cast is valid because the first parameter was bound to a blob just above. Writing through
  // it alters the very object that was passed in.
  static_cast<TBlob*>(query.Command().Params().GetItem(0).GetObject())->WriteAt(0, AsBytes("xyz"));
  query.Command().Params().clear();
  EXPECT_EQ(query.RemainingRows(), u"61,x;62,x;63,x");
}

// Tests declared with TEST_P run only once their suite is instantiated, so those above depend on
// this line.
QUILLON_TEST_BOTH_ENGINES(ParamBinding);

}  // namespace
}  // namespace quillon
