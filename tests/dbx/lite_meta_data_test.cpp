// The options and requests of a metadata command that no command word reaches.

#include "dbx/lite_meta_data.h"

#include <gtest/gtest.h>

#include "common/access/data_helper.h"
#include "dbx/lite_connection.h"
#include "platform/text.h"
#include "support/failure.h"

namespace quillon {
namespace {

// Gives each test a fresh in-memory database and a metadata command on it. ColumnOf drains a whole
// answer, so a test compares one string that shows both the rows and their order.
class LiteMetaData : public testing::Test {
 protected:
  LiteMetaData() {
    connection_.Connect(u":memory:", u"", u"");
    // SQLite itself adds a unique index for `a UNIQUE`, so t ends up with two indexes: that one on
    // a, and the plain index i on b.
    connection_.ProviderConnection().ExecuteSQLText(
        u"CREATE TABLE t(a UNIQUE, b); CREATE INDEX i ON t(b); CREATE TABLE s(c); CREATE VIEW v AS SELECT 1");
  }

  // The values of one column, each followed by a semicolon.
  static std::u16string ColumnOf(TData& answer, std::u16string_view name) {
    const int position = answer.Fields().FieldByName(name).Position;
    TDataHelper reader(answer);
    reader.AllocBuffer();
    std::u16string values;
    while (reader.NextRecord()) values += reader.GetFieldValue(position).ToText() + u';';
    return values;
  }

  TLiteConnection connection_{150, EngineMode::kDirect};
  // Declared after the connection that it is constructed with, and so destroyed before it.
  TLiteMetaData meta_data_{connection_};
};

TEST_F(LiteMetaData, TheOptionsKeepWhatTheLastCommandsNamed) {
  const auto names = [this] {
    return Concat(meta_data_.GetOption(mdoCatalogName).ToText(), u"|", meta_data_.GetOption(mdoSchemaName).ToText(),
                  u"|", meta_data_.GetOption(mdoPackageName).ToText());
  };
  // Unquoted names come back in upper case, and the quoted schema does too, without its quotes.
  // The `p.%` part shows up in none of the three options.
  meta_data_.ExecuteImmediate(u"GetProcedureParameters cat.\"my schema\".p.% pack");
  EXPECT_EQ(names(), u"CAT|MY SCHEMA|PACK");
  meta_data_.ExecuteImmediate(u"GetTables main.t");
  meta_data_.ExecuteImmediate(u"GetTables t");
  // `main.t` replaced only the schema. The later `t` names no schema, yet MAIN stays, as do CAT
  // and PACK from the first command.
  EXPECT_EQ(names(), u"CAT|MAIN|PACK");

  // A space stands for "no quoting" until the connection option is turned on. The same command
  // object then reports the new character.
  EXPECT_EQ(meta_data_.GetOption(mdoQuoteChar).ToText(), u" ");
  connection_.SetOption(cxoUseQuoteChar, true);
  EXPECT_EQ(meta_data_.GetOption(mdoQuoteChar).ToText(), u"\"");
  EXPECT_TRUE(meta_data_.GetOption(mdoSupportsTransaction).ToBool());
  EXPECT_FALSE(meta_data_.GetOption(mdoSupportsTransactions).ToBool());
  EXPECT_TRUE(meta_data_.GetOption(99).IsEmpty());
}

TEST_F(LiteMetaData, AnObjectListHasOnlyTheNamesOfItsKind) {
  // The list is sorted by name: s comes before t, although t was created first.
  EXPECT_EQ(ColumnOf(meta_data_.GetObjectList(okTable), u"OBJECT_NAME"), u"s;t;");
  EXPECT_EQ(ColumnOf(meta_data_.GetObjectList(okView), u"OBJECT_NAME"), u"v;");
  EXPECT_EQ(ColumnOf(meta_data_.GetObjectList(okSynonym), u"OBJECT_NAME"), u"");
  for (const TMetaObjectKind kind : {okDatabase, okProcedure, okUserType}) {
    EXPECT_EQ(FailureOf([&] { meta_data_.GetObjectList(kind); }), u"Unsupported metadata kind");
  }
}

TEST_F(LiteMetaData, FlagsChooseAmongIndexesAndProcedures) {
  // Asking for ixPrimaryKey alone lists the index on a as well, though t declares no primary key.
  // With all flags set, the non-unique index comes first.
  const std::pair<uint32_t, std::u16string_view> cases[] = {
      {ixNonUnique, u"b;"}, {ixUnique, u"a;"}, {ixPrimaryKey, u"a;"}, {ixNonUnique | ixUnique | ixPrimaryKey, u"b;a;"}};
  for (const auto& [flags, columns] : cases) {
    EXPECT_EQ(ColumnOf(meta_data_.GetIndices(u"t", flags), u"COLUMN_NAME"), columns) << flags;
  }
  // The answer has no rows but still has its columns, or the lookup of PROC_NAME would fail.
  EXPECT_EQ(ColumnOf(meta_data_.GetProcedures(u"", 4), u"PROC_NAME"), u"");
}

}  // namespace
}  // namespace quillon
