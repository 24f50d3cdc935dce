// A connection keeps what its commands compiled, and runs it again for the same text. None of that may show.

#include <gmock/gmock.h>

#include "interface/fixture.h"
#include "interface/western_library.h"

namespace quillon::host {
namespace {

// The tests share one table t with the rows 1, 2 and 3, made in a file and not in memory, so that
// a second connection can change the schema or try for a lock while the first still keeps its
// statements.
class KeptStatements : public HostTest {
 protected:
  KeptStatements() { Exec(ConnectToFile(), "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2), (3)"); }

  // Runs `test` on a connection to the file, with "Prepared" off and on, and rows fetched one at a time.
  template <typename Test>
  void WithEachSetting(Test test) {
    // Both rounds of a test use the same file, and the constructor fills it once. A test that
    // changes t must therefore rebuild it at the start of a round or restore it at the end, or the
    // round with "True" starts from what the round with "False" left.
    for (const char* prepared : {"False", "True"}) {
      SCOPED_TRACE(std::string("Prepared=") + prepared);
      const Connection connection = ConnectToFile({{"Prepared", prepared}, {"FetchAll", "False"}});
      test(connection);
    }
  }

  // Prepares and runs `sql`, and answers its rows, the rows it changed, or its failure.
  static std::string Outcome(const Command& command, std::string_view sql) {
    // The text is set inside the call that catches the failure, so an error while rows are being
    // read discards the rows already collected. An execution without a result set gives a reader
    // that tests false, and the count of changed rows stands in, such as "1 changed" for an INSERT
    // of one row.
    std::string text;
    const std::string failure = Refusal([&] {
      command.Prepare(sql);
      const Reader reader = command.Execute();
      text = reader ? Rows(reader) : std::to_string(command.RowsAffected()) + " changed";
    });
    return failure == "(no failure)" ? text : failure;
  }

  // With a row set of one, a reader that has not reached its end still has a statement in progress
  // in the engine. The size is set before the text is prepared and executed. A temporary command
  // passed here lives to the end of the caller's full expression, which is long enough for Rows()
  // around the call.
  Reader OpenOneRowAtATime(const Command& command, std::string_view sql) const {
    command.Check(dbx.DBXCommand_SetRowSetSize(command, 1));
    command.Prepare(sql);
    return command.Execute();
  }

  // Fails unless no other connection holds a lock on the file.
  void TakeTheFileAlone() const { Exec(ConnectToFile(), "BEGIN EXCLUSIVE; COMMIT"); }
};
QUILLON_IN_BOTH_MODES(KeptStatements);

// Each pair would go wrong if a text were matched by less than its whole length. The semicolon in
// "-- ;" belongs to a comment, so the WHERE on the next line still counts and the answer is 2. Of
// several statements the last query gives the rows: "SELECT a FROM t; SELECT a FROM t WHERE a > 2"
// answers 3.
TEST_P(KeptStatements, ATextRunsAsItIsWrittenWhateverRanBefore) {
  const struct {
    const char* before;
    const char* sql;
    const char* outcome;
  } cases[] = {
      {"SELECT a FROM t", "SELECT a FROM t WHERE a = 2", "2"},
      {"SELECT a FROM t -- ;", "SELECT a FROM t -- ;\nWHERE a = 2", "2"},
      {"SELECT a FROM t;", "SELECT a FROM t; SELECT a FROM t WHERE a > 2", "3"},
      {"SELECT 5; SELECT a FROM t WHERE a = 1", "SELECT a FROM t WHERE a = 1", "1"},
      {"SELECT a FROM t WHERE a = 1; DELETE FROM t WHERE a = 9", "SELECT a FROM t WHERE a = 1", "1"},
      {"SELECT a FROM t", "SELEC a FROM t", "near \"SELEC\": syntax error"},
      {"SELECT a FROM t", "SELECT a FROM t WHERE b = 1", "no such column: b"},
  };
  WithEachSetting([&](const Connection& connection) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.sql);
      const Command first(connection);
      // The earlier text runs twice, so that a statement kept by the first run can be used by the
      // second. Then the new text runs on the same command, on a fresh one, and on the first
      // again, as a statement could be kept by the command or by the connection.
      for (int time = 0; time < 2; ++time) Outcome(first, c.before);
      EXPECT_EQ(Outcome(first, c.sql), c.outcome);
      EXPECT_EQ(Outcome(Command(connection), c.sql), c.outcome);
      EXPECT_EQ(Outcome(first, c.sql), c.outcome);
    }
  });
}

