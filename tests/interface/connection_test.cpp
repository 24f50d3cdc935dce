#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "interface/fixture.h"
#include "interface/traced_host.h"

namespace quillon::host {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Returns the text of a property and checks that the status agrees with it: an empty value has to
// come with dsNotSupported, any other with dsOk. The buffer is filled with x beforehand, so a
// value that was never written is not taken for an empty one, and has one character more than the
// length passed.
std::string VendorProperty(const Connection& connection, const DbxChar* name) {
  std::vector<DbxChar> value(301, u'x');
  const DbxStatus status = connection.dbx.DBXConnection_GetVendorProperty(connection, name, value.data(), 300);
  EXPECT_EQ(status, value[0] ? dsOk : dsNotSupported);
  return ToUtf8(value.data());
}

using Connections = HostTest;
QUILLON_IN_BOTH_MODES(Connections);

// The same connection object is used throughout. The first attempt names a file that does not
// exist without asking for its creation, and the second gives a timeout that is no number. The
// last shows that names of options ignore case and that an unknown option is skipped, even with
// the value refused a moment before.
TEST_P(Connections, AFailedConnectCanBeCorrected) {
  const Connection connection(driver);
  EXPECT_EQ(Refusal([&] { connection.Connect({{"Database", DatabaseFile()}}); }), "unable to open database file");
  EXPECT_THAT(Refusal([&] {
                connection.Connect({{"Database", ":memory:"}, {"BusyTimeout", "5s"}});
              }),
              HasSubstr("'5s'"));
  connection.Connect({{"database", DatabaseFile()}, {"ForceCreateDatabase", "True"}, {"Unheard Of", "5s"}});
  EXPECT_EQ(Query(connection, "SELECT 1"), "1");
}

// "1" is not "True" and so switches foreign keys off. Values are trimmed and compared without
// case, as " tRUE " shows, but names are not trimmed: " BusyTimeout" is an unknown option and the
// timeout stays 0. Of two entries for one option the first wins, and the second is not even
// examined, or "no number" would be refused.
TEST_P(Connections, OptionsReachTheEngine) {
  const struct {
    Parameters parameters;
    const char* sql;
    const char* rows;
  } cases[] = {
      {{}, "PRAGMA foreign_keys", "1"},
      {{{"ForeignKeys", "False"}}, "PRAGMA foreign_keys", "0"},
      {{{"ForeignKeys", "1"}}, "PRAGMA foreign_keys", "0"},
      {{{"ReadUncommitted", " tRUE "}}, "PRAGMA read_uncommitted", "1"},
      {{{"busytimeout", " 1000 "}, {"BusyTimeout", "no number"}}, "PRAGMA busy_timeout", "1000"},
      {{{" BusyTimeout", "1000"}}, "PRAGMA busy_timeout", "0"},
      {{{"DateFormat", "dd.mm.yyyy"}},
       "CREATE TABLE t (a DATE); INSERT INTO t VALUES ('27.11.2019'); SELECT a FROM t",
       "2019-11-27"},
      {{{"TimeFormat", "hh-nn-ss"}},
       "CREATE TABLE t (a TIME); INSERT INTO t VALUES ('12-34-56'); SELECT a FROM t",
       "12:34:56"},
  };
  for (const auto& c : cases) EXPECT_EQ(Query(Connect(c.parameters), c.sql), c.rows) << "case " << &c - cases;

  // The extension does not exist, so loading fails either way. The message tells whether the
  // engine refused permission or went on to look for the file.
  const auto load = [&](Parameters parameters) { Exec(Connect(parameters), "SELECT load_extension('missing')"); };
  EXPECT_THAT(Refusal([&] { load({{"EnableLoadExtension", "True"}}); }), Not(HasSubstr("not authorized")));
  EXPECT_EQ(Refusal([&] { load({}); }), "not authorized");
}

TEST_P(Connections, ATwoDigitYearIsReadInTheCurrentCentury) {
  using namespace std::chrono;
  // The expected century is worked out from the clock: in 2031, 2031 / 100 is 20 and the years are
  // 2099, 2076 and 2000. So 99 and 76 are not moved to the century before.
  const int this_year = int{year_month_day(floor<days>(system_clock::now())).year()};
  const std::string century = std::to_string(this_year / 100);
  const Connection connection = Connect({{"DateFormat", "dd/mm/yy"}});
  EXPECT_EQ(Query(connection,
                  "CREATE TABLE t (a DATE); INSERT INTO t VALUES ('01/02/99'), ('01/02/76'), ('01/02/00');"
                  "SELECT a FROM t"),
            century + "99-02-01; " + century + "76-02-01; " + century + "00-02-01");
}

// A connect tries a format on dates and times before it takes it. One that does not read back what it writes is
// refused, and the connection, open or not, goes on writing with the formats that it had, and keeps its other options.
TEST_P(Connections, AFormatThatDoesNotReadBackWhatItWritesIsRefused) {
  // Mostly a format is refused for what it leaves out or blurs: dd.mm has no year, yyyy-mm-mm no
  // day, nn:ss no hour. Two losses are accepted: hh:nn drops the seconds, and dd/mm/yy drops the
  // century, which reading fills in from the current year.
  const struct {
    std::string option;
    std::string format;
    bool refused;
  } cases[] = {
      {"DateFormat", "nonsense", true},      {"DateFormat", "yyyymmdd", true},  // a number, read as Unix time
      {"DateFormat", "dd.mm", true},         {"DateFormat", "yyyy-mm-mm", true},
      {"DateFormat", "mm/dd/yyyy hh", true}, {"DateFormat", "", false},
      {"DateFormat", "dd/mm/yy", false},     {"DateFormat", "m/d/yyyy", false},
      {"DateFormat", "yyyy\\mm\\dd", false}, {"DateFormat", "yyyy-dd-mm", false},
      {"DateFormat", "dd mm yyyy", false},   {"DateFormat", "yyyy.mmdd", true},  // a real number, read as a Julian day
      {"TimeFormat", "nonsense", true},      {"TimeFormat", "hh", true},
      {"TimeFormat", "nn:ss", true},         {"TimeFormat", "hh.nn", true},  // a real number, read as a Julian day
      {"TimeFormat", "hh:nn 'PM'", true},    {"TimeFormat", "", false},
      {"TimeFormat", "hh-nn-ss", false},     {"TimeFormat", "hh:nn", false},
      {"TimeFormat", "hh:nn:ss.zzz", false}, {"TimeFormat", "h:nn:ss AM/PM", false},
  };
  // The text that a moment is written as, then the moment as it reads back.
  const auto write = [&](const Connection& connection) {
    Exec(connection, "CREATE TABLE t (a DATE, b TIME, c DATETIME)");
    const Command insert(connection);
    insert.Prepare("INSERT INTO t VALUES (?, ?, ?)");
    insert.Declare(0, xtDate);
    insert.Declare(1, xtTime);
    insert.Declare(2, xtDateTime);
    const DbxTimeStamp stamp = {2019, 11, 27, 12, 34, 0, 0};
    // The three values are one moment in three forms. The date is a day count in which 1 January
    // of year 1 is 1: 2018 * 365 + 489 leap days + day 331 of 2019 = 737390. The time is in
    // milliseconds: (12 * 3600 + 34 * 60) * 1000 = 45,240,000. The seconds are zero, so a format
    // without them, such as hh:nn, still reads back the same moment.
    insert.Check(dbx.DBXWritableRow_SetDate(insert, 0, 737390));
    insert.Check(dbx.DBXWritableRow_SetTime(insert, 1, 45'240'000));
    insert.Check(dbx.DBXWritableRow_SetTimeStamp(insert, 2, &stamp));
    insert.Execute();
    // The concatenation makes the first column an expression without a declared type, so it shows
    // the stored text as it was written. The others are converted by their declared types.
    return Query(connection, "SELECT c || '', a, b, c FROM t");
  };
  const std::string moment = "|2019-11-27|12:34:00|2019-11-27 12:34:00";
  // The text under the formats that the open connection starts with. It appears in full when a
  // refused connect has changed nothing.
  const std::string kept = "27.11.2019 12.34.00" + moment;

  for (const auto& c : cases) {
    SCOPED_TRACE(c.option + " " + c.format);
    const std::string moments = c.option == "DateFormat" ? "dates" : "times";
    const std::string refusal =
        c.refused ? "The " + c.option + " \"" + c.format + "\" does not read back the " + moments + " that it writes"
                  : "(no failure)";
    // UseUnicode rides along as a valid option next to the format under test. A refused connect
    // must not apply it, which the property check below finds out.
    const Parameters parameters = {{"Database", ":memory:"}, {"UseUnicode", "True"}, {c.option, c.format}};
    const Connection unopened(driver);
    EXPECT_EQ(Refusal([&] { unopened.Connect(parameters); }), refusal);
    const Connection open = Connect({{"DateFormat", "dd.mm.yyyy"}, {"TimeFormat", "hh.nn.ss"}});
    EXPECT_EQ(Refusal([&] { open.Connect(parameters); }), refusal);
    for (const Connection* connection : {&unopened, &open}) {
      EXPECT_EQ(VendorProperty(*connection, u"UseUnicode"), c.refused ? "False" : "True");
    }
    if (c.refused) {
      // Statements run on this connection although its one connect was refused, and they use the
      // default formats.
      EXPECT_EQ(write(unopened), "2019-11-27 12:34:00" + moment);
      EXPECT_EQ(write(open), kept);
    } else {
      // Just the end is compared, as the written text at the front differs from case to case.
      EXPECT_THAT(write(unopened), EndsWith(moment));
      // The moment reads back, but the text is no longer the earlier one: the new format has taken
      // over.
      EXPECT_THAT(write(open), AllOf(EndsWith(moment), Not(kept)));
    }
  }
}

TEST_P(Connections, OptionsShapeTheColumns) {
  const struct {
    const char* option;
    const char* value;
    const char* declared;
    // The type of the column when the option is left out, then with the option given. Comparing
    // both proves that the option makes the difference and not the declared type.
    int32_t type_without, type_with;
  } cases[] = {
      {"UseUnicode", "True", "VARCHAR(5)", xtZString, xtWideString},
      {"EnableLargeint", "True", "BIGINT", xtFmtBcd, xtInt64},
      {"LongStrings", "False", "VARCHAR(300)", xtZString, xtBlob},
      {"UnknownAsString", "True", "VARCHAR", xtBlob, xtZString},
  };
  for (const auto& c : cases) {
    const auto type = [&](Parameters parameters) {
      const Connection connection = Connect(parameters);
      const Command command(connection);
      // The table has no rows, so the type can come from nothing but the declaration and the
      // options.
      return command.Execute(std::string("CREATE TABLE t (a ") + c.declared + "); SELECT a FROM t").Columns()[0].Type;
    };
    EXPECT_EQ(type({}), c.type_without) << c.option;
    EXPECT_EQ(type({{c.option, c.value}}), c.type_with) << c.option;
  }
}

// A connect of an open connection takes new settings without opening the file again.
TEST_P(Connections, ATextKeepsItsLengthWhenAConnectTurnsUseUnicodeOff) {
  const Connection connection = ConnectToFile({{"UseUnicode", "True"}});
  // Ten letters of two bytes each in UTF-8: a length in letters is 10 and one in bytes is 20, so a
  // count left over from the old setting would show.
  Exec(connection, "CREATE TABLE w (a VARCHAR(10)); INSERT INTO w VALUES ('éééééééééé')");
  connection.Connect({{"Database", DatabaseFile()}, {"UseUnicode", "False"}});
  const auto read = [](const Connection& reading) {
    const Command command(reading);
    const Reader reader = command.Execute("SELECT a FROM w");
    return std::to_string(reader.Columns()[0].Length) + " " + Rows(reader);
  };
  // Measured against a fresh connection that never had the option, instead of a fixed length.
  EXPECT_EQ(read(connection), read(ConnectToFile()));
}

// The inserted values end in one space, and trimming is seen by its loss. "Trim Char" acts on the
// CHAR column, just as TrimFixedChar does.
TEST_P(Connections, OptionsTrimFixedAndVaryingStringsSeparately) {
  const char* sql = "CREATE TABLE t (a CHAR(4), b VARCHAR(4)); INSERT INTO t VALUES ('a ', 'b '); SELECT * FROM t";
  EXPECT_EQ(Query(Connect(), sql), "a |b ");
  EXPECT_EQ(Query(Connect({{"TrimFixedChar", "True"}}), sql), "a|b ");
  EXPECT_EQ(Query(Connect({{"Trim Char", "True"}}), sql), "a|b ");
  EXPECT_EQ(Query(Connect({{"TrimVarChar", "True"}}), sql), "a |b");
}

// Names of properties are matched with their case, unlike names of options: "useunicode" finds
// nothing. For an empty result the helper also insists on dsNotSupported.
TEST_P(Connections, VendorPropertiesGoByTheirExactNames) {
  EXPECT_EQ(VendorProperty(Connection(driver), u"Database"), "");

  const Connection connection = ConnectToFile({{"UseUnicode", "True"}});
  EXPECT_EQ(VendorProperty(connection, u"ProductVersion"), Query(connection, "SELECT sqlite_version()"));
  EXPECT_EQ(VendorProperty(connection, u"Database"), DatabaseFile());
  EXPECT_EQ(VendorProperty(connection, u"UnicodeEncoding"), "True");
  EXPECT_EQ(VendorProperty(connection, u"UseUnicode"), "True");
  EXPECT_EQ(VendorProperty(connection, u"UseQuoteChar"), "False");
  for (const DbxChar* name : {u"useunicode", u"SchemaName", u"SupportsParameterMetaData", u""}) {
    EXPECT_EQ(VendorProperty(connection, name), "");
  }
  // Without a buffer even a known name is reported as not supported.
  EXPECT_EQ(dbx.DBXConnection_GetVendorProperty(connection, u"Database", nullptr, 0), dsNotSupported);
}

// A connect of an open connection keeps its file, whatever "Database" it names, and so does the connect that an
// execution makes after a disconnect.
TEST_P(Connections, TheDatabaseIsTheFileThatIsOpen) {
  const Connection connection = ConnectToFile();
  const std::string other = ToUtf8(folder.File(u"other.db"));
  const Parameters to_other = {{"Database", other}, {"ForceCreateDatabase", "True"}};
  // Asks the engine itself, so the driver's own record of the name is checked against the file
  // really in use. After a disconnect this query also opens the connection again.
  const auto open_file = [&] { return Query(connection, "SELECT file FROM pragma_database_list WHERE name = 'main'"); };
  connection.Connect(to_other);
  EXPECT_EQ(VendorProperty(connection, u"Database"), DatabaseFile());
  EXPECT_EQ(open_file(), DatabaseFile());

  connection.Check(dbx.DBXConnection_Disconnect(connection));
  EXPECT_EQ(VendorProperty(connection, u"Database"), DatabaseFile());
  EXPECT_EQ(open_file(), DatabaseFile());
  // The options asked for the file to be created, so its absence shows that the connect never
  // tried to open it.
  EXPECT_FALSE(std::filesystem::exists(other));

  // An explicit connect after a disconnect is what does change the file. The query above had
  // opened the old one again, so another disconnect is needed first.
  connection.Check(dbx.DBXConnection_Disconnect(connection));
  connection.Connect(to_other);
  EXPECT_EQ(VendorProperty(connection, u"Database"), other);
  EXPECT_EQ(open_file(), other);
}

// A library of its own, whose driver is of the test's mode.
class ConnectionThreads : public TracedHostTest, public testing::WithParamInterface<Engine> {
 protected:
  // Runs after the members are initialised, so the monitor and the record of calls exist before
  // the driver does.
  ConnectionThreads() { driver.emplace(*dbx, DriverParameters(GetParam())); }

