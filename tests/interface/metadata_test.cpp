/*
 * Checks the answers of metadata commands, which take a request such as "GetTables % View" in
 * place of SQL and return the catalogue as rows. The fixture makes a schema in a file and runs
 * requests through one connection and one command. The tests turn each answer into a line of text,
 * from its column layout or from chosen columns by ordinal, and compare that. Later tests run a
 * command again while its reader is open, lock the file from a second connection, and disconnect
 * or close the connection under the command.
 */
#include "interface/fixture.h"

namespace quillon::host {
namespace {

// Orders has a capital letter that many requests leave out, so matching must ignore case. Its
// constraints also make SQLite add indexes of its own, which GetIndexes has to list next to
// by_expression.
constexpr std::string_view kSchema = R"(
  CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL);
  CREATE TABLE Orders (
    id INTEGER NOT NULL, line SMALLINT DEFAULT 1, customer INT REFERENCES customers, note TEXT DEFAULT '',
    PRIMARY KEY (id, line), UNIQUE (note), FOREIGN KEY (id) REFERENCES customers, CHECK (line > 0));
  CREATE INDEX by_expression ON Orders (lower(note), customer);
  CREATE VIEW order_ids AS SELECT id FROM Orders;
)";

// Such as "RECNO:6 TABLE_NAME:1(101)": the name and the type, and the length of a text.
std::string LayoutOf(const Reader& reader) {
  std::string layout;
  for (const Column& column : reader.Columns()) {
    layout += (layout.empty() ? "" : " ") + column.Name + ":" + std::to_string(column.Type);
    // Only the two string types carry a length in the layout; the other types are written as name
    // and number.
    if (column.Type == xtZString || column.Type == xtWideString) layout += "(" + std::to_string(column.Length) + ")";
  }
  return layout;
}

// The remaining rows, with only some of their columns.
std::string RowsOf(const Reader& reader, std::initializer_list<int32_t> ordinals) {
  std::string rows;
  for (const char* separator = ""; reader.Next(); separator = "; ") {
    for (const int32_t ordinal : ordinals) {
      // The first value of a row takes the row separator, and exchange() leaves "|" for the values
      // after it; the loop header sets "; " again for the next row. Two rows with two columns thus
      // read "1|id; 2|line".
      rows += std::exchange(separator, "|") + reader.Text(ordinal).value_or("NULL");
    }
  }
  return rows;
}

std::string Quoted(std::string_view name) {
  std::string quoted = "\"";
  // A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
  for (const char c : name) quoted.append(c == '"' ? 2 : 1, c);
  return quoted + '"';
}

class MetaData : public HostTest {
 protected:
  // The members below are initialized before this body runs, so the connection is already open
  // when the schema is made.
  MetaData() { Exec(connection, kSchema); }

  Connection connection = ConnectToFile();
  // Declared after the connection, because it is made from it and must be destroyed before it.
  MetaDataCommand metadata{connection};
};
QUILLON_IN_BOTH_MODES(MetaData);

