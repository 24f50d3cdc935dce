// The exports, linked in, so that their allocations and their locale are the test's.

#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <string>
#include <string_view>

#include "common/access/property_id.h"
#include "common/access/qx_connection.h"
#include "dbx/qx_sql_cursor.h"
#include "platform/bcd.h"
#include "quillon/dbx.h"
#include "support/failing_allocation.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

// Asks for the length first, because the caller has to supply the buffer. The length excludes a
// terminator, or the comparisons with literals would fail.
std::u16string MessageOf(DbxHandle handle) {
  int32_t length = 0;
  DBXBase_GetErrorMessageLength(handle, dsFailed, &length);
  std::u16string message(length, u'\0');
  DBXBase_GetErrorMessage(handle, dsFailed, message.data());
  return message;
}

// A driver, a connection and a command, made step by step.
class Session {
 public:
  // Closes in the reverse order of creation. After an Open that stopped half way, the later
  // handles are still null.
  ~Session() {
    for (const DbxHandle handle : {Command, Connection, Driver}) DBXBase_Close(handle);
  }

  // The chain stops at the first failure, so no call gets a handle that was not made, and Status
  // and LastHandle describe the step that failed. The first call has no handle to ask about an
  // error, hence its nullptr.
  bool Open(const DbxChar* fetch_all = u"True") {
    const DbxChar* names[] = {u"GetDriverFunc", u"Database", u"Prepared", u"FetchAll"};
    const DbxChar* values[] = {u"getSQLDriverSQLiteDirect", u":memory:", u"True", fetch_all};
    return Ok(DBXLoader_GetDriver(4, names, values, nullptr, &Driver), nullptr) &&
           Ok(DBXDriver_CreateConnection(Driver, &Connection), Driver) &&
           Ok(DBXConnection_Connect(Connection, 4, names, values), Connection) &&
           Ok(DBXConnection_CreateCommand(Connection, u"", &Command), Connection);
  }

  bool Prepare(const DbxChar* sql) { return Ok(DBXCommand_Prepare(Command, sql, 0)); }
  bool Execute() { return Ok(DBXCommand_Execute(Command, &Reader)); }
  bool Run(const DbxChar* sql) { return Ok(DBXCommand_ExecuteImmediate(Command, sql, &Reader)); }

  bool Declare(int32_t ordinal, int32_t type, int32_t subtype = xsNone) {
    return Ok(DBXParameterRow_SetParameterType(Command, ordinal, nullptr, 0, drInput, type, subtype, 0, 0, 0));
  }

  bool Ok(DbxStatus status) { return Ok(status, Command); }
  // Notes the outcome and the handle that can explain it, so that a test can chain calls with &&
  // and look up the failure afterwards.
  bool Ok(DbxStatus status, DbxHandle handle) {
    Status = status;
    LastHandle = handle;
    return status == dsOk;
  }

  DbxHandle Driver = nullptr;
  DbxHandle Connection = nullptr;
  DbxHandle Command = nullptr;
  DbxHandle Reader = nullptr;
  DbxHandle LastHandle = nullptr;
  DbxStatus Status = dsOk;
  DbxBool IsNull = 0;
};