  Listener monitor;
  // Handed to the traced connection by address, so it has to outlive that connection.
  Heard heard;
};
QUILLON_IN_BOTH_MODES(ConnectionThreads);

// Both the host and the monitor hear of the file that is open, not of another that a connect named.
TEST_P(ConnectionThreads, TheTracedDatabaseIsTheFileThatIsOpen) {
  const std::string file = ToUtf8(folder.File(u"test.db"));
  {
    const Connection connection = ConnectTraced(monitor, {{"Database", file}, {"ForceCreateDatabase", "True"}}, &heard);
    connection.Connect({{"Database", ToUtf8(folder.File(u"other.db"))}});
    connection.Check(dbx->DBXConnection_Disconnect(connection));
  }
  const std::string who = R"(: user "", server ")" + file + "\"";
  // The second disconnect is that of the close.
  const std::vector<std::string> texts = {"Connect" + who, "Connect" + who, "Disconnect" + who, "Disconnect" + who};
  Heard expected_calls;
  for (const std::string& text : texts) expected_calls.push_back("16 " + text);
  EXPECT_EQ(heard, expected_calls);

  std::vector<std::string> started;
  // One frame, then two for each of the four texts: 1 + 2 * 4 = 9. Those of the start kind are
  // kept and must match the texts in order.
  for (const Frame& frame : ReadAndUnload(monitor, 1 + 2 * texts.size())) {
    if (frame.kind == Frame::kStart) started.push_back(frame.text);
  }
  EXPECT_EQ(started, texts);
}

