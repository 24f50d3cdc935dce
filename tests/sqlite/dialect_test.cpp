/*
 * Checks how SQL text and declared column types are understood for SQLite. The parser's lexemes
 * underlie the quoting and splitting of names and the search for tables, so both are tried with
 * awkward input. Type names are split into name, length and scale and then mapped to a code, while
 * catalogue columns go from storage class and size to a data type.
 */
#include "sqlite/lite_parser.h"
#include "sqlite/provider_fixture.h"
#include "sqlite/sqlite_info.h"

namespace quillon {
namespace {

TEST(LiteParser, QuotesCommentsAndBlanksAreThoseOfTheEngine) {
  TLiteParser parser(u"pragma\f[a ?] /*/ ? */ `b ?` -- \r ? \1\r\nlimit");
  parser.OmitComments = true;
  EXPECT_EQ(parser.ReadCode(), lxwPragma);
  EXPECT_EQ(parser.ReadLexem().Text, u"[a ?]");
  EXPECT_EQ(parser.ReadLexem().Text, u"`b ?`");
  EXPECT_TRUE(parser.IsClauseLexem(parser.ReadCode()));
  EXPECT_EQ(parser.ReadCode(), lxkEnd);
}

TEST(SQLiteInfo, NamesAreQuotedInBracketsAndQualifiedByTheirDatabase) {
  const TSQLiteInfo info(Construct<TLiteParser>);
  EXPECT_EQ(info.QuoteIfNeeded(u"Order Details"), u"[Order Details]");
  for (const auto* quoted : {u"[a]", u"`a`", u"\"a]"}) EXPECT_EQ(info.Quote(quoted), quoted);
  // A single quote character cannot be the opening and the closing one at once.
  EXPECT_FALSE(info.IsQuoted(u"\"") || info.IsQuoted(u"a]"));

  // The last two parts are kept as database and name, and the leading x is dropped. The bars make
  // the empty schema visible.
  const TSQLObjectInfo parts = info.SplitObjectName(u"x.aux.items");
  EXPECT_EQ(parts.Catalog + u'|' + parts.Schema + u'|' + parts.Name, u"aux||items");

  TQxTablesInfo tables(Construct<TSQLiteTableInfo>);
  // LIMIT right after the table must end the list of tables and not be taken for an alias of t.
  info.ParseTablesInfo(u"SELECT * FROM db.t LIMIT 1", tables);
  ASSERT_NE(tables.FindByName(u"t"), nullptr);
  EXPECT_EQ(tables.GetItem(0).GetQualifiedName(), u"db.t");
}

TEST(DataTypeMap, ADeclaredTypeIsSplitAndMatchedByTheFirstRuleThatHolds) {
  // A length or scale of -1 means that none was read, as for letters or unpaired brackets.
  const struct {
    std::u16string_view declared;
    TSQLiteTypeCode code;
    int32_t length = -1, scale = -1;
  } cases[] = {
      {u"INTEGER", ltInteger},
      {u"INT2", ltSmallInt},
      {u"BIGINT(20)", ltBigInt, 20},
      {u"UNSIGNED BIG INT", ltUnsignedBigInt},
      {u"MEDIUM INT", ltMediumInt},
      {u"POINT", ltInt},
      {u"NVARCHAR(abc)", ltVarChar},
      {u"CHARACTER VARYING( 7 )", ltChar, 7},
      {u"DOUBLE PRECISION", ltDouble},
      {u"NUMERIC(10 , 2)", ltNumeric, 10, 2},
      {u"NUMERIC (10,2)", ltNull, 10, 2},
      {u"DECIMAL(10,X)", ltDecimal, 10},
      {u"DATETIME2", ltNull},
      {u"CHAR)5(", ltChar},
      {u"CHAR(5", ltChar},
  };
  for (const auto& c : cases) {
    const TDeclaredType type = SplitDeclaredType(c.declared);
    // The order of the rules decides: POINT contains INT and becomes ltInt, and CHARACTER VARYING
    // becomes ltChar, not ltVarChar. The blank in NUMERIC (10,2) leaves a name without a match,
    // though its numbers are still read.
    EXPECT_EQ(std::tuple(TLiteConverterManager::TypeNameToCode(type.Name), type.Length, type.Scale),
              std::tuple(c.code, c.length, c.scale))
        << Narrow(c.declared);
  }
}

TEST(DataTypeMap, ACatalogueColumnIsDescribedByItsClassAndSize) {
  const struct {
    TSQLiteStorageClass type_class;
    int32_t size;
    bool unicode, inline_and_long;
    TDataTypeCode type;
    int length, subtype;
  } cases[] = {
      {SQLITE_INTEGER, 24, true, true, fdtInt32, 0, 0},        {SQLITE_TEXT, 24, false, true, fdtString, 20, 0},
      {SQLITE_NULL, 36, true, false, fdtExtWideString, 32, 0}, {SQLITE_TEXT, -1, true, true, fdtWideMemo, 0, 3},
      {SQLITE_TEXT, 259, true, false, fdtWideMemo, 255, 1},    {SQLITE_TEXT, 65541, false, true, fdtMemo, 0, 1},
  };
  TSQLiteConnection connection;
  for (const auto& c : cases) {
    // The property is set before each description, because it selects between the wide and the
    // narrow type.
    connection.SetPropValue(pidUseUnicode, c.unicode);
    const TColumnType type =
        connection.GetTypes().DescribeColumnType(c.type_class, c.size, false, c.inline_and_long, c.inline_and_long);
    // The size is four more than the length: 24 gives 20, 36 gives 32 and 259 gives 255. A memo
    // described without a limit has length 0.
    EXPECT_EQ(std::tuple(type.DataType, int{type.Length}, int{type.SubType}), std::tuple(c.type, c.length, c.subtype));
  }
}

}  // namespace
}  // namespace quillon
