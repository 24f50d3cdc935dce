/*
 * Changes the key of SQLite databases and checks the result through a second connection, which has
 * to read the file from disk with the key it is given. Successful changes are tried across
 * algorithms, page sizes and journal modes. The refused and failed ones must leave the file
 * readable under its former key, and the connection able to go on writing with it.
 */
#include "crypto/database.h"
#include "crypto/fixtures.h"
#include "platform/scope_exit.h"
#include "support/failing_allocation.h"

namespace quillon {
namespace {

using Rekey = DatabaseTest;

TEST_F(Rekey, EveryAlgorithmEncryptsRekeysAndDecryptsAPlainFile) {
  for (const auto& [algorithm, name] : kAlgorithms) {
    SCOPED_TRACE(name);
    Create(file_, "", "", 50);
    const TBytes plain = ReadFileBytes(PathOf(file_));
    // Neighbours form the steps: plain to "one", "one" to "two", "two" back to plain.
    const char* const keys[] = {"", "one", "two", ""};
    for (size_t i = 1; i < std::size(keys); ++i) {
      Database database(file_, name, keys[i - 1]);
      EXPECT_EQ(database.Rekey(keys[i]), "");
      EXPECT_TRUE(database.HasRows(50));
      EXPECT_FALSE(Database(file_, name, keys[i - 1]).Opens());
      EXPECT_TRUE(Database(file_, name, keys[i]).HasRows(50));
    }
    const TBytes decrypted = ReadFileBytes(PathOf(file_));
    // The first 100 bytes are SQLite's file header, whose change counter moves with each writing
    // transaction, so only what follows can match the original.
    EXPECT_EQ(TBytes(decrypted.begin() + 100, decrypted.end()), TBytes(plain.begin() + 100, plain.end()));
  }
}

TEST_F(Rekey, ToAnEmptyKeyRemovesTheCodec) {
  Database database(file_, "AES256", "secret");
  EXPECT_EQ(database.Rekey(""), "");
  // The call succeeds but sets up no encryption, since the row written next is readable in the
  // file.
  EXPECT_EQ(database.Key("ignored"), "");
  database.Fill(1);
  EXPECT_TRUE(ShowsPlainText(file_));
}

TEST_F(Rekey, WorksAtEveryPageSizeAndLeavesNoPlainTextInAnyJournalMode) {
  const std::string modes[] = {"wal", "delete", "persist", "truncate", "memory", "off", "delete", "wal"};
  for (size_t i = 0; i < std::size(modes); ++i) {
    // Runs from 512 to 65536, the range that SQLite allows, with one journal mode for each size.
    const std::string page_size = std::to_string(512 << i);
    SCOPED_TRACE(page_size);
    const std::string file = File(page_size);
    Database database(file, "AES256");
    // The page size has to come first, because it can no longer change once the database is in WAL
    // mode.
    database.Run("PRAGMA page_size=" + page_size + "; PRAGMA mmap_size=1000000; PRAGMA journal_mode=" + modes[i]);
    database.Fill(400);
    // Negating twice restores the rows, but leaves plain pages in a WAL or a persistent journal,
    // which the rekey must not leave behind.
    database.Run("PRAGMA wal_checkpoint; UPDATE t SET id = -id; UPDATE t SET id = -id");
    EXPECT_EQ(database.Run("PRAGMA rekey='secret'; PRAGMA page_size; PRAGMA journal_mode"),
              "ok|" + page_size + "|" + modes[i]);
    for (const std::string& part : {file, file + "-wal", file + "-journal"}) {
      // Some journal modes leave no side file, so a missing one counts as clean of plain text.
      EXPECT_FALSE(std::filesystem::exists(PathOf(part)) && ShowsPlainText(part)) << part;
    }
    EXPECT_TRUE(database.HasRows(400));
    EXPECT_TRUE(Database(file, "AES256", "secret").HasRows(400));
  }
}

// Where a sector is larger than a page, the pager fetches all pages of a sector to change one, spilled ones too.
TEST_F(Rekey, ReadsBackPagesThatItHasSpilled) {
  Create(file_, "AES128", "old", 200, "PRAGMA page_size=512; PRAGMA journal_mode=WAL");
  // Without psow, SQLite goes by the sector size when it writes. With sectors of 4096 bytes, a
  // change to one page of 512 involves eight, more than the cache of three pages is meant to hold.
  Database database(file_ + "?psow=0", "AES128", "old");
  database.Run("PRAGMA cache_size=3");
  EXPECT_EQ(database.Rekey("new"), "");
  EXPECT_TRUE(Database(file_, "AES128", "new").HasRows(200));
}

TEST_F(Rekey, SkipsThePageOfTheLockBytes) {
  // SQLite never stores data in the page with the lock bytes, normally 1 GiB into the file. At
  // 0x4000 a small file reaches it: with pages of 4096 bytes it is page 5. The offset is global to
  // the process, so it must be put back for later tests.
  const int usual_offset = sqlite3_test_control(SQLITE_TESTCTRL_PENDING_BYTE, 0x4000);
  const ScopeExit restore([&] { sqlite3_test_control(SQLITE_TESTCTRL_PENDING_BYTE, usual_offset); });
  Create(file_, "AES128", "old", 200);
  EXPECT_EQ(Database(file_, "AES128", "old").Rekey("new"), "");
  EXPECT_TRUE(Database(file_, "AES128", "new").HasRows(200));
}

TEST_F(Rekey, IsRefusedWithinATransactionOrAStatement) {
  Create(file_, "AES128", "old", 20);
  Database database(file_, "AES128", "old");
  ASSERT_EQ(database.Run("BEGIN; DELETE FROM t"), "");
  EXPECT_EQ(database.Rekey("new"), "error: cannot rekey from within a transaction");
  EXPECT_EQ(database.Run("PRAGMA rekey='new'"), "error: cannot rekey from within a transaction");
  ASSERT_EQ(database.Run("ROLLBACK"), "");

  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database.Handle(), "SELECT id FROM t", -1, &statement, nullptr);
  EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(database.Rekey("new"), "error: cannot rekey - SQL statements in progress");
  // The refusal must not disturb the running query. After the reset, the statement may stay
  // prepared while the rekey goes ahead.
  EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
  sqlite3_reset(statement);
  EXPECT_EQ(database.Rekey("new"), "");
  sqlite3_finalize(statement);
  EXPECT_TRUE(Database(file_, "AES128", "new").HasRows(20));
}

TEST_F(Rekey, ThatCannotBeginLeavesTheOldKeyForWriting) {
  Create(file_, "AES128", "old", 20);
  EXPECT_EQ(Database(file_ + "?mode=ro", "AES128", "old").Rekey("new"), "error: attempt to write a readonly database");
  Database database(file_, "AES128", "old"), reader(file_, "AES128", "old");
  reader.Run("BEGIN; SELECT * FROM t");
  // The reader's open transaction holds a shared lock, which keeps the rekey from committing.
  EXPECT_EQ(sqlite3_rekey(database.Handle(), "new", 3), SQLITE_ERROR);
  EXPECT_STREQ(sqlite3_errmsg(database.Handle()), "database is locked");
  reader.Run("COMMIT");
  EXPECT_EQ(database.Run("DELETE FROM t WHERE id > 10"), "");
  // The reader still has the old key, so it sees these ten rows only if the deletion was written
  // with that key.
  EXPECT_TRUE(reader.HasRows(10));
}

TEST_F(Rekey, UnderAKeyThatTheFileDoesNotHaveTouchesNothing) {
  Create(file_, "AES128", "old", 20);
  Database overtaken(file_, "AES128", "old");
  ASSERT_TRUE(overtaken.Opens());
  ASSERT_EQ(Database(file_, "AES128", "old").Rekey("new"), "");
  const TBytes stored = ReadFileBytes(PathOf(file_));
  // This connection was keyed before the other one changed the file, so its key no longer fits the
  // pages.
  EXPECT_EQ(overtaken.Rekey("new"), "error: database disk image is malformed");
  EXPECT_EQ(Database(file_, "AES128", "").Rekey("newer"), "error: database disk image is malformed");
  EXPECT_EQ(ReadFileBytes(PathOf(file_)), stored);
}

TEST_F(Rekey, WithoutMemoryAnswersSoAndKeepsTheOldKey) {
  Create(file_, "AES128", "old", 20);
  // Allows one more allocation each round until the rekey succeeds, so that each one it makes gets
  // its turn to fail.
  for (int allowed = 0;; ++allowed) {
    Database database(file_, "AES128", "old");
    const int code = [&] {
      // Lives only inside the lambda, so the checks below have memory again.
      const FailingAllocation failing(allowed);
      return sqlite3_rekey(database.Handle(), "a new key that is long", -1);
    }();
    if (code == SQLITE_OK) {
      EXPECT_GT(allowed, 0);
      break;
    }
    ASSERT_EQ(code, SQLITE_NOMEM);
    // Makes the connection write with the key it has kept; the next line reads that back through a
    // new connection.
    ASSERT_EQ(database.Run("UPDATE t SET id = -id; UPDATE t SET id = -id"), "");
    ASSERT_TRUE(Database(file_, "AES128", "old").HasRows(20));
  }
}

}  // namespace
}  // namespace quillon