// A command whose text is set once and run again and again keeps its own statement, which shows no more.
TEST_P(KeptStatements, ACommandThatRunsItsTextAgainShowsNothingOfWhatItKeeps) {
  WithEachSetting([&](const Connection& connection) {
    // The second round finds the table u of the first, already with its added column, so it is
    // dropped and made again.
    Exec(ConnectToFile(), "DROP TABLE IF EXISTS u; CREATE TABLE u (a INTEGER); INSERT INTO u VALUES (1), (2)");
    const Command again(connection);
    again.Prepare("SELECT * FROM u");
    // There is no Prepare() here: each call executes the text that was set once, which is what
    // lets the command go on with its own statement.
    const auto run = [&] { return Rows(again.Execute()); };
    EXPECT_EQ(run(), "1; 2");
    // The temporary reader goes away at the end of this statement with the second row unread. If
    // the command's statement were left in the middle of its scan, its read lock would make the
    // BEGIN EXCLUSIVE of the next line fail.
    again.Execute().Next();  // and closed after one row
    TakeTheFileAlone();

    // The other connection changes the schema behind the kept statement. The star must be expanded
    // anew, so the rows become 1|7 and 2|7; a statement used as first compiled would still show
    // one column.
    Exec(ConnectToFile(), "ALTER TABLE u ADD COLUMN b DEFAULT 7");
    EXPECT_EQ(run(), "1|7; 2|7");

    const Command other(connection);
    // This reader stands on its first row while the other command runs the same text from start to
    // end. Each needs a cursor of its own: the run gives both rows, and the open reader then goes
    // on with 2|7 alone.
    const Reader open = OpenOneRowAtATime(other, "SELECT * FROM u");
    open.Next();
    EXPECT_EQ(run(), "1|7; 2|7");
    EXPECT_EQ(Rows(open), "2|7");
  });
}

TEST_P(KeptStatements, APragmaTakesEffectAtEveryExecution) {
  const struct {
    const char* sql;
    const char* query;
    const char* value;
  } steps[] = {
      {"PRAGMA busy_timeout = 100", "PRAGMA busy_timeout", "100"},
      {"PRAGMA busy_timeout = 200", "PRAGMA busy_timeout", "200"},
      {"PRAGMA busy_timeout = 100", "PRAGMA busy_timeout", "100"},
      {"PRAGMA temp_store = 1", "PRAGMA temp_store", "1"},
      {"PRAGMA temp_store = 2", "PRAGMA temp_store", "2"},
      {"PRAGMA temp_store = 1", "PRAGMA temp_store", "1"},
      {"PRAGMA foreign_keys = OFF", "PRAGMA foreign_keys", "0"},
      {"PRAGMA foreign_keys = ON", "PRAGMA foreign_keys", "1"},
      {"PRAGMA foreign_keys = OFF", "PRAGMA foreign_keys", "0"},
  };
  WithEachSetting([&](const Connection& connection) {
    const Command command(connection);
    for (const auto& step : steps) {
      SCOPED_TRACE(step.sql);
      Outcome(command, step.sql);
      EXPECT_EQ(Query(connection, step.query), step.value);
    }
  });
}

// The steps build on each other, so their order matters. The added column turns 1 into 1|x, the
// dropped table makes the query fail, and the new table has its columns the other way round, which
// gives y|1. The index changes no row, but the kept statement must survive it.
TEST_P(KeptStatements, ASchemaChangeTakesEffectAtTheNextExecution) {
  const struct {
    const char* change;
    const char* outcome;
  } steps[] = {
      {"SELECT 1", "1"},
      {"ALTER TABLE t ADD COLUMN b TEXT DEFAULT 'x'", "1|x"},
      {"DROP TABLE t", "no such table: t"},
      {"CREATE TABLE t (b TEXT, a INTEGER); INSERT INTO t VALUES ('y', 1)", "y|1"},
      {"CREATE INDEX i ON t (a)", "y|1"},
  };
  WithEachSetting([&](const Connection& connection) {
    Exec(ConnectToFile(), "DROP TABLE IF EXISTS t; CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2)");
    const Command command(connection);
    for (const auto& step : steps) {
      SCOPED_TRACE(step.change);
      // The change comes from another connection, so the one under test is not told of it by its
      // own commands. The query then runs on a command that has run it before and on a new one.
      Exec(ConnectToFile(), step.change);
      EXPECT_EQ(Outcome(command, "SELECT * FROM t WHERE a = 1"), step.outcome);
      EXPECT_EQ(Outcome(Command(connection), "SELECT * FROM t WHERE a = 1"), step.outcome);
    }
  });
}

