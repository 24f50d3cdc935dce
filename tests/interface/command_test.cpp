/*
 * Runs SQL through command handles and compares rows, change counts and messages with tables of
 * expected text. Most of the tests go through a fixture helper that repeats them with preparing
 * and full fetching switched on and off, so a result has to hold however the statement is compiled
 * and its rows are read. Values are bound by ordinal, and they stay on the command when its text
 * changes, which several tests build on. The remaining tests open their own connections, because
 * they look at one setting or at the difference between two.
 */
#include <gmock/gmock.h>

#include "interface/fixture.h"

namespace quillon::host {
namespace {

using testing::HasSubstr;

class Commands : public HostTest {
 protected:
  // Runs `test` on a new command under each combination of "Prepared" and "FetchAll". Table t holds 1, 2 and 3.
  template <typename Test>
  void WithEachSetting(Test test) {
    // Two by two settings make four runs. Each has its own connection and creates t anew, so what
    // a test does to the table does not reach the next run.
    for (const char* prepared : {"False", "True"}) {
      for (const char* fetch_all : {"False", "True"}) {
        SCOPED_TRACE(std::string("Prepared=") + prepared + " FetchAll=" + fetch_all);
        const Connection connection = Connect({{"Prepared", prepared}, {"FetchAll", fetch_all}});
        Exec(connection, "CREATE TABLE t (a INTEGER UNIQUE); INSERT INTO t VALUES (1), (2), (3)");
        test(Command(connection));
      }
    }
  }