TEST_P(Connections, TheVersionBeforeConnectingIsThatOfTheDriversEngine) {
  // The connection here has never opened a database. The comparison is with what the engine says
  // in SQL, so the test needs no change when the engine does.
  EXPECT_EQ(VendorProperty(Connection(driver), u"ProductVersion"), Query(Connect(), "SELECT sqlite_version()"));
}

TEST_P(Connections, AfterADisconnectOnlyFetchedRowsRemainAndAnExecutionConnectsAgain) {
  Exec(ConnectToFile(), "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('one'), ('two')");
  for (const std::string on : {"True", "False"}) {
    const Connection connection = ConnectToFile({{"Prepared", on}, {"FetchAll", on}});
    const Command command(connection);
    // One row to a set, so without FetchAll the second row has not been fetched at the time of the
    // disconnect.
    command.Check(dbx.DBXCommand_SetRowSetSize(command, 1));
    command.Prepare("SELECT a FROM t");
    const Reader reader = command.Execute();
    ASSERT_TRUE(reader.Next());

    connection.Check(dbx.DBXConnection_Disconnect(connection));
    // The current row remains readable in both settings. The next one depends on whether it was
    // fetched in time.
    EXPECT_EQ(reader.Text(0), "one");
    if (on == "True") {
      EXPECT_EQ(Rows(reader), "two");
    } else {
      EXPECT_EQ(dbx.DBXReader_Next(reader), dsFailed);
    }
    // The command keeps its text through the disconnect, and the execution opens the file again.
    EXPECT_EQ(Rows(command.Execute()), "one; two");
  }
}

