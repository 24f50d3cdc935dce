/*
 * Exercises the driver's encryption end to end on real database files. A test creates a file under
 * some key, works on it through one or more connections, and then judges it from outside: by
 * whether its bytes show plain text, by which keys still open it, and by whether the sample rows
 * are intact. Refused calls are compared by their message, and where nothing may change, by the
 * bytes of the file before and after.
 */
#include <gmock/gmock.h>

#include "crypto/fixtures.h"
#include "interface/keyed_file.h"
#include "support/sample_table.h"

namespace quillon::host {
namespace {

constexpr int kRows = 40;
// The second negation undoes the first, so every row is written twice and HasRows() can still be
// asked for the same rows afterwards.
constexpr char kRewriteRows[] = "UPDATE t SET id = -id; UPDATE t SET id = -id";
// SQLite's own text for SQLITE_CORRUPT. There is no separate message for a wrong key: its pages
// simply do not decipher to a database.
constexpr char kUnreadable[] = "database disk image is malformed";

using Encryption = KeyedFileTest;

TEST_F(Encryption, EveryAlgorithmCreatesRekeysDecryptsAndEncrypts) {
  // Each pass goes from one key to its neighbour, so four keys give three changes for each
  // algorithm. The file must show plain text exactly while its present key is empty.
  const std::string keys[] = {"first", "second", "", "third"};
  for (const NamedAlgorithm& algorithm : kAlgorithms) {
    file.algorithm = algorithm.name;
    file.Create(keys[0], kRows);
    EXPECT_FALSE(file.ShowsPlainText()) << algorithm.name;
    for (size_t i = 1; i < std::size(keys); ++i) {
      SCOPED_TRACE(file.algorithm + " to '" + keys[i] + "'");
      // The rows are rewritten by the very connection that changed the key, which therefore has to
      // go on with the new one; the checks below use other connections.
      Exec(file.Rekey(keys[i - 1], keys[i]), kRewriteRows);
      EXPECT_EQ(file.ShowsPlainText(), keys[i].empty());
      EXPECT_FALSE(file.Opens(keys[i - 1]));
      EXPECT_TRUE(file.HasRows(keys[i], kRows));
    }
  }
}

TEST_F(Encryption, EveryPageSizeRollsBackVacuumsAndRekeysWithAJournalOrALog) {
  for (int i = 0; i < 16; ++i) {
    // Division binds tighter than the shift, so each size comes twice, once for each journal mode:
    // i = 5 gives 512 << 2 = 2048 with "wal", and the last pair gives 65536.
    const std::string page_size = std::to_string(512 << i / 2);
    const std::string mode = i % 2 ? "wal" : "delete";
    file.algorithm = kAlgorithms[(i + 1) % std::size(kAlgorithms)].name;
    SCOPED_TRACE(file.algorithm + ", " + page_size + ", " + mode);
    // Twice the rows, so that a deletion of the upper half, with VACUUM after it, leaves the kRows
    // that are checked at the end.
    file.Create("old", 2 * kRows, "PRAGMA page_size=" + page_size + "; PRAGMA journal_mode=" + mode);
    {
      const Connection connection = file.Open("old");
      // With room for only two pages, SQLite has to write changed pages out before the transaction
      // ends. The check that follows thus sees what an uncommitted change puts on the disk, and
      // ROLLBACK has written pages to take back.
      Exec(connection, "PRAGMA cache_size=2; BEGIN; UPDATE t SET text = text || text");
      EXPECT_FALSE(file.ShowsPlainText());
      Exec(connection, "ROLLBACK; DELETE FROM t WHERE id > " + std::to_string(kRows) + "; VACUUM");
      EXPECT_FALSE(file.ShowsPlainText());
    }
    // Both settings must survive the rekey; for 4096 and "wal" the single row reads "4096|wal".
    EXPECT_EQ(Query(file.Rekey("old", "new"), "SELECT * FROM pragma_page_size, pragma_journal_mode"),
              page_size + "|" + mode);
    EXPECT_TRUE(file.HasRows("new", kRows));
  }
}

TEST_F(Encryption, AWrongKeyOrAlgorithmFailsTheConnectAndTouchesNothing) {
  // A key that differs only in case, another algorithm, a missing key and a superfluous one all
  // look like a damaged file. An unknown algorithm name is reported as none specified, before the
  // key matters.
  const struct {
    const char *stored_key, *algorithm, *key, *message;
  } cases[] = {
      {"secret", "AES128", "Secret", kUnreadable},
      {"secret", "AES192", "secret", kUnreadable},
      {"secret", "AES128", "", kUnreadable},
      {"", "AES128", "secret", kUnreadable},
      {"secret", "AES-128", "secret",
       "The EncryptionKey property must be empty when no encryption algorithm specified"},
  };
  for (const std::string mode : {"delete", "wal"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(mode + ", case " + std::to_string(&c - cases));
      file.Create(c.stored_key, kRows, "PRAGMA journal_mode=" + mode);
      // Taken once the file is complete. Neither the refused open nor the refused rekey may alter
      // a byte, so a rekey has to prove the old key before it writes the first page.
      const TBytes stored = ReadFileBytes(file.Path());
      const KeyedFile guess{driver, file.name, c.algorithm};
      EXPECT_EQ(Refusal([&] { guess.Open(c.key); }), c.message);
      EXPECT_EQ(Refusal([&] { guess.Rekey(c.key, "another"); }), c.message);
      EXPECT_TRUE(ReadFileBytes(file.Path()) == stored);
    }
  }
}

// The file was enciphered by OpenSSL: one page of 512 bytes, under AES-256, from byte 16 on.
TEST_F(Encryption, AFileWithTheOlderFirstPageIsReadAndRewrittenInTheCurrentLayout) {
  constexpr std::string_view kStored =
      "53514c69746520666f726d61742033008030879f95bed9e5b40545042714a076107a5d6bb6b428f275c76a0ef277d0e4f255753af1c4ae2a"
      "ec970a3525c727abedc6c9ea25a4367776a00e1476d696addbde03def8122b1738c0e3a6dc4493b8c029f985c2f988b4f6858aceee44faee"
      "388fb73fd5995aae0a0d3f709e151018e34988e93be463a5c518e5011584700f75869b78db152cd5d9f248cc51f9be09a827f2a4bec6af14"
      "025c81a5c253e2882cac31f6735f1753cad9d61ad2b57c696c39a709cf482c14275df6eae213f3d16dd666aa00f768e17dbb8f7fbcdfee1b"
      "c1f2abea55f865573f4c6ec3e99b621b536a2790f650bc6c9c15de2721fdf7ace273d936e559cafad891bea84c4328ed4c6db5eede4e7580"
      "ec5edb5f537629cd0672cc473983f62010789fa4c902a1cb4ef06db926fe45813ccf6286320706c0b439cf88721d06c4cb168d25a58c37df"
      "36a2a1d9ff3316c4bfa731df82fef9586f33690aae76b3e858a09f734571c60fd20da12a45face4ffa9e78c42ed6ad606eceafcd23d629b5"
      "71771ec0efadb7a3e42c855c56663e5d78faa3ea1b7d2416dbfd4a0f52f31b606092c4f64b0f648c91fa70158fe8d9bd9987f9bd89755e27"
      "4b8509de2538076a3c6d8504de3ec835fca791e2621b0a51729439e8fec901f55ab4f5a315e2aa0426d2bf5a69c340e2c272571eef90e713"
      "346788a331388e80";
  file.algorithm = "AES256";
  WriteFileBytes(file.Path(), FromHex(kStored));
  // This is the right key without its last character. It would be accepted if the key were cut off
  // there.
  EXPECT_FALSE(file.Opens("clé"));
  // Creating a table changes the schema on page 1, so that page is written anew. The view v comes
  // from the stored file, and reading it shows that the old content was deciphered.
  EXPECT_EQ(Query(file.Open("clé€"), CreateSampleSql(kRows) + "; SELECT * FROM v"), "kept");
  // These header bytes begin with the page size, 0x0200 = 512. They were enciphered in the stored
  // file and are readable after the rewrite.
  EXPECT_EQ(ToHex({&ReadFileBytes(file.Path())[16], 8}), "0200010100402020");
  EXPECT_TRUE(file.HasRows("clé€", kRows));
}

// The two keys differ only in their last character. In UTF-8 each has 5 characters but 8 bytes, so
// a length counted in characters would stop after 5 bytes, before the digit, and make the keys
// equal.
TEST_F(Encryption, AKeyOutsideAsciiCountsToItsEndAlsoInAnAttach) {
  const KeyedFile other = FileNamed("other.db");
  other.Create("ééé-1", kRows);
  other.Rekey("ééé-1", "ééé-2");
  EXPECT_FALSE(other.Opens("ééé-1"));

  const Connection connection = file.Open("main");
  const std::string attach = "ATTACH '" + other.name + "' AS other KEY ";
  EXPECT_EQ(Refusal([&] { Exec(connection, attach + "'ééé-1'"); }), "unable to open database: " + other.name);
  // Copies from the attached file into the main one and then writes to the attached one, so both
  // files are written by one connection, each under its own key.
  Exec(connection, attach + "'ééé-2'; CREATE TABLE t AS SELECT * FROM other.t; DELETE FROM other.t WHERE id > 5");
  EXPECT_TRUE(file.HasRows("main", kRows));
  EXPECT_TRUE(other.HasRows("ééé-2", 5));
  EXPECT_FALSE(file.ShowsPlainText() || other.ShowsPlainText());
}

// No algorithm is given when the file is made. Opening it afterwards with "TripleDES" named
// succeeds only if that is what was used.
TEST_F(Encryption, ANewFileTakesTheNewKeyAndTheAlgorithmIsTripleDesUnlessNamed) {
  const Connection connection(driver);
  connection.Connect({{"Database", file.name}, {"ForceCreateDatabase", "True"}, {"NewEncryptionKey", "new"}});
  Exec(connection, CreateSampleSql(kRows));
  EXPECT_FALSE(file.ShowsPlainText());
  file.algorithm = "TripleDES";
  EXPECT_TRUE(file.HasRows("new", kRows));
}

TEST_F(Encryption, AfterARekeyTheHandleConnectsAgainWithTheNewKey) {
  file.Create("old", kRows);
  const Connection connection = file.Rekey("old", "new");
  // There is no Connect before the next statement. It can run only if the handle opens the file
  // again by itself, and with "new", since "old" no longer fits.
  connection.Check(driver.dbx.DBXConnection_Disconnect(connection));
  Exec(connection, kRewriteRows);

  connection.Check(driver.dbx.DBXConnection_Disconnect(connection));
  // An explicit Connect takes the old key as given: what the handle learned from the earlier rekey
  // must not stand in for it.
  EXPECT_EQ(Refusal([&] { connection.Connect(file.With("old", {{"NewEncryptionKey", "new"}})); }), kUnreadable);
  EXPECT_TRUE(file.HasRows("new", kRows));
}

TEST_F(Encryption, TheNewKeyOfAFailedConnectIsNotAppliedByALaterOne) {
  file.Create("secret", kRows);
  const Parameters failing[] = {
      {{"NewEncryptionKey", ""}, {"EncryptionKey", "mistyped"}},
      {{"NewEncryptionKey", ""}, {"EncryptionAlgorithm", "mistyped"}},
      {{"NewEncryptionKey", ""}, {"BusyTimeout", "mistyped"}},
      {{"NewEncryptionKey", ""}, {"DateFormat", "mistyped"}},
  };
  for (const Parameters& parameters : failing) {
    const Connection connection(driver);
    EXPECT_THROW(connection.Connect(file.With("secret", parameters)), Failure);
    // Uses the same handle and asks for no new key. Had the one from the failed attempt been kept,
    // it would be applied now and the file would turn to plain text. ASSERT stops there, because
    // the next cases share this file.
    connection.Connect(file.With("secret"));
    ASSERT_FALSE(file.ShowsPlainText()) << parameters[1].first;
  }
}

TEST_F(Encryption, ARekeyFailsOnALockAndThenLocksOutWhoeverHasTheOldKey) {
  for (const std::string mode : {"delete", "wal"}) {
    for (const std::string old_key : {"old", ""}) {
      SCOPED_TRACE(mode + ", '" + old_key + "'");
      file.Create(old_key, kRows, "PRAGMA journal_mode=" + mode);
      const Connection earlier = file.Open(old_key);
      // Holds the write lock, so the rekey cannot start. The rewrite and commit that follow show
      // that the refused attempt left the old key valid.
      Exec(earlier, "BEGIN IMMEDIATE");
      EXPECT_EQ(Refusal([&] { file.Rekey(old_key, "new"); }), "database is locked");
      Exec(earlier, std::string(kRewriteRows) + "; COMMIT");

      file.Rekey(old_key, "new");
      // The earlier connection is still open with the old key. If any of these statements got
      // through, it would write pages under that key into a file that now has another.
      for (const char* sql : {"INSERT INTO t VALUES (0, '')", "CREATE TABLE u(a)", "DELETE FROM t", "VACUUM"}) {
        EXPECT_EQ(Refusal([&] { Exec(earlier, sql); }), kUnreadable) << sql;
      }
      EXPECT_FALSE(file.ShowsPlainText());
      EXPECT_TRUE(file.HasRows("new", kRows));
    }
  }
}

TEST_F(Encryption, OnlyTheSameKeyJoinsASharedCache) {
  const Parameters shared = {{"EnableSharedCache", "True"}};
  file.Create("secret", kRows);
  // Must stay open throughout: a shared cache lives only as long as a connection uses it, and the
  // later opens need one to be compared with.
  const Connection first = file.Open("secret", shared);
  const std::string refusal = "the database is open in a shared cache with a different encryption ";
  EXPECT_EQ(Refusal([&] { file.Open("another", shared); }), refusal + "key");
  EXPECT_EQ(Refusal([&] { file.Open("", shared); }), refusal + "key");
  EXPECT_EQ(Refusal([&] { KeyedFile{driver, file.name, "RC4"}.Open("secret", shared); }), refusal + "algorithm");
  EXPECT_THAT(Refusal([&] { file.Rekey("secret", "another", shared); }), testing::StartsWith("cannot rekey"));

  // After all the refusals the cache must still serve a newcomer with the right key as well as its
  // first user.
  Exec(file.Open("secret", shared), kRewriteRows);
  Exec(first, kRewriteRows);
  EXPECT_TRUE(file.HasRows("secret", kRows));
}

// This engine can work with plain files only. A request for a key has to fail loudly, since
// ignoring it would leave data unencrypted without notice, and it must fail before anything is
// written.
TEST(ClientWithoutKeyFunctions, RefusesEveryKeyAndTouchesNothing) {
  const TempFolder folder;
  const Driver driver(SharedDriverLibrary(), DriverParameters(Engine::kClient));
  const KeyedFile file{driver, ToUtf8(folder.File(u"test.db"))};
  file.Create("", kRows);
  const TBytes stored = ReadFileBytes(file.Path());
  const auto refusal = testing::HasSubstr("does not support SQLite database encryption");
  EXPECT_THAT(Refusal([&] { file.Open("secret"); }), refusal);
  EXPECT_THAT(Refusal([&] { file.Rekey("", "secret"); }), refusal);
  EXPECT_TRUE(ReadFileBytes(file.Path()) == stored);
}

}  // namespace
}  // namespace quillon::host