  // Ordinals count from 0. A value is declared before it is set, and the increment stands in the
  // second call so that both use the same ordinal.
  void SetIntegers(const Command& command, std::initializer_list<int32_t> values) {
    for (int32_t ordinal = 0; const int32_t value : values) {
      command.Declare(ordinal, xtInt32);
      command.Check(dbx.DBXWritableRow_SetInt32(command, ordinal++, value));
    }
  }
};
QUILLON_IN_BOTH_MODES(Commands);

TEST_P(Commands, OneCommandRunsAnySequenceOfTextsEachAnyNumberOfTimes) {
  const struct {
    const char* sql;
    const char* first;
    // The outcomes of executing the same text twice in a row. The steps share one table, so their
    // order matters. After the DELETE just 1 is left; the two INSERTs add 2 and 3; the two UPDATEs
    // add 10 each, giving 21, 22 and 23; hence the minimum of 21 after the renaming.
    const char* second;
  } steps[] = {
      {"\r\n SELECT a FROM t \t", "1; 2; 3", "1; 2; 3"},
      {"DELETE FROM t WHERE a > 1", "2 changed", "0 changed"},
      {"SELECT count(*), 'x' FROM t", "1|x", "1|x"},
      {"INSERT INTO t SELECT max(a) + 1 FROM t; SELECT max(a) FROM t; -- end", "2", "3"},
      {"SELECT 1; UPDATE t SET a = a + 10", "3 changed", "3 changed"},
      {"SELECT a FROM t WHERE a < 0", "", ""},
      {"ALTER TABLE t RENAME TO u; SELECT min(a) FROM u", "21", "no such table: t"},
      {"PRAGMA user_version", "0", "0"},
  };
  WithEachSetting([&](const Command& command) {
    const auto outcome = [&] {
      std::string text;
      const std::string failure = Refusal([&] {
        const Reader reader = command.Execute();
        // A text whose last statement returns no columns gives no reader, and the change count is
        // reported instead. A query that finds no rows still gives a reader, so its outcome is
        // empty text and not "0 changed".
        text = reader ? Rows(reader) : std::to_string(command.RowsAffected()) + " changed";
      });
      return failure == "(no failure)" ? text : failure;
    };
    for (const auto& step : steps) {
      command.Prepare(step.sql);
      EXPECT_EQ(outcome(), step.first) << step.sql;
      EXPECT_EQ(outcome(), step.second) << step.sql;
    }
    EXPECT_EQ(Rows(command.Execute("SELECT 'immediate'")), "immediate");
    // Executing without a text repeats the immediate one, which has taken the place of the last
    // prepared step.
    EXPECT_EQ(Rows(command.Execute()), "immediate");
  });
}

TEST_P(Commands, ExecutingWithTheReaderOpenGivesFreshRowsOnTheSameReader) {
  WithEachSetting([&](const Command& command) {
    // With one row to a set and FetchAll off, the first reader still has rows to fetch when the
    // command runs again.
    command.Check(dbx.DBXCommand_SetRowSetSize(command, 1));
    command.Prepare("SELECT a FROM t WHERE a >= ?");
    SetIntegers(command, {1});
    const Reader first = command.Execute();
    ASSERT_TRUE(first.Next());

    SetIntegers(command, {2});
    const Reader second = command.Execute();
    EXPECT_EQ(DbxHandle(first), DbxHandle(second));
    EXPECT_EQ(Rows(second), "2; 3");

    // Starts as a valid handle, so the null below must have been written by the call.
    DbxHandle next = first;
    EXPECT_EQ(dbx.DBXCommand_GetNextReader(command, &next), dsNoMoreResults);
    EXPECT_EQ(next, nullptr);
  });
}

TEST_P(Commands, AFailureLeavesTheCommandUsableAndNeverRunsThePreviousText) {
  WithEachSetting([&](const Command& command) {
    command.Prepare("INSERT INTO t VALUES (?)");
    // 1 is in the table already and breaks the UNIQUE rule. 4 is new, and goes in through the same
    // prepared statement after the failure.
    SetIntegers(command, {1});
    EXPECT_THAT(Refusal([&] { command.Execute(); }), HasSubstr("UNIQUE constraint failed"));
    SetIntegers(command, {4});
    command.Execute();

    // 5 is the telltale: if a failed Prepare left the INSERT in place, the next execution would
    // add it to the table, and the last query would show it.
    SetIntegers(command, {5});
    for (const DbxChar* sql : {u"SELEC 1", u"SELECT ? \x01 1", u" ", static_cast<const DbxChar*>(nullptr)}) {
      command.Prepare("INSERT INTO t VALUES (?)");
      // The status is not looked at, since it depends on the setting: an unprepared command may
      // take a faulty text and fail on execution.
      dbx.DBXCommand_Prepare(command, sql, 0);
      DbxHandle reader = command;
      EXPECT_EQ(dbx.DBXCommand_Execute(command, &reader), dsFailed);
      EXPECT_EQ(reader, nullptr);
    }
    EXPECT_EQ(Rows(command.Execute("SELECT a FROM t")), "1; 2; 3; 4");
  });
}

TEST_P(Commands, OnlyAPreparedCommandFindsFaultsBeforeItRuns) {
  const Connection prepared = Connect({{"Prepared", "True"}});
  EXPECT_THAT(Refusal([&] { Command(prepared).Prepare("SELEC 1"); }), HasSubstr("syntax error"));
  // The two spellings of the command type in this test differ in case, and both are recognised.
  EXPECT_EQ(Refusal([&] { Command(prepared, "dbx.storedprocedure").Prepare("p"); }),
            "SQLite does not support stored procedures");

  const Connection plain = Connect();
  // Needs no expectation: a refusal would end the test here.
  Command(plain).Prepare("SELEC 1");
  const Command procedure(plain, "Dbx.StoredProcedure");
  procedure.Prepare("p");
  EXPECT_EQ(Refusal([&] { procedure.Execute(); }), "SQLite does not support stored procedures");
}

// A bare ? takes the number after the highest so far: in "?2, ?" it is 3 and gives 30. A repeated
// name shares one number, and :1 is a name, not a position: in "?, :1" it comes second and gives
// 20. Marks inside quotes, brackets and comments do not count. In the last case numbering runs on
// past the semicolon: the UPDATE uses 10, the next bare marks give 20 and 30, and ?1 is 10 again.
TEST_P(Commands, OrdinalsMeetMarkersByPositionAcrossTheWholeText) {
  const struct {
    const char* sql;
    const char* rows;
  } cases[] = {
      {"SELECT ?, ?, ?", "10|20|30"},
      {"SELECT ?", "10"},
      {"SELECT ?2, ?1", "20|10"},
      {"SELECT ?2, ?", "20|30"},
      {"SELECT ?, ?1", "10|10"},
      {"SELECT :b, :a, :b, ?", "10|20|10|30"},
      {"SELECT :1, ?, :1", "10|20|10"},
      {"SELECT ?, :1", "10|20"},
      {"SELECT ?AS a, ?b", "10|20"},
      {"SELECT '?' AS [?], /* ? */ ? AS \"?\", ? AS `?` -- ?", "?|10|20"},
      {"SELECT 1e1+?-?", "0"},
      {"UPDATE t SET a = ? WHERE a = 1; SELECT max(a), ?, ?1, ? FROM t", "10|20|10|30"},
  };
  WithEachSetting([&](const Command& command) {
    // Set once for all cases. Values beyond the markers of a text are ignored, while a marker
    // without a value, as in the last check, is refused.
    SetIntegers(command, {10, 20, 30});
    for (const auto& c : cases) {
      command.Prepare(c.sql);
      EXPECT_EQ(Rows(command.Execute()), c.rows) << c.sql;
    }
    EXPECT_EQ(Refusal([&] { command.Execute("SELECT ?, ?, ?, ?"); }), "Incorrect parameter.");
  });
}

TEST_P(Commands, WithoutFetchAllRowsAreFetchedOneRowSetAtATime) {
  const Connection connection = Connect({{"FetchAll", "False"}});
  Exec(connection, "CREATE TABLE t (a SMALLINT); INSERT INTO t VALUES (1), (2), (3), (4), (5), (70000)");
  const Command command(connection);
  // The 0 and the -1 are taken without an error but do not undo the 2: the rows below still come
  // as 1 and 2, 3 and 4, then 5 with 70000, which is too large for a SMALLINT.
  for (const int64_t size : {2, 0, -1}) command.Check(dbx.DBXCommand_SetRowSetSize(command, size));

  // The last row fails, and takes the other of its row set with it.
  const Reader reader = command.Execute("SELECT a FROM t");
  for (int row = 0; row < 4; ++row) ASSERT_TRUE(reader.Next());
  EXPECT_EQ(dbx.DBXReader_Next(reader), dsFailed);
  EXPECT_EQ(reader.Text(0), std::nullopt);

  // The low 32 bits of this size are all zero, so cut to 32 bits it would pass for the 0 that was
  // ignored above. Setting it succeeds; the execution is what fails.
  command.Check(dbx.DBXCommand_SetRowSetSize(command, int64_t{1} << 32));
  EXPECT_NE(Refusal([&] { command.Execute(); }), "(no failure)");
}

}  // namespace
}  // namespace quillon::host