TEST_P(MetaData, EveryWordHasItsLayoutOrItsRefusal) {
  const std::string object = "RECNO:6 CATALOG_NAME:1(101) SCHEMA_NAME:1(101) ";
  const std::pair<const char*, std::string> layouts[] = {
      {"GetTables", object + "TABLE_NAME:1(101) TABLE_TYPE:6"},
      {"getdatabase",
       "QuoteChar:26(2) ProcedureQuoteChar:26(2) MaxCommands:6 SupportsTransactions:4 SupportsNestedTransactions:4 "
       "SupportsRowSetSize:4"},
      {"GetColumns orders.%",
       object + "TABLE_NAME:1(101) COLUMN_NAME:1(101) COLUMN_POSITION:6 COLUMN_TYPE:6 COLUMN_DATATYPE:6 "
                "COLUMN_TYPENAME:1(51) COLUMN_SUBTYPE:6 COLUMN_LENGTH:6 COLUMN_PRECISION:6 COLUMN_SCALE:6 "
                "COLUMN_NULLABLE:6"},
      {"GetIndexes orders", object + "TABLE_NAME:1(101) INDEX_NAME:1(101) COLUMN_NAME:1(101) COLUMN_POSITION:6 "
                                     "PKEY_NAME:1(101) INDEX_TYPE:6 SORT_ORDER:1(2) FILTER:1(7)"},
      {"GetProcedureParameters p.% package",
       object + "PROC_NAME:1(101) PARAM_NAME:1(101) PARAM_POSITION:6 PARAM_TYPE:6 PARAM_DATATYPE:6 "
                "PARAM_TYPENAME:1(51) PARAM_SUBTYPE:6 PARAM_LENGTH:6 PARAM_PRECISION:6 PARAM_SCALE:6 PARAM_NULLABLE:6"},
      {"GetPackages %", object + "OBJECT_NAME:1(101)"},
  };
  for (const auto& [text, layout] : layouts) EXPECT_EQ(LayoutOf(metadata.Execute(text)), layout) << text;

  const std::pair<const char*, const char*> refusals[] = {
      {"GetProcedures %", "Unsupported metadata kind"},
      {"GetDataTypes", "Unsupported metadata kind"},
      {"GetUsers", "Unsupported metadata kind"},
      {"GetColumns orders", "TABLE_NAME restriction must be set"},
      {"GetIndexes %", "TABLE_NAME restriction must be set"},
      {"GetFoo", "Status 5"},
      {"", "Status 5"},
  };
  for (const auto& refusal : refusals) {
    EXPECT_EQ(Refusal([&] { metadata.Execute(refusal.first); }), refusal.second) << refusal.first;
  }
  // The earlier refusals came with a text, but the last request ended with a bare status. The
  // message must be empty then, and not the one from an earlier request.
  EXPECT_EQ(metadata.Message(), "");
}

TEST_P(MetaData, AnswersHaveTheirRows) {
  // GetColumns and GetIndexes repeat the table name as the request spells it (ORDERS, orders),
  // while column and index names come as the schema has them. An indexed expression has no column
  // name and reads NULL. The index type is 1 for by_expression and 2 for the unique indexes.
  const std::pair<const char*, const char*> answers[] = {
      {"GetDatabase", "||2147483647|True|False|True"},
      {"GetTables % view TABLE", "1|NULL|NULL|Orders|1; 2|NULL|NULL|customers|1; 3|NULL|NULL|order_ids|2"},
      {"GetColumns main.ORDERS.Line", "1|NULL|NULL|ORDERS|line|2|8|5||0|2|0|0|1"},
      {"GetIndexes orders",
       "NULL|NULL|NULL|orders|by_expression|NULL|1|NULL|1|A|NULL; "
       "NULL|NULL|NULL|orders|by_expression|customer|2|NULL|1|A|NULL; "
       "NULL|NULL|NULL|orders|sqlite_autoindex_Orders_2|note|1|NULL|2|A|NULL; "
       "NULL|NULL|NULL|orders|sqlite_autoindex_Orders_1|id|1|NULL|2|A|NULL; "
       "NULL|NULL|NULL|orders|sqlite_autoindex_Orders_1|line|2|NULL|2|A|NULL"},
      {"GetColumns missing.%", ""},
      {"GetIndexes order_ids", ""},
      {"GetProcedureParameters", ""},
      {"GetPackages", ""},
  };
  for (const auto& [text, rows] : answers) EXPECT_EQ(Rows(metadata.Execute(text)), rows) << text;

  // RECNO, the name, the position, whether there is a default, and whether NULL is allowed.
  EXPECT_EQ(RowsOf(metadata.Execute("GetColumns \"orders\".\"%\""), {0, 4, 5, 6, 13}),
            "1|id|1|0|0; 2|line|2|8|1; 3|customer|3|0|1; 4|note|4|8|1");
  // A column of a view gets the type of the table column behind it: id is announced as 6, a 32-bit
  // integer.
  EXPECT_EQ(RowsOf(metadata.Execute("GetColumns order_ids.%"), {4, 7}), "id|6");

  // The quote characters are blank unless the connection asks for them, so this needs a connection
  // with an option of its own.
  const Connection quoting = Connect({{"UseQuoteChar", "True"}});
  EXPECT_EQ(RowsOf(MetaDataCommand(quoting).Execute("GetDatabase"), {0, 1}), "\"|\"");
}