TEST(Exports, WhicheverAllocationFailsTheHostGetsAStatusAndAMessage) {
  for (int allowed = 0;; ++allowed) {
    // Declared outside the block below, so that messages are fetched and handles closed with
    // memory available again.
    Session s;
    bool succeeded = false;
    bool ran_out = false;
    {
      const FailingAllocation failing(allowed);
      DbxHandle transaction = nullptr;
      succeeded = s.Open() && s.Ok(DBXConnection_BeginTransaction(s.Connection, &transaction, 0), s.Connection) &&
                  s.Prepare(u"SELECT ?, ?") && s.Declare(0, xtWideString) && s.Declare(1, xtBlob, xsMemo) &&
                  s.Ok(DBXWritableRow_SetWideString(s.Command, 0, u"a text of some length", 21)) &&
                  s.Ok(DBXWritableRow_SetString(s.Command, 1, "memo", 4)) && s.Execute() &&
                  s.Ok(DBXReader_Next(s.Reader), s.Reader) &&
                  s.Ok(DBXConnection_Commit(s.Connection, transaction), s.Connection);
      if (succeeded) {
        // Adds the path of an ordinary SQL error, which also allocates. It must fail with or
        // without enough memory.
        EXPECT_FALSE(s.Run(u"SELECT missing"));
      }
      ran_out = failing.HasFailed();
    }
    // Nothing was refused, so the whole sequence fitted into `allowed` allocations and the loop is
    // done.
    if (!ran_out) {
      EXPECT_TRUE(succeeded);
      EXPECT_EQ(MessageOf(s.Command), u"no such column: missing");
      break;
    }
    ASSERT_EQ(s.Status, dsFailed) << allowed;
    // LastHandle is null if loading the driver failed. If the main sequence succeeded, the failure
    // belongs to the faulty SELECT, whose message is not fixed here.
    if (s.LastHandle && !succeeded) {
      ASSERT_EQ(MessageOf(s.LastHandle), u"Out of memory") << allowed;
    }
  }
}

// Whether `action` succeeds with at most `allocations` uses of operator new once it has run before.
template <typename Action>
bool RepeatsWithAtMost(int allocations, Action action) {
  // Two runs let buffers grow to the size they need; only the third is counted.
  if (!action() || !action()) return false;
  const FailingAllocation failing(allocations);
  // HasFailed also catches a refused allocation that the action coped with and still reported
  // success.
  return action() && !failing.HasFailed();
}

template <typename Action>
bool RepeatsWithoutAllocating(Action action) {
  return RepeatsWithAtMost(0, action);
}

TEST(Exports, APreparedCommandRunsAgainWithoutAllocating) {
  for (const DbxChar* fetch_all : {u"True", u"False"}) {
    Session s;
    ASSERT_TRUE(s.Open(fetch_all));
    // The insert below leaves out column e, so its default supplies a date that is not null.
    ASSERT_TRUE(s.Run(
        u"CREATE TABLE t (a INTEGER, b BIGINT, c REAL, d VARCHAR(40), e DATETIME DEFAULT '2019-11-27 12:34:56')"));
    ASSERT_TRUE(s.Declare(0, xtInt32) && s.Declare(1, xtInt64) && s.Declare(2, xtFloat) && s.Declare(3, xtZString));

    ASSERT_TRUE(s.Prepare(u"INSERT INTO t (a, b, c, d) VALUES (?, ?, ?, ?)"));
    EXPECT_TRUE(RepeatsWithoutAllocating([&] {
      return s.Ok(DBXWritableRow_SetInt32(s.Command, 0, 1)) && s.Ok(DBXWritableRow_SetInt64(s.Command, 1, 2)) &&
             s.Ok(DBXWritableRow_SetDouble(s.Command, 2, 3)) &&
             s.Ok(DBXWritableRow_SetString(s.Command, 3, "longer than a string holds itself", 33)) && s.Execute();
    }));

    // The parameter keeps the 1 that the insert set at ordinal 0, so this finds the first row.
    ASSERT_TRUE(s.Prepare(u"SELECT * FROM t WHERE rowid = ?"));
    EXPECT_TRUE(RepeatsWithoutAllocating([&] {
      int32_t a;
      DbxBcd b;
      double c;
      // Room for 40 characters of up to four bytes each, and a terminator.
      char d[161];
      DbxTimeStamp e;
      // Closes the reader at the end, so that each run starts from the same state.
      return s.Execute() && s.Ok(DBXReader_Next(s.Reader)) && s.Ok(DBXRow_GetInt32(s.Reader, 0, &a, &s.IsNull)) &&
             s.Ok(DBXRow_GetBcd(s.Reader, 1, &b, &s.IsNull)) && s.Ok(DBXRow_GetDouble(s.Reader, 2, &c, &s.IsNull)) &&
             s.Ok(DBXRow_GetString(s.Reader, 3, d, &s.IsNull)) &&
             s.Ok(DBXRow_GetTimeStamp(s.Reader, 4, &e, &s.IsNull)) && !s.IsNull && s.Ok(DBXBase_Close(s.Reader));
    }));
  }
}