// The text stays the same while the type of its parameter changes: 3 * 2 is the whole number 6 and
// 1.25 * 2 is the real 2.5. Both the announced column type and the value are compared, and the
// last run returns to a whole number to show that the real type does not stick.
TEST_P(KeptStatements, AnExpressionTakesTheTypeOfItsValueAtEveryExecution) {
  WithEachSetting([&](const Connection& connection) {
    const Command command(connection);
    command.Prepare("SELECT ? * 2");
    const auto run = [&](bool real) {
      command.Declare(0, real ? xtFloat : xtInt32);
      command.Check(real ? dbx.DBXWritableRow_SetDouble(command, 0, 1.25) : dbx.DBXWritableRow_SetInt32(command, 0, 3));
      const Reader reader = command.Execute();
      const bool is_real = reader.Columns()[0].Type == xtFloat;
      return (is_real ? "real " : "whole ") + Rows(reader);
    };
    for (const bool real : {false, true, false}) EXPECT_EQ(run(real), real ? "real 2.5" : "whole 6");
  });
}

TEST_P(KeptStatements, NoLockIsHeldBetweenExecutions) {
  const struct {
    const char* sql;
    int rows_read;  // before the reader is closed; -1 for all
  } cases[] = {
      {"SELECT a FROM t", 1},
      {"SELECT a FROM t", -1},
      {"SELECT a FROM t WHERE a > 1; SELECT a FROM t", 2},
      {"INSERT INTO t VALUES (4)", 0},
      {"DELETE FROM t WHERE a = 4", 0},
  };
  WithEachSetting([&](const Connection& connection) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.sql);
      for (int time = 0; time < 2; ++time) {
        // The command and its reader end with each pass, before the lock is tried below, so a lock
        // still held then could come only from what the connection keeps. The INSERT runs twice
        // and adds two rows of 4, which the DELETE of the next case removes, so the second setting
        // starts with three rows again.
        const Command command(connection);
        if (const Reader reader = OpenOneRowAtATime(command, c.sql)) {
          // With -1 the counter never equals the limit, and the loop ends when the rows do. With 2
          // it stops before a third call of Next(), which leaves the scan of three rows
          // unfinished.
          for (int row = 0; row != c.rows_read && reader.Next(); ++row) continue;
        }
      }
      EXPECT_EQ(Refusal([&] { TakeTheFileAlone(); }), "(no failure)");
    }
  });
}

TEST_P(KeptStatements, APreparedTextIsCheckedAtThePrepareAndAnotherAtTheExecution) {
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "Prepared=True" : "Prepared=False");
    const Connection connection = ConnectToFile({{"Prepared", prepared ? "True" : "False"}});
    Exec(connection, "CREATE TABLE u (a INTEGER)");
    // The query is run often enough to be kept before its table goes. A later Prepare() that
    // merely found the kept statement would report no failure, although the table no longer
    // exists.
    for (int time = 0; time < 2; ++time) Outcome(Command(connection), "SELECT a FROM u");
    Exec(connection, "DROP TABLE u");

    const Command command(connection);
    const std::string at_prepare = Refusal([&] { command.Prepare("SELECT a FROM u"); });
    // The execution is tried even after a failed prepare, and it has to name the missing table in
    // both settings.
    const std::string at_execution = Refusal([&] { command.Execute(); });
    EXPECT_EQ(at_prepare, prepared ? "no such table: u" : "(no failure)");
    EXPECT_EQ(at_execution, "no such table: u");
  }
}

