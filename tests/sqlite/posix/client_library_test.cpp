/*
 * Runs the provider against SQLite libraries of the system, loaded by name or chosen by the
 * connection. The cipher suite keeps one connection object and one database file for each test and
 * reconnects through Connect, so settings from an earlier call are still on the object in a later
 * one. The last test asks the loaded engine for its version and skips itself if that is too low.
 */
#include "sqlite/provider_fixture.h"
#include "sqlite/sqlite_meta_data.h"

namespace quillon {

std::u16string_view LibraryWithoutSqlite() { return u"libm.so.6"; }

namespace {

// SQLCipher is also an old engine, which cannot tell when it has compiled a statement again.
class CipherLibrary : public testing::Test {
 protected:
  void Connect(const Settings& settings) {
    connection_.Disconnect();
    connection_.SetPropValue(pidClientLibrary, u"libsqlcipher.so.0");
    connection_.SetPropValue(pidDatabase, folder_.File(u"cipher.db"));
    connection_.SetPropValue(pidForceCreateDatabase, true);
    for (const auto& [id, value] : settings) connection_.SetPropValue(id, value);
    connection_.Connect();
  }

  TempFolder folder_;
  TSQLiteConnection connection_;
};

TEST_F(CipherLibrary, KeysAndRekeysWithItsOwnFunctions) {
  Connect({{pidEncryptionKey, u"first"}});
  Sql(connection_, u"CREATE TABLE t(a INT); INSERT INTO t VALUES (7)");
  // Only the new key is passed; the old one was set on this same connection object by the first
  // call.
  Connect({{pidNewEncryptionKey, u"second"}});
  // With the wrong key the file does not decrypt to a database header, hence this code.
  EXPECT_EQ(ErrorCodeOf([&] { Connect({{pidEncryptionKey, u"first"}}); }), SQLITE_NOTADB);
  Connect({{pidEncryptionKey, u"second"}});
  EXPECT_EQ(Sql(connection_, u"SELECT a FROM t"), u"7");
}

TEST_F(CipherLibrary, APreparedQueryStillFollowsTheSchema) {
  Connect({});
  Sql(connection_, u"CREATE TABLE t(a INT); INSERT INTO t VALUES (7)");
  Query query(connection_, u"SELECT * FROM t");
  query.Prepare();
  EXPECT_EQ(query.Run(), u"7");
  // The star was expanded when the query was compiled, so the second run must compile it again to
  // show b.
  Sql(connection_, u"ALTER TABLE t ADD b INT DEFAULT 8");
  EXPECT_EQ(query.Run(), u"7,8");
  EXPECT_EQ(Sql(connection_, u"PRAGMA index_list(t)"), u"");
}

TEST_F(CipherLibrary, TheCatalogueFindsItsTables) {
  Connect({});
  Sql(connection_, u"CREATE TEMP TABLE first(a); CREATE TABLE t(a UNIQUE, b)");
  TSQLiteMetaData catalogue;
  EXPECT_EQ(catalogue.GetMetaData(&connection_, nullptr, u"columns", {u"TABLE_NAME=t"}).GetRecordCount(), 2);
  // UNIQUE on a gives t one automatic index of one column; the temporary table has none.
  EXPECT_EQ(catalogue.GetIndexColumns({u"TABLE_NAME=t"}).GetRecordCount(), 1);
  EXPECT_EQ(catalogue.GetIndexColumns({u"TABLE_NAME=first"}).GetRecordCount(), 0);
}

// The compiled-in engine is too old for RETURNING.
TEST(SystemLibrary, AStatementThatWritesAndReturnsRowsRunsOnceAndReportsALateFailure) {
  TSQLiteConnection connection;
  connection.SetPropValue(pidDatabase, u":memory:");
  connection.Connect();
  if (connection.API().sqlite3_libversion_number() < 3'035'000) GTEST_SKIP() << "This engine has no RETURNING.";
  Sql(connection, u"CREATE TABLE t(a INTEGER PRIMARY KEY, b REFERENCES t DEFERRABLE INITIALLY DEFERRED)");
  Query insert(connection, u"INSERT INTO t(b) VALUES (?1), (?1) RETURNING +a",
               {{pidDetectUndeclaredTypes, true}, {pidFetchRows, 1}});
  // Row 1 refers to itself and row 2 to row 1, so the deferred check passes.
  EXPECT_EQ(insert.BindIntegers({1}).Run(), u"1;2");
  insert.Close();
  // No row 99 exists, but a deferred key is checked only when the statement finishes. With one row
  // fetched at a time that can be as late as Close, so both calls stand inside the expectation.
  EXPECT_THROW(
      {
        insert.BindIntegers({99}).Open();
        insert.Close();
      },
      ESQLiteError);
  EXPECT_EQ(Sql(connection, u"SELECT count(*) FROM t"), u"2");

  Query script(
      connection,
      u"WITH x AS (SELECT 1) INSERT INTO t(b) SELECT * FROM x RETURNING a; WITH y AS (SELECT 2) VALUES (3); SELECT 4");
  script.Run();
  EXPECT_EQ(script.Command().RowsAffected(), 1);
}

}  // namespace
}  // namespace quillon
