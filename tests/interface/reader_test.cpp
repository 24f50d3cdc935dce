#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interface/fixture.h"

namespace quillon::host {
namespace {

using testing::ElementsAre;

class Readers : public HostTest {
 protected:
  // A reader on the one row of a new table with one column.
  Reader ReadOne(const std::string& declared, const std::string& literal) {
    Reader reader = command.Execute("DROP TABLE IF EXISTS t; CREATE TABLE t (a " + declared +
                                    "); INSERT INTO t VALUES (" + literal + "); SELECT a FROM t");
    EXPECT_TRUE(reader.Next());
    return reader;
  }

  const Connection connection = Connect({{"UseUnicode", "True"}});
  const Command command{connection};
  DbxBool is_null = 1;
};
QUILLON_IN_BOTH_MODES(Readers);

TEST_P(Readers, EveryDeclaredTypeIsAnnouncedAndReadInItsHostForm) {
  const struct {
    const char* declared;
    const char* literal;
    const char* text;
    std::array<int32_t, 5> announced;  // type, subtype, length, precision and scale
  } cases[] = {
      {"SMALLINT", "-32768", "-32768", {xtInt16, xsNone, 2, 0, 0}},
      {"INTEGER", "-2147483648", "-2147483648", {xtInt32, xsNone, 4, 0, 0}},
      {"BIGINT", "-9223372036854775807", "-9223372036854775807", {xtFmtBcd, xsNone, 34, 19, 0}},
      {"REAL", "0.1", "0.1", {xtFloat, xsNone, 8, 38, 0}},
      {"NUMERIC(10,2)", "1.25", "1.25", {xtFloat, xsNone, 8, 10, 2}},
      {"MONEY", "12.5", "12.5", {xtFloat, xsMoney, 8, 0, 4}},
      {"BOOLEAN", "2", "True", {xtBoolean, xsNone, 2, 0, 0}},
      {"BOOLEAN", "0", "False", {xtBoolean, xsNone, 2, 0, 0}},
      {"DATE", "'1850-02-03'", "1850-02-03", {xtDate, xsNone, 4, 0, 0}},
      {"TIME", "'12:34:56.789'", "12:34:56.789", {xtTime, xsNone, 4, 0, 0}},
      {"DATETIME", "'2019-11-27 23:59:59.999'", "2019-11-27 23:59:59.999", {xtDateTime, xsNone, 16, 0, 0}},
      {"VARCHAR(3)", "'é漢字'", "é漢字", {xtWideString, xsWide, 4, 3, 0}},
      {"TEXT", "'é漢😀'", "é漢😀", {xtBlob, xsWide, 4, -1, 0}},
      {"TEXT", "''", "", {xtBlob, xsWide, 4, -1, 0}},
      {"BLOB", "x'0001FF'", "x'0001FF'", {xtBlob, xsBinary, 4, -1, 0}},
      {"BLOB", "x''", "x''", {xtBlob, xsBinary, 4, -1, 0}},
      {"VARBINARY(3)", "x'0001FF'", "x'0001FF'", {xtVarBytes, xsNone, 3, 3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declared);
    EXPECT_EQ(ReadOne(c.declared, "NULL").Text(0), std::nullopt);
    const Reader reader = ReadOne(c.declared, c.literal);
    const Column column = reader.Columns()[0];
    EXPECT_EQ((std::array{column.Type, column.SubType, column.Length, column.Precision, column.Scale}), c.announced);
    EXPECT_EQ(reader.Text(0), c.text);
  }
}

TEST_P(Readers, WithoutUseUnicodeTextsAreAnsi) {
  const Connection ansi = Connect({{"EnableLargeint", "True"}});
  const Command select(ansi);
  const Reader reader = select.Execute(
      "CREATE TABLE t (a CHAR(2), b VARCHAR(2), c TEXT, d BIGINT); INSERT INTO t VALUES ('éé', 'é', 'éx', 1 << 62);"
      "SELECT * FROM t");
  const std::vector<Column> columns = reader.Columns();
  EXPECT_THAT((std::array{columns[0].SubType, columns[1].SubType, columns[2].SubType}),
              ElementsAre(xsFixed, xsNone, xsMemo));
  EXPECT_EQ(Rows(reader), "éé|é|éx|4611686018427387904");
}

TEST_P(Readers, ColumnsHaveUniqueNamesAndTheFlagsOfTheirTable) {
  const std::string longest(257, 'n');
  const Reader reader = command.Execute(
      "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a INT NOT NULL, b INT);"
      "SELECT *, 1 AS b, 2 AS " +
      longest + ", 3 AS x" + longest + " FROM t");
  std::vector<std::pair<std::string, int32_t>> columns;
  for (const Column& column : reader.Columns()) columns.emplace_back(column.Name, column.Flags);
  using testing::Pair;
  EXPECT_THAT(columns, ElementsAre(Pair("id", 13), Pair("a", 4), Pair("b", 5), Pair("b_1", 5), Pair(longest, 5),
                                   Pair("x" + longest.substr(0, 127), 5)));

  DbxChar name[] = u"x";
  reader.Check(dbx.DBXRow_GetObjectTypeName(reader, 0, name, 0));
  EXPECT_EQ(name[0], 0);
}

TEST_P(Readers, AStringIsCutAtAWholeCharacterToTheLengthThatWasAnnounced) {
  const std::string text = std::string(32763, 'a') + "😀😀";
  const Reader wide = ReadOne("VARCHAR(40000)", "'" + text + "'");
  EXPECT_EQ(wide.Columns()[0].Length, 32765);
  EXPECT_EQ(wide.Text(0).value().size(), 32763U);

  const Connection ansi = Connect();
  const Command select(ansi);
  // 16,000 characters of a single-byte code page need no cut, and 40,000 of a multi-byte one are a memo.
  for (const std::string length : {"16000", "40000"}) {
    const Reader reader = select.Execute("CREATE TABLE t" + length + " (a VARCHAR(" + length + ")); INSERT INTO t" +
                                         length + " VALUES (printf('%.40000c', 'a')); SELECT a FROM t" + length);
    ASSERT_TRUE(reader.Next());
    if (const Column column = reader.Columns()[0]; column.Type == xtZString) {
      EXPECT_LE(column.Length, 32767);
      EXPECT_EQ(std::ssize(reader.Text(0).value()), column.Length - 1);
    }
  }
}

TEST_P(Readers, UnderAHostBridgeAWideStringsPrecisionCountsTheTerminator) {
  // Only the module's name matters.
  std::filesystem::copy_file(LibraryFile(), folder.File(u"DbxIntf.dll"));
  const Library bridge(folder.File(u"DbxIntf.dll"));
  const Connection bridged = Connect({{"UseUnicode", "True"}});
  EXPECT_EQ(Command(bridged).Execute("CREATE TABLE t (a VARCHAR(50)); SELECT a FROM t").Columns()[0].Precision, 51);
}

TEST_P(Readers, WithoutACurrentRowEveryValueIsNull) {
  const Connection prepared = Connect({{"Prepared", "True"}, {"FetchAll", "False"}});
  Exec(prepared,
       "CREATE TABLE t (a INT, b VARCHAR(5), c TEXT, d DATETIME, e VARBINARY(2));"
       "INSERT INTO t VALUES (1, 'b', 'c', '2019-11-27', x'01')");
  const Command select(prepared);
  select.Prepare("SELECT * FROM t");
  const Reader reader = select.Execute();
  const auto expect_no_row = [&] {
    for (int32_t ordinal = 0; ordinal < 5; ++ordinal) EXPECT_EQ(reader.Text(ordinal), std::nullopt) << ordinal;
  };
  expect_no_row();
  ASSERT_TRUE(reader.Next());
  EXPECT_FALSE(reader.Next());
  EXPECT_FALSE(reader.Next());
  expect_no_row();

  ASSERT_TRUE(select.Execute().Next());  // and closes it, on its row
  expect_no_row();
  EXPECT_FALSE(reader.Next());
}

// Without FetchAll, the rows that the engine gave before a step failed are read, in blocks of any size, and the Next
// that would read the failing row fails with the engine's message and ends the rows. With FetchAll on, or where the
// first step fails, the execution fails; so it does where a value of the first block fails to convert, which takes its
// block with it. A reader closed before it met the failure leaves none behind for the next execution.
TEST_P(Readers, TheRowsBeforeAFailingStepAreReadAndTheNextOneFails) {
  const std::string failing_third = "SELECT a, abs(CASE WHEN a = 3 THEN -9223372036854775807 - 1 ELSE a END) FROM t";
  const std::string failing_first = "SELECT a, abs(CASE WHEN a = 1 THEN -9223372036854775807 - 1 ELSE a END) FROM t";
  const std::string converting = "SELECT a, b FROM t";
  const std::string overflow = "integer overflow";
  const std::string too_wide = "The value 70000 of column \"b\" does not fit a 16-bit field";
  const struct {
    const std::string& sql;
    const char* fetch_all;
    int64_t row_set_size;
    const char* rows;  // those read before the failure; null where the execution fails
    const std::string& message;
  } cases[] = {
      {failing_third, "False", 1, "1|1; 2|2", overflow},  {failing_third, "False", 2, "1|1; 2|2", overflow},
      {failing_third, "False", 25, "1|1; 2|2", overflow}, {failing_third, "True", 1, nullptr, overflow},
      {failing_third, "True", 25, nullptr, overflow},     {failing_first, "False", 1, nullptr, overflow},
      {failing_first, "False", 25, nullptr, overflow},    {converting, "False", 1, "1|1; 2|2", too_wide},
      {converting, "False", 25, nullptr, too_wide},       {converting, "True", 1, nullptr, too_wide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql + ", FetchAll " + c.fetch_all + ", row set size " + std::to_string(c.row_set_size));
    const Connection fetching = Connect({{"FetchAll", c.fetch_all}});
    Exec(fetching,
         "CREATE TABLE t (a INT, b SMALLINT); INSERT INTO t VALUES (1, 1), (2, 2), (3, 70000), (4, 4), (5, 5)");
    const Command select(fetching);
    select.Check(dbx.DBXCommand_SetRowSetSize(select, c.row_set_size));
    if (!c.rows) {
      EXPECT_EQ(Refusal([&] { select.Execute(c.sql); }), c.message);
      continue;
    }
    ASSERT_TRUE(select.Execute(c.sql).Next());  // one row, and its reader closes
    const Reader reader = select.Execute(c.sql);
    std::string rows;
    DbxStatus status = dsOk;
    for (const char* separator = ""; (status = dbx.DBXReader_Next(reader)) == dsOk; separator = "; ") {
      rows += separator + reader.Text(0).value_or("NULL") + "|" + reader.Text(1).value_or("NULL");
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(status, dsFailed);
    EXPECT_EQ(reader.Message(), c.message);
    EXPECT_EQ(dbx.DBXReader_Next(reader), dsEndOfData);
    EXPECT_EQ(dbx.DBXReader_Next(reader), dsEndOfData);
  }
}

TEST_P(Readers, AColumnThatDoesNotExistOrHasNoHostTypeFailsWithAMessage) {
  const Reader reader = ReadOne("TIMESTAMPTZ", "'2019-11-27 12:34:56 +02:00'");
  EXPECT_EQ(Refusal([&] { reader.Columns(); }), "Unknown data type (25)");
  for (const int32_t ordinal : {-1, 1, 65536}) {
    int32_t value = 0;
    EXPECT_EQ(dbx.DBXRow_GetInt32(reader, ordinal, &value, &is_null), dsFailed);
    EXPECT_EQ(reader.Message(), "List index out of bounds (" + std::to_string(ordinal) + ")");
  }
}

TEST_P(Readers, AGetterWidensAnIntegerAndRefusesWhatWouldNotFit) {
  const Reader reader = command.Execute(
      "CREATE TABLE t (a SMALLINT, b BIGINT, c REAL, d VARCHAR(40), e BLOB, f DATETIME);"
      "INSERT INTO t VALUES (-2, 1 << 40, 1.5, 'some text', x'01', '2019-11-27'); SELECT * FROM t");
  ASSERT_TRUE(reader.Next());
  int64_t wide = 0;
  reader.Check(dbx.DBXRow_GetInt64(reader, 0, &wide, &is_null));
  EXPECT_EQ(wide, -2);
  EXPECT_EQ(is_null, 0);
  reader.Check(dbx.DBXRow_GetInt64(reader, 1, &wide, &is_null));
  EXPECT_EQ(wide, int64_t{1} << 40);

  int32_t narrow = 7;
  for (int32_t ordinal = 1; ordinal < 6; ++ordinal) {
    EXPECT_EQ(dbx.DBXRow_GetInt32(reader, ordinal, &narrow, &is_null), dsFailed);
    EXPECT_EQ(dbx.DBXRow_GetBoolean(reader, ordinal, &narrow, &is_null), dsFailed);
    EXPECT_EQ(dbx.DBXRow_GetInt8(reader, ordinal, &narrow, &is_null), dsFailed);
  }
  EXPECT_EQ(reader.Message(), "Column f cannot be read as the requested type");
  EXPECT_EQ(narrow, 7);

  char text[41];
  EXPECT_EQ(dbx.DBXRow_GetString(reader, 3, text, &is_null), dsFailed);
  double real = 0;
  reader.Check(dbx.DBXRow_GetSingle(reader, 2, &real, &is_null));
  EXPECT_EQ(real, 1.5);

  DbxTimeStamp stamp{};
  reader.Check(dbx.DBXRow_GetFixedBytes(reader, 5, reinterpret_cast<uint8_t*>(&stamp), 0, 0, &is_null));
  EXPECT_EQ(stamp.day, 27);
  EXPECT_EQ(dbx.DBXRow_GetFixedBytes(reader, 4, reinterpret_cast<uint8_t*>(&stamp), 0, 0, &is_null), dsFailed);
}

TEST_P(Readers, GettersOfOneWidthServeEachOthersColumnsAndATextCanBeATimeStamp) {
  const Reader reader = command.Execute(
      "CREATE TABLE t (a SMALLINT, b DATE, c INT, d VARCHAR(20));"
      "INSERT INTO t VALUES (1, '2019-11-27', 737390, '2019-11-27 12:34:56'); SELECT * FROM t");
  ASSERT_TRUE(reader.Next());
  for (const auto getter : {dbx.DBXRow_GetBoolean, dbx.DBXRow_GetInt8, dbx.DBXRow_GetUInt8}) {
    int16_t words[] = {7, 7};
    reader.Check(getter(reader, 0, words, &is_null));
    EXPECT_THAT(words, ElementsAre(1, 7));
  }

  int32_t days[2] = {};
  reader.Check(dbx.DBXRow_GetInt32(reader, 1, &days[0], &is_null));
  reader.Check(dbx.DBXRow_GetDate(reader, 2, &days[1], &is_null));
  EXPECT_THAT(days, ElementsAre(737390, 737390));

  DbxTimeStamp stamp{};
  reader.Check(dbx.DBXRow_GetTimeStamp(reader, 3, &stamp, &is_null));
  EXPECT_THAT((std::array{stamp.day, stamp.second}), ElementsAre(27, 56));
}

// Each getter writes its value, and nothing after it: for a text in the row, as without FetchAll, and for one in the
// string heap.
TEST_P(Readers, AGetterWritesItsValueAndNothingAfterIt) {
  for (const char* fetch_all : {"True", "False"}) {
    const Connection ansi = Connect({{"FetchAll", fetch_all}});
    const Command select(ansi);
    const Reader reader = select.Execute(
        "CREATE TABLE t (a SMALLINT, b INT, c BIGINT, d REAL, e VARCHAR(8));"
        "INSERT INTO t VALUES (-2, -3, -4, 0.5, 'ab'), (NULL, NULL, NULL, NULL, NULL); SELECT * FROM t");
    using Get = std::function<DbxStatus(uint8_t*)>;
    const std::pair<Get, size_t> getters[] = {
        {[&](uint8_t* b) { return dbx.DBXRow_GetInt16(reader, 0, reinterpret_cast<int16_t*>(b), &is_null); }, 2},
        {[&](uint8_t* b) { return dbx.DBXRow_GetInt32(reader, 1, reinterpret_cast<int32_t*>(b), &is_null); }, 4},
        {[&](uint8_t* b) { return dbx.DBXRow_GetInt64(reader, 2, reinterpret_cast<int64_t*>(b), &is_null); }, 8},
        {[&](uint8_t* b) { return dbx.DBXRow_GetBcd(reader, 2, reinterpret_cast<DbxBcd*>(b), &is_null); }, 34},
        {[&](uint8_t* b) { return dbx.DBXRow_GetDouble(reader, 3, reinterpret_cast<double*>(b), &is_null); }, 8},
        {[&](uint8_t* b) { return dbx.DBXRow_GetString(reader, 4, reinterpret_cast<char*>(b), &is_null); }, 3}};
    for (const DbxBool null : {0, -1}) {
      ASSERT_TRUE(reader.Next());
      for (const auto& [get, size] : getters) {
        alignas(8) std::array<uint8_t, 48> buffer;
        buffer.fill('.');
        reader.Check(get(buffer.data()));
        EXPECT_EQ(is_null, null);
        const size_t written = null ? 0 : size;
        EXPECT_EQ(std::count(buffer.begin() + written, buffer.end(), '.'), std::ssize(buffer) - written)
            << fetch_all << " " << size;
      }
    }
  }
}

TEST_P(Readers, ABlobIsCopiedFromTheOffsetUpToTheLength) {
  const Reader reader = ReadOne("BLOB", "CAST('abcdef' AS BLOB)");
  const struct {
    int64_t offset, value_offset, length;
    const char* buffer;
    int64_t returned;
  } cases[] = {
      {0, 0, 4, "abcd....", 4},         {2, 1, 5, ".cde....", 3},   {4, 0, 8, "ef......", 2},
      {0, 0, INT64_MAX, "abcdef..", 6}, {0, 0, 0, "........", 0},   {4, 0, 2, "........", 0},
      {1, 0, INT64_MIN, "........", 0}, {9, 0, 12, "........", 0},  {int64_t{1} << 32, 0, INT64_MAX, "........", 0},
      {-1, 0, 4, "........", -1},       {0, -1, 4, "........", -1},
  };
  for (const auto& c : cases) {
    char buffer[] = "........";
    int64_t returned = -1;
    EXPECT_EQ(dbx.DBXRow_GetBytes(reader, 0, c.offset, reinterpret_cast<uint8_t*>(buffer), 0, c.value_offset, c.length,
                                  &returned, &is_null),
              c.returned < 0 ? dsFailed : dsOk);
    EXPECT_STREQ(buffer, c.buffer);
    EXPECT_EQ(returned, c.returned) << "case " << &c - cases;
  }
}

// The value of row `id` as the rows were first written (round 0) or as they were changed (1): of a text, or of a blob
// when `bytes`. It is null, empty, or of bytes of every kind, some fewer than a carved value holds and some more.
std::optional<std::string> ValueOf(int id, int round, bool bytes) {
  const int kind = (id + round) % 7;
  if (kind == 3) return std::nullopt;
  if (kind == 5) return "";
  std::string value((id * 211 + round * 50) % 2600 + 1, '\0');
  for (size_t i = 0; i < value.size(); ++i) {
    value[i] = static_cast<char>(bytes ? (id * 31 + i * 7) % 256 : 'a' + (id + i) % 26);
  }
  return value;
}

std::string LiteralOf(const std::optional<std::string>& value, bool bytes) {
  if (!value) return "NULL";
  if (!bytes) return "'" + *value + "'";
  std::string hex = "x'";
  for (const char byte : *value) {
    hex += "0123456789ABCDEF"[static_cast<uint8_t>(byte) >> 4];
    hex += "0123456789ABCDEF"[byte & 15];
  }
  return hex + "'";
}

// A host reads a memo or blob as its length, then in pieces from any offset up to any end, into any place of its
// buffer. Each piece is that of the value written, in blocks that FetchAll off fills again, and after the rows have
// changed under a prepared command.
TEST_P(Readers, EachPieceOfAMemoOrBlobIsThatOfTheValueWritten) {
  constexpr int kRows = 60;
  const auto insert = [](int round, int step) {
    std::string sql;
    for (int id = 0; id < kRows; id += step) {
      sql += "REPLACE INTO t VALUES (" + std::to_string(id) + ", " + LiteralOf(ValueOf(id, round, false), false) +
             ", " + LiteralOf(ValueOf(id, round, true), true) + ");";
    }
    return sql;
  };
  for (const bool wide : {false, true}) {
    for (const char* fetch_all : {"True", "False"}) {
      const Connection memos =
          Connect({{"UseUnicode", wide ? "True" : "False"}, {"FetchAll", fetch_all}, {"Prepared", "True"}});
      Exec(memos, "CREATE TABLE t (id INTEGER PRIMARY KEY, m TEXT, b BLOB);" + insert(0, 1));
      const Command select(memos);
      select.Prepare("SELECT m, b FROM t ORDER BY id");
      for (const int round : {0, 1}) {
        SCOPED_TRACE(std::string(wide ? "wide" : "ANSI") + ", FetchAll " + fetch_all + ", round " +
                     std::to_string(round));
        if (round == 1) Exec(memos, insert(1, 2));  // every other row
        const Reader reader = select.Execute();
        std::vector<std::string> wrong;
        for (int id = 0; id < kRows; ++id) {
          ASSERT_TRUE(reader.Next());
          for (const int32_t ordinal : {0, 1}) {
            std::optional<std::string> value = ValueOf(id, id % 2 == 0 ? round : 0, ordinal == 1);
            if (value && ordinal == 0 && wide) {  // as UTF-16
              std::string utf16;
              for (const char c : *value) utf16 += {c, '\0'};
              value = utf16;
            }
            const std::string where = "row " + std::to_string(id) + ", column " + std::to_string(ordinal);
            const DbxBool null = value ? 0 : -1;
            const int64_t size = value ? std::ssize(*value) : 0;
            int64_t length = -1;
            is_null = 1;
            reader.Check(dbx.DBXRow_GetByteLength(reader, ordinal, &length, &is_null));
            if (length != size || is_null != null) wrong.push_back(where + ": length " + std::to_string(length));

            const struct {
              int64_t offset, buffer_offset, end;
            } pieces[] = {{0, 0, size},
                          {0, 0, INT64_MAX},
                          {size / 2, 3, size / 2 + 5},
                          {1, 1, size - 1},
                          {std::max<int64_t>(size - 1, 0), 0, size + 10},
                          {size, 0, size + 1},
                          {0, 2, 0}};
            for (const auto& piece : pieces) {
              std::string buffer(size + 16, '.');
              std::string expected = buffer;
              const int64_t count = std::max<int64_t>(std::min(piece.end, size) - piece.offset, 0);
              if (count > 0) expected.replace(piece.buffer_offset, count, *value, piece.offset, count);
              int64_t returned = -1;
              is_null = 1;
              reader.Check(dbx.DBXRow_GetBytes(reader, ordinal, piece.offset, reinterpret_cast<uint8_t*>(buffer.data()),
                                               0, piece.buffer_offset, piece.end, &returned, &is_null));
              if (returned != count || is_null != null || buffer != expected) {
                wrong.push_back(where + ": from " + std::to_string(piece.offset) + " to " + std::to_string(piece.end) +
                                " read " + std::to_string(returned));
              }
            }
          }
        }
        EXPECT_FALSE(reader.Next());
        EXPECT_THAT(wrong, testing::IsEmpty());
      }
    }
  }
}

TEST_P(Readers, VaryingBytesComeAfterTheirCountAndOtherColumnsHaveNoBytes) {
  const Reader reader =
      command.Execute("CREATE TABLE t (a VARBINARY(100), b INT); INSERT INTO t VALUES (x'0A0B', 1); SELECT * FROM t");
  ASSERT_TRUE(reader.Next());
  uint8_t bytes[4] = {};
  int64_t count = -1;
  EXPECT_EQ(dbx.DBXRow_GetBytes(reader, 0, 0, bytes, 0, 0, 1, &count, &is_null), dsBufferTooSmall);
  EXPECT_EQ(dbx.DBXRow_GetBytes(reader, 1, 0, bytes, 0, 0, 4, &count, &is_null), dsNotSupported);
  EXPECT_EQ(dbx.DBXRow_GetByteLength(reader, 1, &count, &is_null), dsNotSupported);
  EXPECT_EQ(count, -1);

  reader.Check(dbx.DBXRow_GetBytes(reader, 0, 0, bytes, 0, 0, 2, &count, &is_null));
  EXPECT_THAT(bytes, ElementsAre(2, 0, 0x0A, 0x0B));
  EXPECT_EQ(count, 2);
}

TEST_P(Readers, TheByteLengthOfBytesIsTheColumnsOnEveryRowAndBeforeAndAfterThem) {
  const Reader reader = command.Execute(
      "CREATE TABLE t (a VARBINARY(2), b VARBINARY(5)); INSERT INTO t VALUES (x'0A0B', NULL); SELECT * FROM t");
  const auto expect_lengths = [&](const char* where) {
    for (const auto& [ordinal, length] : {std::pair{0, 2}, {1, 5}}) {
      int64_t count = -1;
      is_null = -1;
      reader.Check(dbx.DBXRow_GetByteLength(reader, ordinal, &count, &is_null));
      EXPECT_EQ(count, length) << where << ordinal;
      EXPECT_EQ(is_null, 0) << where << ordinal;
    }
  };
  expect_lengths("before the first row, column ");
  ASSERT_TRUE(reader.Next());
  expect_lengths("on the row, column ");
  EXPECT_FALSE(reader.Next());
  expect_lengths("after the last row, column ");
}

}  // namespace
}  // namespace quillon::host