// The engine meets a kept statement's schema again only when it steps it. What fails before that, such as a value that
// is missing, must not hide what a compilation of the text finds now.
TEST_P(KeptStatements, AKeptStatementFailsAsItsTextCompiledNowWould) {
  // In the first three cases the first statement names the column a, so its failure to compile is
  // reported before the missing value. In the fourth nothing names a, and in the fifth only the
  // second statement does; there the missing value is what the caller hears of.
  const struct {
    const char* sql;
    const char* with_a_value;
    const char* without_one;  // once t has the column b in place of a
  } cases[] = {
      {"SELECT a FROM t WHERE a = ?", "1", "no such column: a"},
      {"SELECT a FROM t WHERE a = ?; SELECT 2", "2", "no such column: a"},
      {"INSERT INTO t (a) VALUES (?)", "1 changed", "table t has no column named a"},
      {"SELECT count(*) FROM t WHERE ? IS NULL", "0", "Incorrect parameter."},
      {"SELECT 2; SELECT a FROM t WHERE a = ?", "1", "Incorrect parameter."},
  };
  WithEachSetting([&](const Connection& connection) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.sql);
      Exec(connection, "DROP TABLE IF EXISTS t; CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1)");
      for (int time = 0; time < 2; ++time) {
        const Command valued(connection);
        valued.Declare(0, xtInt32);
        valued.Check(dbx.DBXWritableRow_SetInt32(valued, 0, 1));
        EXPECT_EQ(Outcome(valued, c.sql), c.with_a_value);
      }
      Exec(connection, "DROP TABLE t; CREATE TABLE t (b INTEGER)");
      EXPECT_EQ(Outcome(Command(connection), c.sql), c.without_one);
    }
  });
}

// The second command sets only its parameter 1, so parameter 0 must read as NULL. A 7 in its place
// would be the first command's value, left in a statement that both have used. quote() writes a
// null value as the word NULL, so it shows in the text.
TEST_P(KeptStatements, AValueOfOneCommandNeverReachesAnotherThatRunsTheSameText) {
  WithEachSetting([&](const Connection& connection) {
    const Command writer(connection);
    writer.Declare(0, xtInt32);
    writer.Declare(1, xtInt32);
    writer.Check(dbx.DBXWritableRow_SetInt32(writer, 0, 7));
    writer.Check(dbx.DBXWritableRow_SetInt32(writer, 1, 8));
    for (int time = 0; time < 2; ++time) EXPECT_EQ(Outcome(writer, "SELECT quote(?), quote(?)"), "7|8");

    const Command other(connection);
    other.Declare(1, xtInt32);
    other.Check(dbx.DBXWritableRow_SetInt32(other, 1, 9));
    EXPECT_EQ(Outcome(other, "SELECT quote(?), quote(?)"), "NULL|9");
  });
}

// The first reader has taken row 1 when two other commands run the same text. Had they been given
// its statement, their runs would have moved or restarted its cursor; instead it continues with 2;
// 3.
TEST_P(KeptStatements, AnOpenReaderKeepsItsRowsWhileAnotherCommandRunsTheSameText) {
  WithEachSetting([&](const Connection& connection) {
    for (int time = 0; time < 2; ++time) Outcome(Command(connection), "SELECT a FROM t");
    const Command first(connection);
    const Reader reader = OpenOneRowAtATime(first, "SELECT a FROM t");
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.Text(0), "1");

    const Command second(connection);
    EXPECT_EQ(Outcome(second, "SELECT a FROM t"), "1; 2; 3");
    EXPECT_EQ(Rows(OpenOneRowAtATime(Command(connection), "SELECT a FROM t")), "1; 2; 3");
    EXPECT_EQ(Rows(reader), "2; 3");
    EXPECT_EQ(Outcome(second, "SELECT a FROM t"), "1; 2; 3");
  });
}