// Only the key columns are listed, not the rowid that an index also holds.
TEST_P(MetaData, AnIndexColumnHasTheOrderThatItIsSortedIn) {
  // The index mixed has descending and ascending columns in turn, with an expression among them,
  // so an order taken from the wrong position would show. The primary key is descending as well,
  // which checks an index that SQLite made itself.
  Exec(connection,
       "CREATE TABLE sorted (a, b, c, PRIMARY KEY (b DESC)); "
       "CREATE INDEX mixed ON sorted (a DESC, c ASC, lower(c) DESC, b)");
  EXPECT_EQ(RowsOf(metadata.Execute("GetIndexes sorted"), {4, 5, 6, 9}),
            "mixed|a|1|D; mixed|c|2|A; mixed|NULL|3|D; mixed|b|4|A; sqlite_autoindex_sorted_1|b|1|D");
}

TEST_P(MetaData, TablesAreChosenByPatternAndType) {
  // Without a type word, or with just an unknown one, tables are listed. SystemTable and Synonym
  // are known words for which there is nothing to list. The underscore stands for one character,
  // so order_ matches Orders. A quoted pattern still works as a pattern, and a quote that is not
  // closed finds nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"GetTables", "Orders; customers"},
      {"GetTables % View", "order_ids"},
      {"GetTables % Nonsense", "Orders; customers"},
      {"GetTables % SystemTable Synonym", ""},
      {"GetTables \"ORDER%\" Table View", "Orders; order_ids"},
      {"GetTables  main . order_ ", "Orders"},
      {"GetTables a.b.c.orders.e.f Table", "Orders"},
      {"GetTables % a b c View Table", "order_ids"},
      {"GetTables \"orders", ""},
  };
  for (const auto& [text, names] : cases) EXPECT_EQ(RowsOf(metadata.Execute(text), {3}), names) << text;
}

TEST_P(MetaData, AwkwardNamesAreFoundAndReportedWhole) {
  // The names hold what could end a quoted name, start a comment or a parameter, or be trimmed or
  // folded on the way. Each serves as the name of a table and a column, and doubled as that of an
  // index, so every kind of request has to carry it whole.
  const std::string names[] = {
      "x\"); DROP TABLE customers; --", "x') OR 1=1 --", "\"quoted\"",   "[bracketed]", "`a`.[b].'c'", " padded ",
      "a=b :name ? /* :\"n\"",          "NULL",          "two\r\nlines", "Émile"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string quoted = Quoted(name);
    const std::string index = name + name;
    Exec(connection, "CREATE TABLE " + quoted + " (other, " + quoted + "); CREATE INDEX " + Quoted(index) + " ON " +
                         quoted + " (" + quoted + ")");
    EXPECT_EQ(RowsOf(metadata.Execute("GetTables " + quoted), {3}), name);
    EXPECT_EQ(RowsOf(metadata.Execute("GetColumns " + quoted + "." + quoted), {3, 4}), name + "|" + name);
    EXPECT_EQ(RowsOf(metadata.Execute("GetIndexes main." + quoted), {4, 5}), index + "|" + name);
  }
  // Only the ASCII letters differ in case here; the É is the same capital in both names.
  EXPECT_EQ(RowsOf(metadata.Execute("GetTables ÉMILE"), {3}), "Émile");
  EXPECT_EQ(RowsOf(metadata.Execute("GetColumns [\"quoted\"].`OTHER`"), {4}), "other");
  // The table has the columns a and %, and the request must list % alone.
  Exec(connection, "CREATE TABLE [%] (a, [%])");
  EXPECT_EQ(RowsOf(metadata.Execute("GetColumns [%].[%]"), {4}), "%");
  // One of the names contains DROP TABLE customers. The count would fail if that had run as a
  // statement; it is 0 because the schema puts no rows in the table.
  EXPECT_EQ(Query(connection, "SELECT count(*) FROM customers"), "0");
}