// A memo or blob parameter takes its next value into the memory of the last one, where that is large enough.
TEST(Exports, AMemoOrBlobParameterIsSetAgainWithoutAllocating) {
  Session s;
  ASSERT_TRUE(s.Open());
  ASSERT_TRUE(s.Run(u"CREATE TABLE t (a TEXT, b BLOB)"));
  ASSERT_TRUE(s.Declare(0, xtBlob, xsMemo) && s.Declare(1, xtBlob, xsBinary));
  ASSERT_TRUE(s.Prepare(u"INSERT INTO t VALUES (?, ?)"));
  // Contains a zero byte, which must not end a binary value.
  constexpr uint8_t kBytes[] = {0, 1, 0xFF};
  EXPECT_TRUE(RepeatsWithoutAllocating([&] {
    return s.Ok(DBXWritableRow_SetString(s.Command, 0, "a memo of some length", 21)) &&
           s.Ok(DBXWritableRow_SetBytes(s.Command, 1, 0, kBytes, 3, 0, 3)) && s.Execute();
  }));
}

// A memo or blob of ordinary size lies in memory that the store carves for many values, in both fetch modes. Without
// FetchAll the same memory serves every block again.
TEST(Exports, MemosAndBlobsAreReadWithoutAnAllocationEach) {
  constexpr int kRows = 1000;
  for (const DbxChar* fetch_all : {u"True", u"False"}) {
    Session s;
    ASSERT_TRUE(s.Open(fetch_all));
    // The limit must equal kRows. The longest memo is that of i = 999: 8 characters and 99 random
    // bytes as 198 digits, 206 in all. Blobs reach 199 bytes, so the buffer of 256 holds either.
    ASSERT_TRUE(
        s.Run(u"CREATE TABLE t (a TEXT, b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT "
              u"1000) INSERT INTO t SELECT 'note ' || i || hex(randomblob(i % 100)), randomblob(i % 200) FROM n"));
    ASSERT_TRUE(s.Prepare(u"SELECT a, b FROM t"));
    // As a host reads a memo: its length, then its bytes.
    const auto scan = [&] {
      if (!s.Execute()) return false;
      int rows = 0;
      uint8_t bytes[256];
      for (; DBXReader_Next(s.Reader) == dsOk; ++rows) {
        for (const int32_t column : {0, 1}) {
          int64_t length = 0;
          int64_t read = 0;
          // The length is checked before the read, because DBXRow_GetBytes is told to deliver that
          // many bytes into the fixed buffer.
          if (!s.Ok(DBXRow_GetByteLength(s.Reader, column, &length, &s.IsNull)) || length > std::ssize(bytes) ||
              !s.Ok(DBXRow_GetBytes(s.Reader, column, 0, bytes, 0, 0, length, &read, &s.IsNull)) || read != length) {
            return false;
          }
        }
      }
      // The loop ends on an error as well as at the end of the data, so the row count tells the
      // two apart.
      return rows == kRows && s.Ok(DBXBase_Close(s.Reader));
    };
    // With FetchAll, 2000 values may cost at most 100 allocations, one for every 20. The string
    // view makes this compare characters rather than addresses.
    EXPECT_TRUE(fetch_all == std::u16string_view(u"True") ? RepeatsWithAtMost(kRows / 10, scan)
                                                          : RepeatsWithoutAllocating(scan));
  }
}