TEST_P(KeptStatements, ADisconnectFinalizesThemEvenWhileACommandHoldsOne) {
  WithEachSetting([&](const Connection& connection) {
    // The INSERT selects under WHERE 0 and so adds no row, which keeps a writing statement among
    // the kept ones without changing t.
    for (const char* sql : {"SELECT a FROM t", "SELECT a FROM t WHERE a = 2", "INSERT INTO t SELECT 4 WHERE 0"}) {
      for (int time = 0; time < 2; ++time) Outcome(Command(connection), sql);
    }
    const Command holder(connection);
    const Reader reader = OpenOneRowAtATime(holder, "SELECT a FROM t");
    ASSERT_TRUE(reader.Next());

    // The reader is still open in the middle of its scan. The exclusive transaction on the next
    // line succeeds only if the disconnect has ended that statement too, with its read lock.
    connection.Check(dbx.DBXConnection_Disconnect(connection));
    TakeTheFileAlone();
    Exec(ConnectToFile(), "DROP TABLE t; CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('new')");
    Exec(connection, "SELECT 1");  // connects again, which a prepare would not
    EXPECT_EQ(Outcome(Command(connection), "SELECT a FROM t"), "new");
    EXPECT_EQ(Outcome(holder, "SELECT a FROM t"), "new");
    EXPECT_EQ(Outcome(Command(connection), "SELECT a FROM t WHERE a = 2"), "");
    Exec(ConnectToFile(), "DROP TABLE t; CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2), (3)");
  });
}

// A connect of an open connection can change the code page in which the engine takes a text, and so what a command's
// own statement, kept from its last execution or kept prepared, stands for.
TEST_P(KeptStatements, ACommandRunsItsTextInTheCodePageThatItsConnectionHasNow) {
  const WesternLibrary western(folder);
  if (AnsiCodePage() == kUtf8CodePage) GTEST_SKIP() << "The system's code page is UTF-8";
  const Driver western_driver(western, DriverParameters(GetParam()));
  const auto connect = [&](const Connection& connection, const char* prepared, bool unicode) {
    connection.Connect({{"Database", DatabaseFile()},
                        {"Prepared", prepared},
                        {"ASCIIDataBase", "True"},
                        {"UseUnicode", unicode ? "True" : "False"}});
  };
  // The letter é is the two bytes C3 A9 in UTF-8 and the single byte E9 in the Western code page.
  // hex() shows which bytes the engine was given, while the second column must come back as é
  // either way.
  const auto outcome = [](bool unicode) { return unicode ? "C3A9|é" : "E9|é"; };
  for (const char* prepared : {"False", "True"}) {
    for (const bool unicode : {false, true}) {
      SCOPED_TRACE(std::string("Prepared=") + prepared +
                   (unicode ? ", UseUnicode turned off" : ", UseUnicode turned on"));
      const Connection connection(western_driver);
      connect(connection, prepared, unicode);
      const Command command(connection);
      command.Prepare("SELECT hex('é'), 'é'");
      for (int time = 0; time < 2; ++time) EXPECT_EQ(Rows(command.Execute()), outcome(unicode));
      // The open connection is connected again with the other setting, and the command is not
      // prepared anew. A statement compiled before would still answer with the old bytes.
      connect(connection, prepared, !unicode);
      EXPECT_EQ(Rows(command.Execute()), outcome(!unicode));
      EXPECT_EQ(Query(connection, "SELECT hex('é'), 'é'"), outcome(!unicode));
    }
  }
}

// It can also change the types in which a command's columns are announced, which the command may have kept.
TEST_P(KeptStatements, ACommandAnnouncesItsColumnsAsItsConnectionDoesNow) {
  Exec(ConnectToFile(), "CREATE TABLE w (a VARCHAR(10), b TEXT); INSERT INTO w VALUES ('x', 'y')");
  const auto types = [](const Command& command) {
    std::vector<std::pair<int32_t, int32_t>> announced;
    for (const Column& column : command.Execute().Columns()) announced.emplace_back(column.Type, column.SubType);
    return announced;
  };
  using ::testing::ElementsAre;
  using ::testing::Pair;
  for (const char* prepared : {"False", "True"}) {
    SCOPED_TRACE(std::string("Prepared=") + prepared);
    const Connection connection = ConnectToFile({{"Prepared", prepared}});
    const Command command(connection);
    command.Prepare("SELECT a, b FROM w");
    for (int time = 0; time < 2; ++time) {
      EXPECT_THAT(types(command), ElementsAre(Pair(xtZString, xsNone), Pair(xtBlob, xsMemo)));
    }
    // The database and the text stay as they were; only UseUnicode differs. Columns remembered
    // from the two earlier executions would still be announced as the narrow types.
    connection.Connect({{"Database", DatabaseFile()}, {"Prepared", prepared}, {"UseUnicode", "True"}});
    EXPECT_THAT(types(command), ElementsAre(Pair(xtWideString, xsWide), Pair(xtBlob, xsWide)));
  }
}

}  // namespace
}  // namespace quillon::host