TEST_P(MetaData, AColumnHasTheTypeThatAQueryReports) {
  const std::string_view types[] = {"INTEGER PRIMARY KEY",
                                    "int(11)",
                                    "TINYINT",
                                    "SMALLINT",
                                    "BIGINT",
                                    "UNSIGNED BIG INT",
                                    "REAL",
                                    "DOUBLE PRECISION",
                                    "NUMERIC(10,2)",
                                    "DECIMAL",
                                    "MONEY",
                                    "BOOLEAN",
                                    "TEXT",
                                    "TEXT(20)",
                                    "CLOB",
                                    "CHAR(3)",
                                    "varchar (20)",
                                    "VARCHAR(300)",
                                    "VARCHAR(70000)",
                                    "VARCHAR(0)",
                                    "NVARCHAR",
                                    "BLOB",
                                    "VARBINARY(40)",
                                    "BINARY",
                                    "DATE",
                                    "TIME",
                                    "DATETIME",
                                    "TIMESTAMP",
                                    "JSON",
                                    ""};
  std::string columns;
  // The columns are named c0, c1 and so on by their place in the array, found as the distance of
  // the element from its start. Every type adds a leading comma, and substr(1) below cuts off the
  // first.
  for (const auto& type : types) columns += ", c" + std::to_string(&type - types) + " " + std::string(type);

  const Parameters option_sets[] = {
      {},
      {{"UseUnicode", "True"}, {"EnableLargeint", "True"}, {"EnableBCD", "False"}},
      {{"UnknownAsString", "True"}, {"LongStrings", "False"}},
      {{"UseUnicode", "True"}, {"UnknownAsString", "True"}, {"LongStrings", "False"}},
  };
  for (const char* loader : {"Driver110.bpl", "Driver150.bpl"}) {
    // Takes just the first of the usual driver parameters and adds the loader under test, so the
    // types are compared for two versions of the host.
    const Driver versioned(dbx, {DriverParameters(GetParam()).front(), {"DriverPackageLoader", loader}});
    for (Parameters options : option_sets) {
      SCOPED_TRACE(loader + testing::PrintToString(options));
      const Connection other(versioned);
      // The options are given only at the connect below, so the command must look them up when it
      // executes and not when it is made.
      const MetaDataCommand catalogue(other);  // made before the options are known
      // A database in memory starts empty for each set of options, so t and v can be created again
      // every time.
      options.emplace_back("Database", ":memory:");
      other.Connect(options);
      Exec(other, "CREATE TABLE t (" + columns.substr(1) + "); CREATE VIEW v AS SELECT * FROM t");

      for (const std::string table : {"t", "v"}) {
        std::string queried;
        for (const Column& column : Command(other).Execute("SELECT * FROM " + table).Columns()) {
          // Builds by hand the text that RowsOf() gives for ordinals 4, 7, 9, 10, 11 and 12: name,
          // type, subtype, length, precision and scale. What a query announces is thus the
          // expected value, and no table of types has to be kept here.
          queried += (queried.empty() ? "" : "; ") + column.Name;
          for (const int32_t value : {column.Type, column.SubType, column.Length, column.Precision, column.Scale}) {
            queried += "|" + std::to_string(value);
          }
        }
        EXPECT_EQ(RowsOf(catalogue.Execute("GetColumns " + table + ".%"), {4, 7, 9, 10, 11, 12}), queried);
      }
    }
  }
}

TEST_P(MetaData, ATypeThatTheHostLacksCountsAsText) {
  Exec(connection, "CREATE TABLE t (zoned TIMESTAMPTZ, plain TEXT)");
  // Both columns must give the same four values, as the second is plain TEXT.
  EXPECT_EQ(RowsOf(metadata.Execute("GetColumns t.%"), {7, 9, 10, 11}), "3|22|4|-1; 3|22|4|-1");
}

TEST_P(MetaData, ACommandIsExecutedAgainWithItsReaderStillOpen) {
  const Command command(connection, "dbx.metadata");
  command.Prepare("GetTables % View");
  const Reader reader = command.Execute();
  for (const char* between : {"GetColumns orders.%", "GetDatabase", "GetDatabase", "GetIndexes orders"}) {
    DbxHandle same = nullptr;
    // Runs another request on the command that already has a prepared text and an open reader. The
    // reader then serves the new answer, which is why Next() succeeds on the following line.
    ASSERT_EQ(dbx.DBXCommand_ExecuteImmediate(command, ToUtf16(between).c_str(), &same), dsOk);
    EXPECT_TRUE(reader.Next());
    // Executes the prepared "GetTables % View" again, not the request that ran in between. The
    // handle is the same as before, and the reader starts at the first row of the new answer,
    // whatever was read from the last one. GetDatabase comes twice in a row to cover a repeated
    // request.
    ASSERT_EQ(dbx.DBXCommand_Execute(command, &same), dsOk);
    EXPECT_EQ(same, static_cast<DbxHandle>(reader));
    EXPECT_EQ(RowsOf(reader, {3}), "order_ids");
  }
  EXPECT_EQ(command.RowsAffected(), 0);
}