// What a host cannot set through the exports, a reader still follows: a filter, a window of a few rows, line breaks
// expanded.
TEST(Exports, AReaderHandsOutWhatItsStoreShows) {
  Session s;
  ASSERT_TRUE(s.Open(u"False") && s.Run(u"CREATE TABLE t (id INT, a VARCHAR(8))") &&
              s.Run(u"INSERT INTO t VALUES (1, 'a' || char(10) || 'b'), (2, 'c'), (3, 'd')") &&
              s.Prepare(u"SELECT id, a FROM t") && s.Execute());
  // The reader's handle is taken as a TQxSQLObject first and only then cast down to the cursor.
  auto& cursor = static_cast<TQxSQLCursor&>(*static_cast<TQxSQLObject*>(s.Reader));
  cursor.ProviderConnection().SetPropValue(pidExpandLineBreaks, true);
  cursor.GetRecordSet().SetFilterExpression(u"id <> 2");
  // With one row to a block, the reader has to move from block to block and skip the filtered row
  // on the way.
  cursor.GetRecordSet().SetPropValue(pidFetchRows, 1);
  // Runs the command again, so that the rows are fetched under the settings just made.
  ASSERT_TRUE(s.Execute());
  std::string rows;
  while (s.Ok(DBXReader_Next(s.Reader), s.Reader)) {
    int32_t id = 0;
    char text[9];
    ASSERT_TRUE(s.Ok(DBXRow_GetInt32(s.Reader, 0, &id, &s.IsNull)) &&
                s.Ok(DBXRow_GetString(s.Reader, 1, text, &s.IsNull)));
    rows += std::to_string(id) + ":" + text + ";";
  }
  // Shows that the loop stopped at the end of the data and not at a failure.
  EXPECT_EQ(s.Status, dsEndOfData);
  EXPECT_EQ(rows, "1:a\r\nb;3:d;");
}

TEST(Exports, ABcdParameterMeansTheSameInEveryLocale) {
  const ScopedFormatSettings settings(ForeignFormatSettings());
  Session s;
  ASSERT_TRUE(s.Open() && s.Declare(0, xtFmtBcd));
  // The separator is passed explicitly, so the foreign settings affect only the code under test.
  // The bit_cast requires both BCD types to have the same size.
  ASSERT_TRUE(s.Ok(DBXWritableRow_SetBcd(s.Command, 0, std::bit_cast<DbxBcd>(StrToBcd(u"1234.5", u'.')))));
  double value = 0;
  ASSERT_TRUE(s.Run(u"SELECT ? + 0.25") && s.Ok(DBXReader_Next(s.Reader)));
  ASSERT_TRUE(s.Ok(DBXRow_GetDouble(s.Reader, 0, &value, &s.IsNull)));
  // Exact comparison works, since 1234.75 has a finite binary form.
  EXPECT_EQ(value, 1234.75);
}

TEST(Exports, AnsiTextIsInTheUsersCodePage) {
  const ScopedCodePage code_page(936);
  for (const auto& [type, subtype] : {std::pair{xtZString, xsNone}, {xtBlob, xsMemo}}) {
    Session s;
    ASSERT_TRUE(s.Open() && s.Declare(0, type, subtype) && s.Ok(DBXWritableRow_SetString(s.Command, 0, "\xD6\xD0", 2)));
    // In code page 936 the two bytes are the single character of the literal. The row is found
    // only if the parameter was converted to Unicode and not stored byte by byte.
    ASSERT_TRUE(s.Run(u"CREATE TABLE t (a VARCHAR(1)); INSERT INTO t VALUES (?); SELECT a FROM t WHERE a = '中'"));
    // Two bytes for the one character, and a terminator.
    char text[3] = {};
    ASSERT_TRUE(s.Ok(DBXReader_Next(s.Reader)) && s.Ok(DBXRow_GetString(s.Reader, 0, text, &s.IsNull)));
    EXPECT_STREQ(text, "\xD6\xD0");
  }
}

}  // namespace
}  // namespace quillon
