/*
 * Checks how a command parses its text, executes it, keeps compiled statements and deals with
 * locks, waiting and cancelling. The fixture gives each test a table t whose one column is UNIQUE,
 * so an insert that wrongly runs twice fails or shows in Table(). It starts in memory; tests that
 * need a second connection call UseFile first. To steer lock results, two tests replace
 * sqlite3_step in the connection's table of engine functions.
 */
#include "platform/numbers.h"
#include "platform/text.h"
#include "sqlite/engine_statement.h"
#include "sqlite/provider_fixture.h"

namespace quillon {
namespace {

class SQLiteCommand : public ProviderTest {
 protected:
  SQLiteCommand() { Sql(*connection_, u"CREATE TABLE t(a INT UNIQUE)"); }

  std::u16string Table() { return Sql(*connection_, u"SELECT a FROM t ORDER BY a"); }
  // Replaces the connection and with it the table in memory. Call it before a Query is made, since
  // a query keeps using the connection it was given.
  void UseFile() {
    connection_ = ConnectToFile();
    Sql(*connection_, u"CREATE TABLE t(a INT UNIQUE); INSERT INTO t VALUES (1), (2), (3)");
  }

  std::unique_ptr<TSQLiteConnection> connection_ = ConnectToMemory();
};

TEST(CommandText, NamedMarkersGetOneDescriptorEachAndLoseTheirQuotes) {
  TSQLiteCommand command;
  // Quoted names lose their brackets and get an underscore for the space. The text in quotes, the
  // bracketed [:no], the comment and the colon followed by a space are no markers and stay as they
  // are.
  command.SetSQL(u"SELECT :[first value], :from, ':no', :FROM, :1st, [:no] /* :no */, : no");
  EXPECT_EQ(command.SQL(), u"SELECT :first_value, :from, ':no', :FROM, :1st, [:no] /* :no */, : no");
  // :from and :FROM are one parameter, as case does not count. Each of the four markers still has
  // its own entry, and the third points to the descriptor that the second created.
  ASSERT_EQ(command.Params().size(), 3u);
  EXPECT_EQ(command.Params().GetItem(0).GetName(), u"first_value");
  EXPECT_EQ(command.Params().GetItem(2).GetName(), u"1st");
  ASSERT_EQ(command.ParamsInfo().size(), 4u);
  EXPECT_EQ(command.ParamsInfo()[2].ParamDesc, &command.Params().GetItem(1));
}

TEST(CommandText, TheKindComesFromTheVerb) {
  const struct {
    std::u16string_view sql;
    // The first kind is known after SetSQL alone, the second after DetectStatementKind, which
    // tells CREATE and DROP apart from other statements. A text that begins with WITH counts as a
    // SELECT in both, even if it inserts, so the kind alone does not prove that a text only reads.
    TStatementKind parsed, detected;
  } cases[] = {
      {u"/* x */ update t set a = 1", skUpdate, skUpdate},
      {u"WITH x AS (SELECT 1) INSERT INTO t SELECT * FROM x", skSelect, skSelect},
      {u"CREATE TABLE t AS SELECT 1", skOther, skCreate},
      {u"DROP TABLE t", skOther, skDrop},
      {u"ALTER TABLE t ADD b", skOther, skOther},
      {u"PRAGMA main.Table_Info(t)", skRowsStatement, skRowsStatement},
      {u"PRAGMA user_version = 3", skOther, skOther},
      {u"PRAGMA foreign_keys = ON; DELETE FROM t", skOther, skOther},
  };
  for (const auto& c : cases) {
    TSQLiteCommand command;
    command.SetSQL(c.sql);
    EXPECT_EQ(command.StatementKind(), c.parsed) << Narrow(c.sql);
    command.DetectStatementKind();
    EXPECT_EQ(command.StatementKind(), c.detected) << Narrow(c.sql);
  }
}

TEST_P(SQLiteCommand, WhatCannotRunSaysWhyAndLeavesTheCommandUsable) {
  // One query object goes through all the failures, and the last lines show that it still runs.
  Query query(*connection_, u" \n");
  EXPECT_EQ(FailureOf([&] { query.Run(); }), u"No SQL statement provided");
  query.SetSQL(u"SELEC 1");
  EXPECT_EQ(FailureOf<ESQLiteError>([&] { query.Prepare(); }), u"near \"SELEC\": syntax error");
  query.SetSQL(u"DELETE FROM t");
  EXPECT_EQ(FailureOf([&] { query.Open(); }), u"SQL statement doesn't return rows");
  EXPECT_EQ(FailureOf([&] { query.Command().BuildProcCall(u"p", false, false); }),
            u"SQLite does not support stored procedures");
  query.SetSQL(u"SELECT 1");
  EXPECT_EQ(query.Run(), u"1");
}

TEST_P(SQLiteCommand, ATextIsNotCutShortByAZeroCharacter) {
  using namespace std::string_view_literals;
  Sql(*connection_, u"INSERT INTO t VALUES (1), (2)");
  // The sv suffix keeps the zero character in the view; a plain pointer would end there. If the
  // text were cut at the zero, what is left would be DELETE FROM t and the table would be emptied.
  for (const auto sql : {u"DELETE FROM t\0 WHERE a = 1"sv, u"DELETE FROM t -- \0\n WHERE a = 1"sv}) {
    EXPECT_THROW(Sql(*connection_, sql), Exception);
    EXPECT_EQ(Table(), u"1;2");
  }
}

TEST_P(SQLiteCommand, ANewTextReplacesThePreparedStatement) {
  TSQLiteCommand command;
  command.SetConnection(connection_.get());
  // Running the old statement again would insert a second 1 and violate the UNIQUE column.
  for (const auto* sql : {u"INSERT INTO t VALUES (1)", u"INSERT INTO t VALUES (2)"}) {
    command.SetSQL(sql);
    command.Prepare();
    command.Execute();
  }
  Query query(*connection_, u"SELECT 'x', 'y'");
  query.Prepare();
  query.Open();
  // The text changes while a set of two columns is open and prepared. The rows that follow must
  // have the one column of the new text.
  query.SetSQL(u"SELECT a FROM t");
  EXPECT_EQ(query.Run(), u"1;2");
}

TEST_P(SQLiteCommand, EveryExecutionRunsEachStatementOnceAndCountsOnlyItsOwnChanges) {
  // Rows come from the last statement, so a SELECT followed by a REPLACE returns none, while
  // changes are summed over the whole text. Changes made by a trigger are not counted: in the last
  // case the insert of 1 makes the trigger add 2, giving two rows but a count of 1. Semicolons,
  // END and ? within trigger bodies, strings and comments must not split the text or become
  // parameters.
  const struct {
    std::u16string_view sql, rows;
    int32_t affected;
    std::u16string_view table;
  } cases[] = {
      {u"INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);", u"", 2, u"1;2"},
      {u";INSERT INTO t VALUES (1);; -- done\n /* really */ ;", u"", 1, u"1"},
      {u"SELECT 5; -- five", u"5", 0, u""},
      {u"-- nothing", u"", 0, u""},
      {u"SELECT 5; REPLACE INTO t VALUES (1)", u"", 1, u"1"},
      {u"INSERT INTO t VALUES (1), (2); SELECT sum(a) FROM t", u"3", 2, u"1;2"},
      {u"CREATE TABLE u(b); INSERT INTO u VALUES (4); INSERT INTO t SELECT b FROM u; DROP TABLE u", u"", 2, u"4"},
      {u"WITH x AS (SELECT 1) INSERT INTO t SELECT * FROM x; PRAGMA user_version = 3", u"", 1, u"1"},
      {u"PRAGMA table_info(t); INSERT INTO t VALUES (1)", u"", 1, u"1"},
      {u"CREATE TRIGGER g AFTER INSERT ON t BEGIN SELECT 1; SELECT ';'; END; DROP TRIGGER g", u"", 0, u""},
      {u"CREATE TRIGGER g AFTER INSERT ON t -- ';\n BEGIN INSERT INTO t VALUES (CASE WHEN 1 THEN 2 END); /* END; ? */ "
       u"END;"
       u"INSERT INTO t VALUES (1); DROP TRIGGER g",
       u"", 1, u"1;2"},
  };
  for (const auto& c : cases) {
    for (const bool prepared : {false, true}) {
      SCOPED_TRACE(Narrow(c.sql) + (prepared ? " (prepared)" : ""));
      Query query(*connection_, c.sql);
      if (prepared) query.Prepare();
      // The second round meets statements that have already run, and needs the same result from
      // them.
      for (int round = 0; round < 2; ++round) {
        // These deletions happen on the same connection but must not enter the count of the query
        // under test.
        Sql(*connection_, u"DELETE FROM t");
        EXPECT_EQ(query.Run(), c.rows);
        EXPECT_EQ(query.HasResultSet(), !c.rows.empty());
        EXPECT_EQ(query.Command().GetPropValue(pidRowsAffected).ToInt32(), c.affected);
        EXPECT_EQ(Table(), c.table);
      }
    }
  }
}

TEST_P(SQLiteCommand, AfterAFailureATextStartsFromItsFirstStatementAgain) {
  Query script(*connection_, u"INSERT INTO t VALUES (?); INSERT INTO t VALUES (?); INSERT INTO t VALUES (?)");
  script.Prepare();
  // The first insert stays, the second repeats its value and fails, and the third does not run.
  EXPECT_THROW(script.BindIntegers({1, 1, 2}).Run(), ESQLiteError);
  script.BindIntegers({3, 4, 5}).Run();
  // The rows 1, 3, 4 and 5 have the row ids 1 to 4, so 4 shows that the second run made exactly
  // three inserts.
  EXPECT_EQ(connection_->GetPropValue(pidLastInsertId).ToInt64(), 4);
  EXPECT_EQ(Table(), u"1;3;4;5");
}

TEST_P(SQLiteCommand, ABatchRunsTheWholeTextForEachSetOfValuesOrForNone) {
  Query batch(*connection_, u"INSERT INTO t VALUES (:a); INSERT INTO t VALUES (-:a)");
  batch.Bind({{fdtInt32, Variant::Array({1, 2, 3, 4, 2})}});
  // Two sets of values starting at index 1, which are 2 and 3. Each runs both inserts, making four
  // changes.
  batch.ExecuteCommand(2, 1);
  EXPECT_EQ(batch.Command().RowsAffected(), 4);
  EXPECT_EQ(batch.Command().GetPropValue(pidParamsProcessed).ToInt32(), 2);
  // Starts at index 3 with the value 4, which goes in, and then meets 2, which is already there.
  // The failure takes back 4 and -4 too.
  EXPECT_THROW(batch.ExecuteCommand(2, 3), ESQLiteError);
  EXPECT_EQ(Table(), u"-3;-2;2;3");

  // A batch of one set of values has it in its array, like any other.
  batch.Bind({{fdtInt32, Variant::Array({7})}});
  batch.ExecuteCommand(1, 0);
  EXPECT_EQ(Table(), u"-7;-3;-2;2;3;7");
}

TEST_P(SQLiteCommand, AStatementThatIsNotBeingReadHoldsNoLock) {
  UseFile();
  // With three rows in t and one fetched at a time, the statement is still in progress after Open
  // and so keeps its read lock.
  Query select(*connection_, u"SELECT a FROM t", {{pidFetchRows, 1}});
  select.Prepare();
  select.Open();
  EXPECT_TRUE(FileIsLocked());
  select.Close();
  EXPECT_FALSE(FileIsLocked());

  // The values are 1 << 14, 2 << 28 and 3 << 42. The first two fit 32 bits, so the failure comes
  // at the third row, in the middle of reading, and the lock must be released all the same.
  Query overflow(*connection_, u"SELECT a << (a * 14) FROM t", {{pidFetchRows, 1}});
  overflow.Prepare();
  EXPECT_THROW(overflow.Run(), ERangeError);
  EXPECT_FALSE(FileIsLocked());

  // The rows of the first SELECT are not returned, but that statement has to be reset as well.
  Query script(*connection_, u"SELECT a FROM t; SELECT 1");
  script.Prepare();
  EXPECT_EQ(script.Run(), u"1");
  EXPECT_FALSE(FileIsLocked());

  const auto writer = ConnectToFile();
  Query insert(*connection_, u"INSERT INTO t VALUES (4)");
  insert.Prepare();
  // Takes the write lock, so the prepared insert fails. If it were then left in progress, the
  // VACUUM below would fail too.
  Sql(*writer, u"BEGIN IMMEDIATE");
  EXPECT_EQ(ErrorCodeOf([&] { insert.Run(); }), SQLITE_BUSY);
  Sql(*writer, u"COMMIT");
  Sql(*connection_, u"VACUUM");  // refused while any statement is in progress
}

TEST_P(SQLiteCommand, AnUnpreparedTextRunsWhatTheConnectionKeptAndAPrepareCompilesItAfresh) {
  UseFile();
  // The compilation that an open set of the text reads, one row at a time.
  const auto compilation = [&](bool prepared) {
    Query select(*connection_, u"SELECT a FROM t", {{pidFetchRows, 1}});
    if (prepared) select.Prepare();
    select.Open();
    // The serial tells one compilation from another, so equal numbers mean that the same compiled
    // statement was used.
    return select.Command().Statement().Serial();
  };
  compilation(false);  // a text that runs once is not kept
  const uint64_t kept = compilation(false);
  EXPECT_EQ(compilation(false), kept);
  EXPECT_EQ(compilation(false), kept);
  // An explicit Prepare does not take the kept statement, even though the text is the same.
  EXPECT_NE(compilation(true), kept);
}

TEST_P(SQLiteCommand, AnUnpreparedCommandKeepsItsStatementWhileTheConnectionKeepsOthers) {
  UseFile();
  Query select(*connection_, u"SELECT a FROM t", {{pidFetchRows, 1}});
  const auto compilation = [&] {
    select.Open();
    const uint64_t serial = select.Command().Statement().Serial();
    select.Close();
    return serial;
  };
  const uint64_t own = compilation();
  // Runs one text more than the cache holds, each twice because a text is kept only when it comes
  // back. That overfills the cache, yet the command must still have its own statement.
  for (size_t i = 0; i <= StatementCache::kCapacity; ++i) {
    const std::u16string other = Concat(u"SELECT a + ", UIntToStr(i), u" FROM t");
    for (int time = 0; time < 2; ++time) Sql(*connection_, other);
  }
  EXPECT_EQ(compilation(), own);
}

TEST_P(SQLiteCommand, TheConnectionLetsGoOfTheStatementThatCameBackLongestAgo) {
  UseFile();
  const auto compilation = [&](size_t text) {
    Query select(*connection_, Concat(u"SELECT a + ", UIntToStr(text), u" FROM t"), {{pidFetchRows, 1}});
    select.Open();
    return select.Command().Statement().Serial();
  };
  std::vector<uint64_t> kept;
  for (size_t text = 0; text < StatementCache::kCapacity; ++text) {
    compilation(text);  // a text that runs once is not kept
    kept.push_back(compilation(text));
  }
  EXPECT_EQ(compilation(0), kept[0]);  // and now it came back last
  // The cache is full, so keeping this text pushes one out. Text 0 has just been used, which
  // leaves text 1 as the oldest.
  for (int time = 0; time < 2; ++time) compilation(StatementCache::kCapacity);
  EXPECT_EQ(compilation(0), kept[0]);
  EXPECT_NE(compilation(1), kept[1]);
}

TEST_P(SQLiteCommand, APragmaThatWorksRowByRowRunsToItsEnd) {
  // A changed auto_vacuum mode takes effect on an existing database only with VACUUM. The large
  // blob then fills many pages, and its deletion puts them on the free list.
  Sql(*connection_, u"PRAGMA auto_vacuum = INCREMENTAL; VACUUM; INSERT INTO t VALUES (zeroblob(50000)); DELETE FROM t");
  ASSERT_NE(Sql(*connection_, u"PRAGMA freelist_count"), u"0");
  // The engine frees pages step by step, so stopping after the first step would leave some on the
  // list.
  Sql(*connection_, u"PRAGMA incremental_vacuum");
  EXPECT_EQ(Sql(*connection_, u"PRAGMA freelist_count"), u"0");
}

TEST_P(SQLiteCommand, ALockIsWaitedForHoweverLongTheTimeoutAndOtherCodesFailAtOnce) {
  // Static, because the replacement must convert to a plain function pointer and so cannot capture
  // anything.
  static std::vector<int> codes;
  static decltype(&sqlite3_step) step;
  step = std::exchange(EntryPointsOf(*connection_).sqlite3_step, [](sqlite3_stmt* statement) {
    // Hands out the scripted codes from the back of the list, then lets the real function work.
    if (codes.empty()) return step(statement);
    const int code = codes.back();
    codes.pop_back();
    return code;
  });
  for (const int32_t timeout : {2'147'484, 536'870'912, INT32_MAX}) {  // times 1000 in 32 bits: negative, or 0
    connection_->SetPropValue(pidBusyTimeout, timeout);
    codes = {SQLITE_BUSY, SQLITE_LOCKED, SQLITE_LOCKED_SHAREDCACHE, SQLITE_BUSY};
    // The row count before each insert is the value inserted, so 0, 1 and 2 show that each
    // statement took effect once after four refusals.
    Sql(*connection_, u"INSERT INTO t SELECT count(*) FROM t");
  }
  EXPECT_EQ(Table(), u"0;1;2");

  // If this code were retried, the list would be empty, the delete would succeed and no error
  // would be reported.
  codes = {SQLITE_MISUSE};
  EXPECT_EQ(ErrorCodeOf([&] { Sql(*connection_, u"DELETE FROM t"); }), SQLITE_MISUSE);
}

TEST_P(SQLiteCommand, ACommitThatHadToWaitForAReaderKeepsItsChanges) {
  static std::unique_ptr<TSQLiteConnection> reader;
  static decltype(&sqlite3_step) step;
  UseFile();
  connection_->SetPropValue(pidBusyTimeout, 20);
  step = std::exchange(EntryPointsOf(*connection_).sqlite3_step, [](sqlite3_stmt* statement) {
    const int code = step(statement);
    // Closing the reader at the first refusal removes its lock, so a later attempt can succeed.
    if (code == SQLITE_BUSY) reader.reset();
    return code;
  });
  // Three ways to commit: an explicit COMMIT, the release of the outermost savepoint, and a
  // statement outside any transaction.
  for (const std::u16string_view sql :
       {u"BEGIN; UPDATE t SET a = a + 10; COMMIT", u"SAVEPOINT s; UPDATE t SET a = a + 100; RELEASE s",
        u"UPDATE t SET a = a + 1000"}) {
    reader = ConnectToFile();
    // The open transaction keeps a read lock, which lets the writer change its pages but not
    // commit them.
    Sql(*reader, u"BEGIN; SELECT * FROM t");
    Sql(*connection_, sql);
    // The reader is gone only if the writer really met the lock.
    EXPECT_FALSE(reader);
  }
  // 1 + 10 + 100 + 1000 is 1111, so each update was applied exactly once.
  EXPECT_EQ(Table(), u"1111;1112;1113");
}

TEST_P(SQLiteCommand, ALockThatStaysFailsTheStatementWithoutAnyEffect) {
  UseFile();
  const auto reader = ConnectToFile();
  Sql(*reader, u"BEGIN; SELECT * FROM t");
  connection_->SetPropValue(pidBusyTimeout, 1);
  EXPECT_EQ(FailureOf([&] { Sql(*connection_, u"UPDATE t SET a = a + 10"); }), u"database is locked");
  // The reader is still connected here, so this also shows that the failed update keeps nobody
  // from reading.
  EXPECT_EQ(Table(), u"1;2;3");
}

TEST_P(SQLiteCommand, EachExecutionIsReportedOnce) {
  std::vector<bool> reports;
  Query insert(*connection_, u"INSERT INTO t VALUES (1)");
  insert.Command().OnAfterExecute = [&](bool success) { reports.push_back(success); };
  insert.ExecuteCommand(1, 0);
  // The value 1 is already in the table, so this execution fails and must be reported as such,
  // once.
  EXPECT_THROW(insert.Command().Execute(), ESQLiteError);
  EXPECT_EQ(reports, (std::vector{true, false}));
}

QUILLON_TEST_BOTH_ENGINES(SQLiteCommand);

// From the engine's progress handler, since ThreadSanitizer objects to how the engine passes the request between
// threads.
TEST(Cancelling, InterruptsARunningStatement) {
  TSQLiteConnection connection;
  // sqlite3_progress_handler is called directly below, so the handle must belong to the
  // compiled-in engine.
  connection.SetPropValue(pidDirect, true);
  connection.SetPropValue(pidDatabase, u":memory:");
  connection.Connect();
  // The recursion has no end, so the test finishes only if cancelling works.
  Query endless(connection, u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n");
  const auto cancel = [](void* command) {
    static_cast<TSQLiteCommand*>(command)->CancelExecution();
    // A nonzero result would itself interrupt the statement; with 0 the interruption can come only
    // from CancelExecution.
    return 0;
  };
  sqlite3_progress_handler(connection.API().DatabaseHandle, 1000, cancel, &endless.Command());
  EXPECT_EQ(ErrorCodeOf([&] { endless.Run(); }), SQLITE_INTERRUPT);
}

}  // namespace
}  // namespace quillon