TEST_P(Connections, ClosingBeforeTheCommandsReleasesTheFile) {
  Connection connection = ConnectToFile({{"Prepared", "True"}, {"FetchAll", "False"}});
  // Leaves an exclusive transaction open, and with it a lock that shuts out other connections. The
  // DELETE matches no row, so the count below does not depend on how the transaction ends.
  Exec(connection,
       "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('one'), ('two'); BEGIN EXCLUSIVE; DELETE FROM t WHERE a = 'x'");
  const Command command(connection);
  command.Check(dbx.DBXCommand_SetRowSetSize(command, 1));
  command.Prepare("SELECT a FROM t");
  const Reader reader = command.Execute();
  ASSERT_TRUE(reader.Next());
  connection.Close();

  // Fails if the closed connection still holds the lock, although its command and reader are
  // alive. Two rows and the new one make 3.
  EXPECT_EQ(Query(ConnectToFile(), "INSERT INTO t VALUES ('three'); SELECT count(*) FROM t"), "3");
  // Reader and command outlive their connection and must answer calls with a message. Executing
  // and preparing give different ones.
  EXPECT_EQ(Refusal([&] { reader.Next(); }), "The reader has lost its connection");
  EXPECT_EQ(reader.Text(0), std::nullopt);
  EXPECT_EQ(Refusal([&] { command.Execute(); }), "The connection of the command has been closed");
  EXPECT_EQ(Refusal([&] { command.Prepare("SELECT 1"); }), "Connection is not defined");
}