TEST_P(MetaData, AnAnswerHoldsNoLockAndAFailureLeavesNoRows) {
  const Reader reader = metadata.Execute("GetTables");
  ASSERT_TRUE(reader.Next());
  const Connection writer = ConnectToFile();
  // The reader has taken one row and is still open. This would fail if the answer were read from
  // the file step by step, since the read lock would still be held.
  Exec(writer, "BEGIN EXCLUSIVE");

  EXPECT_EQ(Refusal([&] { metadata.Execute("GetColumns orders.%"); }), "database is locked");
  // The failed request ran on the command that this reader belongs to, so the row it stood on is
  // gone as well, and no further rows follow.
  EXPECT_EQ(reader.Text(3), std::nullopt);
  EXPECT_FALSE(reader.Next());

  Exec(writer, "COMMIT");
  EXPECT_EQ(RowsOf(metadata.Execute("GetColumns customers.%"), {4}), "id; name");
}

TEST_P(MetaData, AConnectionThatIsNotOpenAnswersWhatNeedsNoQuery) {
  // Answers in parentheses are refusals, the others rows. GetTables needs the connection only if a
  // requested type can have entries, so SystemTable and Synonym give an empty answer. A request
  // that is wrong in itself, such as GetColumns without a column part, is refused for that reason
  // even though the connection is not open.
  const std::pair<const char*, const char*> answers[] = {
      {"GetDatabase", "||2147483647|True|False|True"},
      {"GetTables % SystemTable Synonym", ""},
      {"GetProcedureParameters p.%", ""},
      {"GetPackages", ""},
      {"GetTables", "(The connection is not open)"},
      {"GetTables % View", "(The connection is not open)"},
      {"GetColumns orders.%", "(The connection is not open)"},
      {"GetIndexes orders", "(The connection is not open)"},
      {"GetColumns orders", "(TABLE_NAME restriction must be set)"},
      {"GetProcedures %", "(Unsupported metadata kind)"},
      {"GetDataTypes", "(Unsupported metadata kind)"},
  };
  const Connection never_opened(driver);
  const MetaDataCommand asking_never_opened(never_opened);
  ASSERT_EQ(dbx.DBXConnection_Disconnect(connection), dsOk);
  // Covers a connection that was open once and one that never was; both must answer alike.
  const MetaDataCommand* const commands[] = {&metadata, &asking_never_opened};
  for (const MetaDataCommand* command : commands) {
    for (const auto& answer : answers) {
      std::string rows;
      const std::string refusal = Refusal([&] { rows = Rows(command->Execute(answer.first)); });
      EXPECT_EQ(refusal == "(no failure)" ? rows : "(" + refusal + ")", answer.second) << answer.first;
    }
  }
}

TEST_P(MetaData, ACommandOutlivesItsConnection) {
  const Reader reader = metadata.Execute("GetTables");
  ASSERT_EQ(dbx.DBXConnection_Disconnect(connection), dsOk);
  // The rows are still there after the disconnect, as the answer does not depend on the open
  // database.
  EXPECT_EQ(RowsOf(reader, {3}), "Orders; customers");
  EXPECT_EQ(Refusal([&] { metadata.Execute("GetTables"); }), "The connection is not open");

  connection.Connect({{"Database", DatabaseFile()}});
  EXPECT_EQ(RowsOf(metadata.Execute("GetTables % View"), {3}), "order_ids");

  // A disconnected connection can be opened again, and the command worked after that; a closed one
  // is gone for good. The function is called directly so that its status can be checked, and the
  // text then comes from the command itself.
  connection.Close();
  DbxHandle none = nullptr;
  EXPECT_EQ(dbx.DBXCommand_ExecuteImmediate(metadata, u"GetColumns orders.%", &none), dsFailed);
  EXPECT_EQ(metadata.Message(), "The connection of the command has been closed");
}

}  // namespace
}  // namespace quillon::host
