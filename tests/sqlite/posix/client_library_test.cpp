#include "sqlite/provider_fixture.h"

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
  Connect({{pidNewEncryptionKey, u"second"}});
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
  Sql(connection_, u"ALTER TABLE t ADD b INT DEFAULT 8");
  EXPECT_EQ(query.Run(), u"7,8");
  EXPECT_EQ(Sql(connection_, u"PRAGMA index_list(t)"), u"");
}

}  // namespace
}  // namespace quillon