class Transactions : public HostTest {
 protected:
  Transactions() { Exec(connection, "CREATE TABLE t (a INTEGER)"); }

  DbxHandle Begin(int32_t isolation = 0) {
    DbxHandle transaction = nullptr;
    connection.Check(dbx.DBXConnection_BeginTransaction(connection, &transaction, isolation));
    return transaction;
  }

  int32_t Isolation() {
    // Starts at a value that none of the tests expects, so a call that writes nothing is noticed.
    int32_t isolation = -1;
    connection.Check(dbx.DBXConnection_GetIsolation(connection, &isolation));
    return isolation;
  }

  // Opens a new connection on each call, and so sees committed rows alone.
  std::string SeenByOthers() { return Query(ConnectToFile(), "SELECT a FROM t"); }

  // Initialised before the constructor's body, which needs it to create the table. Although
  // AutoCommit is "False", a statement outside a transaction is committed at once, as the 3 in the
  // first test shows.
  const Connection connection = ConnectToFile({{"AutoCommit", "False"}});
};
QUILLON_IN_BOTH_MODES(Transactions);

TEST_P(Transactions, CommitKeepsRollbackDropsAndAutoCommitReturns) {
  DbxHandle transaction = Begin();
  Exec(connection, "INSERT INTO t VALUES (1)");
  EXPECT_EQ(SeenByOthers(), "");
  connection.Check(dbx.DBXConnection_Commit(connection, transaction));

  transaction = Begin();
  Exec(connection, "INSERT INTO t VALUES (2)");
  connection.Check(dbx.DBXConnection_Rollback(connection, transaction));

  // Belongs to no transaction, yet others see it without a commit.
  Exec(connection, "INSERT INTO t VALUES (3)");
  EXPECT_EQ(SeenByOthers(), "1; 3");
}

