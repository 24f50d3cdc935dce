/*
 * Checks how stored values come back as field values, with the compiled-in engine and with a
 * client library. Many tests go through Read, which builds a one-column table t of a given
 * declared type, stores one SQL expression in it and returns the first field of the first row.
 * StoreLiteral drops t beforehand, so several reads can share a connection. The other tests write
 * their own tables or queries where they need several rows, bound parameters or a changed field
 * type.
 */
#include "common/store/timestamp_offset.h"
#include "platform/text.h"
#include "sqlite/provider_fixture.h"

namespace quillon {
namespace {

using RowReading = ProviderTest;

Variant Moment(const TSQLTimeStamp& stamp) { return Variant::Date(SQLTimeStampToDateTime(stamp)); }

void StoreLiteral(TSQLiteConnection& connection, std::u16string_view declared, std::u16string_view literal) {
  Sql(connection,
      Concat(u"DROP TABLE IF EXISTS t; CREATE TABLE t(a ", declared, u"); INSERT INTO t VALUES (", literal, u")"));
}

// The literal is pasted into the INSERT as SQL, so it may be an expression such as 1 << 32 or a
// call of julianday. The engine evaluates it and applies the affinity of the declared type before
// storing, which decides what the reader meets. The settings go to the query; those of the
// connection are up to the caller.
Variant Read(TSQLiteConnection& connection, std::u16string_view declared, std::u16string_view literal,
             const Settings& settings = {}) {
  StoreLiteral(connection, declared, literal);
  Query query(connection, u"SELECT a FROM t", settings);
  query.Open();
  return query.NextValue();
}

TEST_P(RowReading, EveryDeclaredTypeMakesTheRoundTripThroughAFile) {
  const std::pair<CodePage, std::u16string> texts[] = {
      {1252, u"gr\u00FC\u00DF \u20AC"}, {936, u"\u4E2D\u6587 x"}, {65001, u"\u00FC\u4E2D\U0001F600"}};
  const Settings text_modes[] = {{}, {{pidUseUnicode, true}}, {{pidASCIIDataBase, true}}};
  for (const auto& [page, text] : texts) {
    // Set before the cases are built, because WideToAnsi below converts the text under this code
    // page, and held until the values have been read back.
    const ScopedCodePage code_page(page);
    const std::pair<std::u16string_view, TypedValue> columns[] = {
        {u"TINYINT", {fdtInt8, INT8_MIN}},
        {u"SMALLINT", {fdtInt16, INT16_MIN}},
        {u"INT", {fdtInt32, INT32_MIN}},
        {u"INTEGER", {fdtInt32, INT32_MAX}},
        {u"MEDIUMINT", {fdtInt32, 0}},
        {u"BIGINT", {fdtInt64, INT64_MIN}},
        {u"UNSIGNED BIG INT", {fdtInt64, INT64_MAX}},
        {u"REAL", {fdtFloat, 0.1}},
        {u"FLOAT", {fdtFloat, -1e300}},
        {u"DOUBLE", {fdtFloat, 0.0}},
        {u"NUMERIC(10,4)", {fdtBCD, StrToBcd(u"0.0001", u'.')}},
        {u"DECIMAL(20,3)", {fdtFMTBCD, StrToBcd(u"-12345.678", u'.')}},
        {u"NUMBER", {fdtFMTBCD, IntToBcd(INT64_MAX)}},
        {u"MONEY", {fdtCurrency, 12.75}},
        {u"BOOLEAN", {fdtBoolean, true}},
        {u"BIT", {fdtBoolean, false}},
        {u"CHAR(8)", {fdtWideString, text}},
        {u"VARCHAR(40)", {fdtString, WideToAnsi(text)}},
        {u"VARCHAR(40)", {fdtString, u""}},
        {u"TEXT", {fdtWideMemo, text + std::u16string(5000, u'\0') + text}},
        {u"CLOB", {fdtMemo, u""}},
        {u"", {fdtWideString, text}},
        {u"BINARY(3)", {fdtBytes, TBytes{0, 1, 255}}},
        {u"VARBINARY(40)", {fdtVarBytes, TBytes{0, 1, 255}}},
        {u"VARBINARY(40)", {fdtVarBytes, TBytes()}},
        {u"BLOB", {fdtBlob, TBytes(5000, 0xFE)}},
        {u"BLOB", {fdtBlob, TBytes()}},
        {u"DATE", {fdtDate, Moment({1, 1, 1})}},
        {u"TIME", {fdtTime, Moment({1899, 12, 30, 23, 59, 59})}},
        {u"DATETIME", {fdtDateTime, Moment({1850, 6, 7, 8, 9, 10})}},
        {u"TIMESTAMP", {fdtSQLTimeStamp, Moment({9999, 12, 31, 23, 59, 59, 999})}},
        {u"TIMESTAMPTZ", {fdtTimeStampOffset, TimeStampOffsetToVariant({2019, 11, 27, 1, 2, 3, 50, -5, 30})}},
    };
    // These grow in step with the values, so case i becomes column c<i> and is bound to the marker
    // at the same place: TINYINT is c0, SMALLINT c1.
    std::u16string definitions, markers;
    std::vector<TypedValue> values;
    for (const auto& [declared, value] : columns) {
      definitions += Concat(u", c", IntToStr(std::ssize(values)), u" ", declared);
      markers += u", ?";
      values.push_back(value);
    }

    for (const Settings& mode : text_modes) {
      const auto connection = ConnectToFile(mode);
      connection->SetPropValue(pidEnableFMTBCD, true);
      // The markers stand in one INSERT of the script. The second INSERT gives only the id, so row
      // 2 holds NULL in each tested column.
      Query(*connection, Concat(u"BEGIN; DROP TABLE IF EXISTS t; CREATE TABLE t(id", definitions,
                                u"); INSERT INTO t VALUES (1", markers, u"); INSERT INTO t(id) VALUES (2); COMMIT"))
          .Bind(values)
          .Run();
      // A fresh connection has to take both the declarations and the values from the file.
      connection->Disconnect();
      connection->Connect();
      // Each column is read twice: i / 2 picks the column and the parity of i switches inline
      // strings. So i = 0 and i = 1 both read c0, first with the setting on, then off.
      for (size_t i = 0; i < 2 * values.size(); ++i) {
        const auto& [declared, written] = columns[i / 2];
        SCOPED_TRACE(Narrow(declared) + " in code page " + std::to_string(page));
        Query query(*connection, Concat(u"SELECT c", UIntToStr(i / 2), u" FROM t"), {{pidInlineStrings, i % 2 == 0}});
        query.Open();
        const Variant read = query.NextValue();
        // Binary values are compared byte by byte through ToAnsi, the rest as variants. HasValue
        // is asked as well, so that an empty text or blob that came back as no value fails.
        EXPECT_TRUE(read.HasValue() &&
                    (written.Value.Bytes() ? read.ToAnsi() == written.Value.ToAnsi() : read == written.Value));
        EXPECT_TRUE(query.NextValue().IsNull());
      }
    }
  }
}

TEST_P(RowReading, TheFileHoldsUtf8UnlessItIsAnAsciiDatabase) {
  // hex shows the stored bytes, first of a literal in the statement's text and then of a bound
  // value, since the two reach the engine by different ways. The character is C3 A4 in UTF-8 and
  // E4 in code page 1252, which the fixture sets. With both settings on, Unicode wins.
  const std::pair<Settings, std::u16string_view> cases[] = {
      {{}, u"C3A4,C3A4"},
      {{{pidASCIIDataBase, true}}, u"E4,E4"},
      {{{pidASCIIDataBase, true}, {pidUseUnicode, true}}, u"C3A4,C3A4"}};
  for (const auto& [settings, bytes] : cases) {
    const auto connection = ConnectToMemory(settings);
    EXPECT_EQ(Query(*connection, u"SELECT hex('\u00E4'), hex(?)").Bind({{fdtWideString, u"\u00E4"}}).Run(), bytes);
  }
}

TEST_P(RowReading, ALongValueIsCutToItsFieldBetweenCharacters) {
  // Without Unicode the declared length counts characters, not bytes: VARCHAR(2) in code page 936
  // keeps a and one Chinese character, three bytes together. With Unicode it counts UTF-16 units:
  // a and the emoji need three, and cutting after two would split the surrogate pair, so just a
  // remains. VARBINARY(2) counts bytes.
  const struct {
    CodePage code_page;
    bool unicode;
    std::u16string_view declared, stored, read;
  } cases[] = {
      {1252, false, u"VARCHAR(3)", u"'a\u00E4bc'", u"a\u00E4b"},
      {936, false, u"VARCHAR(2)", u"'a\u4E2D\u6587'", u"a\u4E2D"},
      {65001, false, u"VARCHAR(1)", u"'\u4E2D\u6587'", u"\u4E2D"},
      {1252, true, u"VARCHAR(2)", u"'a\U0001F600'", u"a"},
      {1252, false, u"VARBINARY(2)", u"x'616263'", u"ab"},
  };
  for (const auto& c : cases) {
    const ScopedCodePage code_page(c.code_page);
    EXPECT_EQ(Read(*ConnectToMemory({{pidUseUnicode, c.unicode}}), c.declared, c.stored).ToText(), c.read);
  }
  for (const auto* declared : {u"VARCHAR(32)", u"VARBINARY(32)"}) {
    // The engine makes a value of 40 characters, which must be cut to 32 even when strings are not
    // held inline.
    EXPECT_EQ(Read(*ConnectToMemory(), declared, u"printf('%40s', 'x')", {{pidInlineStrings, false}}).ToText().size(),
              32u);
  }
}

TEST_P(RowReading, AnIntegerThatDoesNotFitFailsTheFetchAndNamesItsColumn) {
  const auto connection = ConnectToMemory({{pidEnableBCD, true}});
  // 32768 is one more than a 16-bit field holds, and -2147483649 below is one less than a 32-bit
  // field holds.
  EXPECT_EQ(FailureOf([&] { Read(*connection, u"SMALLINT", u"32768"); }),
            u"The value 32768 of column \"a\" does not fit a 16-bit field");
  EXPECT_THROW(Read(*connection, u"INTEGER", u"-2147483649"), ERangeError);
  // The currency value is a 64-bit count of ten-thousandths, and 1 << 62 times 10000 overflows it.
  // The next value just fits: 922337203685477 times 10000 is 9223372036854770000, a little under
  // the 64-bit maximum. 1.23456 is 12345.6 ten-thousandths and rounds to 12346.
  EXPECT_THROW(Read(*connection, u"NUMERIC", u"1 << 62"), EConvertError);
  EXPECT_EQ(Read(*connection, u"NUMERIC", u"922337203685477").ToCurrency().TenThousandths, 9223372036854770000);
  EXPECT_EQ(Read(*connection, u"NUMERIC", u"1.23456").ToCurrency().TenThousandths, 12346);
  // The low 32 bits of this value are zero, so the test for true has to look at all 64 bits.
  EXPECT_TRUE(Read(*connection, u"BOOLEAN", u"1 << 32").ToBool());
}

TEST_P(RowReading, AnExpressionThatBeganAsAnIntegerNeverLosesAFraction) {
  const auto connection = ConnectToMemory();
  // INT affinity leaves 0.5 a real number because it has no exact integer form. The sum for kind 1
  // is the integer 10, which settles the type of the column; the sum for kind 2 is 10.5 and cannot
  // be held by it.
  Sql(*connection, u"CREATE TABLE t(kind INT, price INT); INSERT INTO t VALUES (1, 10), (2, 10), (2, 0.5)");
  EXPECT_EQ(FailureOf([&] { Sql(*connection, u"SELECT kind, sum(price) AS total FROM t GROUP BY kind"); }),
            u"The value 10.5 of column \"total\" does not fit the integer type of its first row");
  // After a 32-bit or a 64-bit integer in the first row come fractions, a number above the 64-bit
  // range, a text that is no number and a blob.
  for (const auto* sql : {u"VALUES (1), (-0.5)", u"VALUES (1 << 40), (2.5)", u"VALUES (1 << 40), (1e19)",
                          u"VALUES (1), ('abc')", u"VALUES (1), (x'31')"}) {
    EXPECT_THROW(Sql(*connection, sql), ERangeError) << Narrow(sql);
  }
  // Later values pass if they are whole numbers, whatever their storage class: 2.0 is read as 2
  // and the text '-7' as -7.
  EXPECT_EQ(Sql(*connection, u"VALUES (1), (2.0), (NULL), (0.0), ('-7')"), u"1;2;(null);0;-7");
  EXPECT_EQ(Sql(*connection, u"SELECT price FROM t"), u"10;10;0");  // a declared type is no guess
}

TEST_P(RowReading, MomentsAreReadFromTextsAndNumbersWhateverTheLocale) {
  // Foreign separators are in force here, so a reader that took them from the locale would misread
  // the cases below.
  const ScopedFormatSettings locale(ForeignFormatSettings());
  const struct {
    // By default a fractional number is a Julian day and an integer counts Unix seconds: 2458814.5
    // and 1574812800 are both midnight of 2019-11-27. With pidNumericDates off, numbers are days
    // since 1899-12-30, so 43796.25 is six o'clock of that same day. The cast to BLOB escapes the
    // numeric affinity of the column, so the digits arrive as bytes and must still be read as a
    // number.
    std::u16string_view declared, stored;
    // DATE drops the time and TIME puts it on 1899-12-30. Fractions are cut to milliseconds, .7891
    // to 789. The impossible date 2019-13-45 gives the zero moment, 1899-12-30, without failing.
    TSQLTimeStamp read;
    Settings settings = {};
  } cases[] = {
      {u"DATETIME", u"'2019-11-27 12:34:56.7891'", {2019, 11, 27, 12, 34, 56, 789}},
      {u"DATETIME", u"'1800-01-02 03:04:05.5'", {1800, 1, 2, 3, 4, 5, 500}},
      {u"DATE", u"'1800-01-02 23:00:00'", {1800, 1, 2}},
      {u"TIME", u"'1800-01-02 06:00:00.25'", {1899, 12, 30, 6, 0, 0, 250}},
      {u"TIME", u"'12:34'", {1899, 12, 30, 12, 34}},
      {u"DATETIME", u"'2019-13-45'", {1899, 12, 30}},
      {u"DATE", u"2458814.5", {2019, 11, 27}},
      {u"DATETIME", u"julianday('1800-01-02 03:04:05.006')", {1800, 1, 2, 3, 4, 5, 6}},
      {u"DATETIME", u"1574812800", {2019, 11, 27}},
      {u"DATETIME", u"CAST('1574812800' AS BLOB)", {2019, 11, 27}},
      {u"DATETIME", u"strftime('%s', '1800-01-02 03:04:05')", {1800, 1, 2, 3, 4, 5}},
      {u"DATETIME", u"43796", {2019, 11, 27}, {{pidNumericDates, false}}},
      {u"DATETIME", u"43796.25", {2019, 11, 27, 6}, {{pidNumericDates, false}}},
      {u"DATE", u"'27\\11\\2019'", {2019, 11, 27}, {{pidDateFormat, u"dd\\mm\\yyyy"}}},
      {u"TIME", u"'12.34.56'", {1899, 12, 30, 12, 34, 56}, {{pidTimeFormat, u"hh.nn.ss"}}},
      {u"DATETIME",
       u"'01.02.2019 12.34.56.5'",
       {2019, 2, 1, 12, 34, 56, 500},
       {{pidDateFormat, u"dd.mm.yyyy"}, {pidTimeFormat, u"hh.nn.ss"}}},
  };
  for (const auto& c : cases) {
    // The formats are settings of the connection, so each case gets a new one.
    EXPECT_EQ(Read(*ConnectToMemory(c.settings), c.declared, c.stored).ToSQLTimeStamp(), c.read) << Narrow(c.stored);
  }
  const auto connection = ConnectToMemory();
  // Unlike the impossible date above, a text without the shape of a date fails.
  EXPECT_THROW(Read(*connection, u"DATE", u"'yesterday'"), EConvertError);
  EXPECT_EQ(FailureOf([&] { Read(*connection, u"TIMESTAMPTZ", u"'noon'"); }), u"Could not parse SQL TimeStamp string");
}

TEST_P(RowReading, LiteralValuesAreSql) {
  const ScopedFormatSettings locale(ForeignFormatSettings());
  const auto connection = ConnectToMemory();
  // The values come back as SQL source, with quotes doubled. Even the null is the word NULL here,
  // where Run would write (null) for a null field.
  EXPECT_EQ(Query(*connection, u"SELECT 1, 2.5, 'it''s', x'0AFF', NULL", {{pidLiteralValues, true}}).Run(),
            u"1,2.5,'it''s',X'0AFF',NULL");
}

TEST_P(RowReading, ATextOfAUtf16DatabaseIsReadAsBytesInUtf8) {
  const auto connection = ConnectToMemory();
  // The encoding can be chosen only before the database has content, so this precedes the table
  // that Read creates.
  Sql(*connection, u"PRAGMA encoding = 'UTF-16le'");
  // A BLOB column leaves a text as it is. The engine stores it in six bytes of UTF-16, yet three
  // bytes must come back.
  EXPECT_EQ(Read(*connection, u"BLOB", u"'abc'").ToAnsi(), "abc");
}

// Only a derived record set can ask for these types.
TEST_P(RowReading, TypesThatNoDeclarationGivesAreReadToo) {
  struct RetypedQuery : Query {
    using Query::Query;
    // Ignores the type code found for the column and answers with the type that the case asks for.
    TDataTypeCode TypeCodeToDataType(TSQLiteTypeCode) const override { return Type; }
    TDataTypeCode Type = fdtUnknown;
  };
  const struct {
    TDataTypeCode type;
    std::u16string_view stored;
    Variant read;
  } cases[] = {
      {fdtInt8, u"-128", -128},
      {fdtUInt8, u"255", 255},
      {fdtUInt16, u"65535", 65535},
      {fdtUInt32, u"4294967295", UINT32_MAX},
      {fdtSingle, u"0.5", 0.5},
      {fdtExtended, u"3", 3.0},
      {fdtSQLTimeStamp, u"'2019-11-27 01:02:03.04'", TSQLTimeStamp{2019, 11, 27, 1, 2, 3, 40}},
      {fdtGuid, u"'{01234567-89AB-CDEF-0123-456789ABCDEF}'", u"{01234567-89AB-CDEF-0123-456789ABCDEF}"},
  };
  const auto connection = ConnectToMemory();
  for (const auto& c : cases) {
    RetypedQuery query(*connection, Concat(u"SELECT ", c.stored));
    // Type starts as fdtUnknown, so it is set before the query is opened.
    query.Type = c.type;
    query.Open();
    EXPECT_TRUE(query.NextValue() == c.read) << Narrow(c.stored);
  }
}

// The values of a few rows are held while the set reads on, refilling its one block or piling up blocks, and after the
// set is gone. Every third value is larger than those that the store keeps in its own memory.
TEST_P(RowReading, AHeldMemoOrBlobKeepsItsValueWhateverHappensToItsBlock) {
  const auto connection = ConnectToMemory();
  // hex of n zero bytes is 2n zeros, which replace turns into one letter chosen by the row number.
  // Row 7 thus holds 34 times H and a blob of 3000 bytes; row 21 holds 3000 letters and a blob of
  // 21 bytes. The expectations at the end repeat this arithmetic.
  Sql(*connection,
      u"CREATE TABLE t(a TEXT, b BLOB);"
      u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 300)"
      u"INSERT INTO t SELECT replace(hex(zeroblob(CASE WHEN i % 3 = 0 THEN 1500 ELSE 10 + i % 25 END)), '0',"
      u" char(65 + i % 26)), zeroblob(CASE WHEN i % 3 = 1 THEN 3000 ELSE i % 40 END) FROM n");
  for (const bool unidirectional : {true, false}) {
    // Declared outside the inner block, so that the references outlive the query and its record
    // buffer.
    std::vector<std::pair<Ref<TBlob>, Ref<TBlob>>> held;
    {
      Query query(*connection, u"SELECT a, b FROM t", {{pidUnidirectional, unidirectional}, {pidFetchRows, 25}});
      query.Open();
      // One buffer serves all 300 rows, so a held value must not depend on what the buffer
      // contains later.
      const TRecordBuffer record = query.AllocRecordBuffer();
      for (int row = 1; row <= 300; ++row) {
        query.ReadNextRecord(record.get());
        ASSERT_FALSE(query.IsEof()) << row;
        // Holds 42 of the 300 rows, spread over the fetches of 25 rows.
        if (row % 7 != 0) continue;
        held.emplace_back(Ref(&query.GetBlobOfField(query.Field(0), record.get())),
                          Ref(&query.GetBlobOfField(query.Field(1), record.get())));
      }
    }
    for (size_t k = 0; k < held.size(); ++k) {
      // The element at k came from row 7 * (k + 1).
      const int row = 7 * static_cast<int>(k + 1);
      const std::u16string text(row % 3 == 0 ? 3000 : 20 + 2 * (row % 25), static_cast<char16_t>(u'A' + row % 26));
      EXPECT_EQ(held[k].first->ReadText(), text) << row;
      EXPECT_EQ(held[k].second->ReadAllBytes(), TBytes(row % 3 == 1 ? 3000 : row % 40)) << row;
    }
  }
}

// The TEST_P cases above run only through this instantiation, once for each engine.
QUILLON_TEST_BOTH_ENGINES(RowReading);

}  // namespace
}  // namespace quillon
