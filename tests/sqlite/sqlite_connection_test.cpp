/*
 * Drives a connection from its settings through connect, use and disconnect, and checks the exact
 * text or code of the failures on the way. The plain tests build a TSQLiteConnection by hand
 * because they pick the engine or library themselves; the parameterized ones take connections from
 * the shared fixture, which also supplies file_. Transactions are watched from two sides, the
 * transaction object and raw SQL on the same handle, so that a difference between them shows.
 * Where a lock or a rekey has to be observed halfway, a test replaces one of the connection's
 * engine functions with its own.
 */
#include <filesystem>

#include "platform/text.h"
#include "sqlite/provider_fixture.h"

namespace quillon {
namespace {

using SQLiteConnection = ProviderTest;

// One object goes through two failed connects before it succeeds, so a failure must not leave it
// bound to the bad library name or stuck half loaded.
TEST(EntryPoints, AMissingLibraryOrFunctionIsNamedAndCanBeTriedAgain) {
  TSQLiteConnection connection;
  connection.SetPropValue(pidDatabase, u":memory:");
  connection.SetPropValue(pidClientLibrary, u"no-such-library");
  EXPECT_EQ(FailureOf([&] { connection.Connect(); }), u"Cannot load client library: no-such-library");

  connection.SetPropValue(pidClientLibrary, u"");
  connection.SetPropValue(pidEncryptionKey, u"secret");
  EXPECT_EQ(FailureOf([&] { connection.Connect(); }),
            u"SQLite DLL that you are using does not support SQLite database encryption. \r"
            u"Please download a new DLL or recompile the existing one with encryption support. ");
  connection.SetPropValue(pidEncryptionKey, u"");
  connection.Connect();
  EXPECT_EQ(connection.API().LibraryName, u"sqlite3.dll");

  // A library that loads but has no SQLite functions fails with a message of its own, and must not
  // claim column metadata.
  TSQLiteConnection incomplete;
  incomplete.SetPropValue(pidClientLibrary, LibraryWithoutSqlite());
  EXPECT_EQ(FailureOf([&] { incomplete.Connect(); }), u"SQLite function is not linked");
  EXPECT_FALSE(incomplete.API().SupportsColumnMetadata());
}

// No Connect happens here, so there is no handle to ask for a message and the text has to follow
// from the code alone. An extended code carries its base code in the low byte: 5642 is 22 * 256 +
// 10, where 10 is SQLITE_IOERR, and it is reported by its symbolic name.
TEST(EntryPoints, WithoutADatabaseACodeHasItsBuiltInText) {
  const std::pair<int, std::u16string_view> cases[] = {
      {14, u"Unable to open the database file"},
      {26, u"File opened that is not a database file"},
      {5642, u"SQLite extended error: SQLITE_IOERR_SEEK"},
      {27, u"Unknown error"},
  };
  TSQLiteConnection connection;
  for (const auto& c : cases) EXPECT_EQ(FailureOf<ESQLiteError>([&] { connection.CheckResult(c.first); }), c.second);
}

// The version is asked for without a Connect, so the request itself has to make the engine
// available. Turning direct mode off must also drop the engine chosen before and set the algorithm
// back to CodecAlgorithmNone.
TEST(EntryPoints, TheVersionComesFromTheEngineThatTheSettingsName) {
  TSQLiteConnection connection;
  connection.SetPropValue(pidDirect, true);
  connection.SetPropValue(pidEncryptionAlgorithm, 3);
  EXPECT_EQ(connection.GetServerVersionFull(), u"3.31.1 (direct access)");
  EXPECT_TRUE(connection.API().DirectMode);

  connection.SetPropValue(pidDirect, false);
  EXPECT_EQ(connection.GetPropValue(pidEncryptionAlgorithm).ToInt32(), CodecAlgorithmNone);
  EXPECT_TRUE(connection.GetServerVersionFull().starts_with(u"3."));
  EXPECT_FALSE(connection.API().DirectMode);
}

TEST(DirectEncryption, AConnectKeysAndRekeysTheFile) {
  const TempFolder folder;
  TSQLiteConnection connection;
  // Settings stay on the connection between calls, so each call below lists only what changes. The
  // second one, for example, still opens a.db with the algorithm and key of the first, then rekeys
  // the file to the new key.
  const auto connect = [&](const Settings& settings) {
    connection.Disconnect();
    for (const auto& [id, value] : settings) connection.SetPropValue(id, value);
    connection.Connect();
  };
  connect({{pidDirect, true},
           {pidDatabase, folder.File(u"a.db")},
           {pidForceCreateDatabase, true},
           {pidEncryptionAlgorithm, 4},
           {pidEncryptionKey, u"first"}});
  Sql(connection, u"CREATE TABLE t(a INT); INSERT INTO t VALUES (7)");
  connect({{pidNewEncryptionKey, u"second"}});
  EXPECT_EQ(connection.GetPropValue(pidEncryptionKey).ToText(), u"second");

  // Once the rekey has succeeded the old key must no longer open the file. Which code comes back
  // is left open; only success is ruled out.
  EXPECT_NE(ErrorCodeOf([&] { connect({{pidEncryptionKey, u"first"}}); }), SQLITE_OK);
  EXPECT_EQ(FailureOf([&] {
              connect({{pidEncryptionAlgorithm, 200}});
            }),
            u"The EncryptionKey property must be empty when no encryption algorithm specified");
  connect({{pidEncryptionAlgorithm, 4}, {pidEncryptionKey, u"second"}, {pidNewEncryptionKey, u""}});

  EXPECT_EQ(FailureOf([&] {
              connect({{pidEncryptionAlgorithm, 7}, {pidNewEncryptionKey, u"third"}});
            }),
            u"Encryption algorithm not specified");
  connect({});  // the file is plain by now, and the key that failed is forgotten
  EXPECT_EQ(Sql(connection, u"SELECT a FROM t"), u"7");
}

TEST_P(SQLiteConnection, ARekeyMayWaitForLocksForTheWholeBusyTimeout) {
  // The replacement below is stored as a plain function pointer, so its lambda can't capture and
  // finds the connection through a static.
  static TSQLiteConnection* rekeyed;
  const auto connection = NewConnection(file_, {{pidBusyTimeout, 5}, {pidNewEncryptionKey, u"key"}});
  rekeyed = connection.get();
  // Asking for the version first puts the engine's functions in place; the two stubs then override
  // them and are what Connect calls.
  connection->GetClientVersion();
  EntryPointsOf(*connection).sqlite3_key = [](auto...) { return SQLITE_OK; };
  // The stub reads the timeout in the middle of the rekey. It has to be 5000 there although the
  // setting is 5, and any other value turns into SQLITE_ERROR, which makes Connect fail. After the
  // connect the engine must be back at 5.
  EntryPointsOf(*connection).sqlite3_rekey = [](auto...) {
    return Sql(*rekeyed, u"PRAGMA busy_timeout") == u"5000" ? SQLITE_OK : SQLITE_ERROR;
  };
  connection->Connect();
  EXPECT_EQ(Sql(*connection, u"PRAGMA busy_timeout"), u"5");
}

TEST_P(SQLiteConnection, AFileIsCreatedOnlyOnRequestAndMustBeADatabase) {
  const auto connection = NewConnection(file_, {{pidForceCreateDatabase, false}});
  EXPECT_EQ(FailureOf<ESQLiteError>([&] { connection->Connect(); }), u"unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(file_));

  // SQLite doesn't look at a file's content when it opens it, so getting SQLITE_NOTADB out of
  // Connect shows that connecting also reads from the file. The failed attempt must leave the
  // connection closed, and the same object then connects once the file may be created afresh.
  WriteFileBytes(file_, TBytes(2048, 'x'));
  EXPECT_EQ(ErrorCodeOf([&] { connection->Connect(); }), SQLITE_NOTADB);
  EXPECT_FALSE(connection->IsConnected());

  std::filesystem::remove(file_);
  connection->SetPropValue(pidForceCreateDatabase, true);
  connection->Connect();
  connection->Ping();
  EXPECT_TRUE(std::filesystem::exists(file_));
}

TEST_P(SQLiteConnection, SettingsReachTheEngineAtConnectAndWhileConnected) {
  const auto connection = ConnectToFile({{pidBusyTimeout, 5}});
  // Joins the three answers without separators: "105" is foreign keys on, read uncommitted off and
  // a timeout of 5, while "017" is off, on and 7.
  const auto pragmas = [&] {
    return Concat(Sql(*connection, u"PRAGMA foreign_keys"), Sql(*connection, u"PRAGMA read_uncommitted"),
                  Sql(*connection, u"PRAGMA busy_timeout"));
  };
  EXPECT_EQ(pragmas(), u"105");
  connection->SetPropValue(pidForeignKeys, false);
  connection->SetPropValue(pidReadUncommitted, true);
  connection->SetPropValue(pidBusyTimeout, 7);
  EXPECT_EQ(pragmas(), u"017");

  // The first three settings act on the open handle, but the connect mode only counts when a file
  // is opened, so changing it closes the connection and the caller has to connect again.
  connection->SetPropValue(pidConnectMode, kConnectModeReadOnly);
  EXPECT_FALSE(connection->IsConnected());
  connection->Connect();
  EXPECT_EQ(ErrorCodeOf([&] { Sql(*connection, u"CREATE TABLE t(a)"); }), SQLITE_READONLY);
}

// The code expected is the extended one, 2067 (19 + 8 * 256), not the bare SQLITE_CONSTRAINT,
// which is 19.
TEST_P(SQLiteConnection, AnErrorCarriesTheExtendedCodeAndPassesTheHook) {
  const auto connection = ConnectToMemory();
  Sql(*connection, u"CREATE TABLE t(a UNIQUE); INSERT INTO t VALUES (1)");
  Query insert(*connection, u"INSERT INTO t VALUES (1)");
  EXPECT_EQ(ErrorCodeOf([&] { insert.Run(); }), SQLITE_CONSTRAINT_UNIQUE);
  EXPECT_EQ(FailureOf([&] { insert.Run(); }), u"UNIQUE constraint failed: t.a");
  // The engine did not raise this code, so its text must be the built-in one and not the handle's
  // last message about the UNIQUE constraint.
  EXPECT_EQ(FailureOf([&] { connection->CheckResult(SQLITE_TOOBIG); }), u"String or BLOB exceeds size limit");

  // Reconnecting finalizes the very statement that is failing.
  connection->OnError = [](const EQxError&, bool& fail, bool& reconnect, int) { fail = false, reconnect = true; };
  // With fail cleared the original error is not raised, yet the insert did not happen either, so
  // the caller gets EAbort. A memory database dies with its handle, which is why the reconnect
  // finds no table at all.
  EXPECT_THROW(insert.Run(), EAbort);
  EXPECT_EQ(Sql(*connection, u"SELECT count(*) FROM sqlite_master"), u"0");
}

TEST_P(SQLiteConnection, DisconnectReleasesTheFileAndItsCommandsPrepareThemselvesAgain) {
  auto connection = ConnectToFile();
  Sql(*connection, u"CREATE TABLE t(a INT); INSERT INTO t VALUES (1), (2), (3)");
  // Fetching one row at a time leaves this statement in the middle of its result after Open.
  // SQLite won't close a handle that still has such statements, so Disconnect has to finalize them
  // first.
  Query select(*connection, u"SELECT a FROM t", {{pidFetchRows, 1}});
  Query insert(*connection, u"INSERT INTO t VALUES (4)");
  select.Prepare();
  insert.Prepare();
  connection->GetInternalTransaction().StartTransaction();
  insert.Run();
  select.Open();

  connection->Disconnect();
  EXPECT_FALSE(FileIsLocked());
  EXPECT_FALSE(connection->GetInternalTransaction().GetActive());
  EXPECT_EQ(FailureOf([&] { select.RemainingRows(); }), u"Connection is not active");
  EXPECT_EQ(FailureOf([&] { insert.Run(); }), u"Connection is not active");

  // Disconnect rolled back the open transaction, so the 4 inserted before it is gone. The second
  // insert runs outside a transaction and its row stays.
  connection->Connect();
  EXPECT_EQ(select.Run(), u"1;2;3");
  insert.Run();
  EXPECT_EQ(select.Run(), u"1;2;3;4");

  // Both commands outlive the connection here, and must notice that it is gone instead of using
  // it.
  connection.reset();
  EXPECT_EQ(FailureOf([&] { select.Run(); }), u"Connection is not defined");
}

TEST_P(SQLiteConnection, ABorrowerSharesTheHandleAndEndsNeitherItNorItsTransaction) {
  const auto owner = ConnectToMemory();
  owner->GetInternalTransaction().StartTransaction();
  TSQLiteConnection borrower;
  borrower.AssignConnection(owner.get());
  EXPECT_EQ(borrower.GetClientVersion(), owner->GetClientVersion());
  Sql(borrower, u"CREATE TABLE t(a)");
  // A rollback on the borrower must not reach the owner's transaction. If it did, the table just
  // created would vanish and the count at the end would fail.
  borrower.GetInternalTransaction().Rollback();
  // The lender may close the handle while a command of the borrower is still there, so that keeps nothing compiled.
  Query reading(borrower, u"SELECT 1");
  reading.Run();
  reading.Run();
  owner->GetInternalTransaction().Commit();
  EXPECT_EQ(Sql(*owner, u"SELECT count(*) FROM t"), u"0");
  EXPECT_NO_THROW(owner->Disconnect());
  borrower.Disconnect();
}

TEST_P(SQLiteConnection, AConnectWaitsForAnotherConnectionsLock) {
  static TSQLiteConnection* holder;
  static decltype(&sqlite3_prepare_v2) prepare;
  const auto writer = ConnectToFile();
  Sql(*writer, u"CREATE TABLE t(a); BEGIN EXCLUSIVE");
  EXPECT_EQ(ErrorCodeOf([&] { ConnectToFile(); }), SQLITE_BUSY);

  const auto waiter = NewConnection(file_, {{pidBusyTimeout, 20}});
  waiter->GetClientVersion();
  holder = writer.get();
  // Stands in for the engine's prepare: the first time the lock makes it return SQLITE_BUSY, it
  // disconnects the holder, so a second try can succeed. It calls the saved original, which is why
  // the version is requested before the swap.
  prepare = std::exchange(EntryPointsOf(*waiter).sqlite3_prepare_v2, [](auto... args) {
    const int code = prepare(args...);
    if (code == SQLITE_BUSY) holder->Disconnect();
    return code;
  });
  waiter->Connect();
  // Proves that the busy path was really taken, since only the stub disconnects the writer.
  EXPECT_FALSE(writer->IsConnected());
}

// Row 1 is committed, row 2 is undone by the savepoint and row 3 by the rollback, so another
// connection reads just 1. By default a start takes no lock on the file, but with ilcSnapshot the
// file is locked at once. An unsupported level is accepted when set and refused at the start.
TEST_P(SQLiteConnection, TransactionsAndSavepointsKeepOrUndoTheirChanges) {
  const auto connection = ConnectToFile();
  TQxTransaction& transaction = connection->GetInternalTransaction();
  Sql(*connection, u"CREATE TABLE t(a INT)");
  EXPECT_EQ(FailureOf([&] { transaction.Savepoint(u"s"); }), u"Can't perform operation on inactive transaction");

  transaction.StartTransaction();
  EXPECT_FALSE(FileIsLocked());
  Sql(*connection, u"INSERT INTO t VALUES (1)");
  transaction.Savepoint(u"s");
  Sql(*connection, u"INSERT INTO t VALUES (2)");
  transaction.RollbackToSavepoint(u"s");
  transaction.ReleaseSavepoint(u"s");
  transaction.Commit();

  transaction.SetPropValue(pidIsolationLevel, uint8_t{ilcSnapshot});
  transaction.StartTransaction();
  EXPECT_TRUE(FileIsLocked());
  Sql(*connection, u"INSERT INTO t VALUES (3)");
  transaction.Rollback();
  EXPECT_EQ(Sql(*ConnectToFile(), u"SELECT a FROM t"), u"1");

  transaction.SetPropValue(pidIsolationLevel, 5);
  EXPECT_EQ(FailureOf([&] { transaction.StartTransaction(); }), u"Unsupported transaction isolation level");
  connection->Disconnect();
  EXPECT_EQ(FailureOf([&] { transaction.StartTransaction(); }),
            u"One of the connections in the transaction is not active");
}

TEST_P(SQLiteConnection, AFailedCommitLeavesTheTransactionAsTheEngineHasIt) {
  const auto connection = ConnectToFile();
  TQxTransaction& transaction = connection->GetInternalTransaction();
  Sql(*connection, u"CREATE TABLE t(a INT UNIQUE)");
  const auto reader = ConnectToFile();
  // A read inside an open transaction keeps a shared lock, which blocks the writer's commit.
  // SQLite keeps the transaction open after such a SQLITE_BUSY, so the object must stay active and
  // the same Commit works once the reader is gone.
  Sql(*reader, u"BEGIN; SELECT * FROM t");

  transaction.StartTransaction();
  Sql(*connection, u"INSERT INTO t VALUES (1)");
  EXPECT_EQ(ErrorCodeOf([&] { transaction.Commit(); }), SQLITE_BUSY);
  EXPECT_TRUE(transaction.GetActive());
  reader->Disconnect();
  transaction.Commit();

  transaction.StartTransaction();
  // The conflict on 1 makes the engine roll back the whole transaction by itself. Commit then
  // fails, but unlike the busy case nothing is left to retry, so the object must become inactive.
  EXPECT_THROW(Sql(*connection, u"INSERT OR ROLLBACK INTO t VALUES (2), (1)"), ESQLiteError);
  EXPECT_THROW(transaction.Commit(), ESQLiteError);
  EXPECT_FALSE(transaction.GetActive());
  EXPECT_EQ(Sql(*connection, u"SELECT a FROM t"), u"1");
}

TEST_P(SQLiteConnection, ATransactionIsNotConfusedByASecondBeginOrByStatementsThatBeginAndEndOne) {
  const auto connection = ConnectToMemory();
  TQxTransaction& transaction = connection->GetInternalTransaction();
  const auto begin = [&] { transaction.StartTransaction(); };
  Sql(*connection, u"CREATE TABLE t(a INT)");

  begin();
  Sql(*connection, u"INSERT INTO t VALUES (1)");
  EXPECT_EQ(FailureOf(begin), u"cannot start a transaction within a transaction");
  transaction.Commit();

  // Here the engine has a transaction that the object did not start. The failed begin must leave
  // the object inactive, so its Commit is refused and cannot commit the 2, which the plain
  // ROLLBACK then removes.
  Sql(*connection, u"BEGIN; INSERT INTO t VALUES (2)");
  EXPECT_THROW(begin(), ESQLiteError);
  EXPECT_EQ(FailureOf([&] { transaction.Commit(); }), u"Can't perform operation on inactive transaction");
  Sql(*connection, u"ROLLBACK");

  begin();
  Sql(*connection, u"INSERT INTO t VALUES (3); COMMIT");
  EXPECT_THROW(transaction.Rollback(), ESQLiteError);  // it is too late, and the caller must hear so
  EXPECT_FALSE(transaction.GetActive());
  EXPECT_EQ(Sql(*connection, u"SELECT a FROM t"), u"1;3");
}

QUILLON_TEST_BOTH_ENGINES(SQLiteConnection);

}  // namespace
}  // namespace quillon