TEST_P(Transactions, CommitAndRollbackEndTheOneTransactionWhateverHandleTheyAreGiven) {
  const DbxHandle transaction = Begin();
  Exec(connection, "INSERT INTO t VALUES (1)");
  // The handle does not choose the transaction: null ends the open one, and further down so does
  // the handle of a transaction that is already over.
  connection.Check(dbx.DBXConnection_Commit(connection, nullptr));
  EXPECT_EQ(SeenByOthers(), "1");

  Begin();
  Exec(connection, "INSERT INTO t VALUES (2)");
  connection.Check(dbx.DBXConnection_Rollback(connection, transaction));
  Begin();
  Exec(connection, "INSERT INTO t VALUES (3)");
  connection.Check(dbx.DBXConnection_Rollback(connection, nullptr));

  // Would stay invisible to others if the rollback before it had left a transaction open.
  Exec(connection, "INSERT INTO t VALUES (4)");
  EXPECT_EQ(SeenByOthers(), "1; 4");
}

TEST_P(Transactions, AFailedBeginGivesNoHandleAndLeavesTheOpenTransactionAlone) {
  EXPECT_EQ(Isolation(), 0);
  const DbxHandle transaction = Begin(8);
  Exec(connection, "INSERT INTO t VALUES (1)");

  // Starts as the valid handle, to show that a failed begin overwrites it with null.
  DbxHandle second = transaction;
  EXPECT_EQ(dbx.DBXConnection_BeginTransaction(connection, &second, 2), dsFailed);
  EXPECT_THAT(connection.Message(), HasSubstr("within a transaction"));
  EXPECT_EQ(second, nullptr);
  // The level is still that of the first begin: the 8 given there is reported as 3, and the 2 of
  // the failed one leaves no trace.
  EXPECT_EQ(Isolation(), 3);

  connection.Check(dbx.DBXConnection_Commit(connection, transaction));
  EXPECT_EQ(SeenByOthers(), "1");
  // The first commit ended the transaction, so repeating it is an error and not a silent success.
  EXPECT_EQ(dbx.DBXConnection_Commit(connection, transaction), dsFailed);
  EXPECT_EQ(connection.Message(), "Can't perform operation on inactive transaction");
}

TEST_P(Transactions, ACommitThatMeetsALockCanBeRepeated) {
  const DbxHandle transaction = Begin();
  Exec(connection, "INSERT INTO t VALUES (1)");
  Connection other = ConnectToFile();
  // The open read keeps a shared lock on the file. The insert can wait beside it, but the commit
  // needs the file to itself.
  Exec(other, "BEGIN; SELECT * FROM t");
  EXPECT_EQ(dbx.DBXConnection_Commit(connection, transaction), dsFailed);
  EXPECT_EQ(connection.Message(), "database is locked");

  other.Close();
  // Works because the failed commit left the transaction open. Had it been dropped, this call
  // would fail as on an inactive transaction.
  connection.Check(dbx.DBXConnection_Commit(connection, transaction));
  EXPECT_EQ(SeenByOthers(), "1");
}

TEST_P(Transactions, ADisconnectRollsBackAndTheCommitSaysSo) {
  const DbxHandle transaction = Begin();
  Exec(connection, "INSERT INTO t VALUES (1)");
  connection.Check(dbx.DBXConnection_Disconnect(connection));
  // This query opens the file again and finds the table empty. The commit after it must fail, or
  // the host would believe that its row had been kept.
  EXPECT_EQ(Query(connection, "SELECT a FROM t"), "");
  EXPECT_EQ(dbx.DBXConnection_Commit(connection, transaction), dsFailed);
}

}  // namespace
}  // namespace quillon::host
