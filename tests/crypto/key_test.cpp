/*
 * Exercises keys through a whole connection: creating, opening, attaching, rekeying and vacuuming
 * databases, and the refusals in between. Most tests create a file with Create(), act on it
 * through one Database, then open it through a fresh one, so that the result is read from the file
 * and not from a cache. Two of them also use TQxEncryptor directly, to read or rebuild stored
 * pages without the engine.
 */
#include "crypto/database.h"
#include "crypto/fixtures.h"
#include "crypto/qx_encryptor.h"
#include "engine/codec_hooks.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

using Keys = DatabaseTest;

TEST_F(Keys, EveryAlgorithmCreatesAFileThatOnlyItsKeyOpens) {
  for (const auto& [algorithm, name] : kAlgorithms) {
    SCOPED_TRACE(name);
    Create(file_, name, "secret", 50);
    EXPECT_FALSE(ShowsPlainText(file_));
    const TBytes stored = ReadFileBytes(PathOf(file_));
    EXPECT_FALSE(Database(file_).Opens());
    EXPECT_FALSE(Database(file_, name, "Secret").Opens());
    // The modulo keeps the index within the seven entries, so that the last algorithm is paired
    // with the first.
    EXPECT_FALSE(Database(file_, kAlgorithms[(algorithm + 1) % 7].name, "secret").Opens());
    // The failed attempts above must not have written anything.
    EXPECT_EQ(ReadFileBytes(PathOf(file_)), stored);
    EXPECT_TRUE(Database(file_, name, "secret").HasRows(50));

    TQxEncryptor encryptor;
    encryptor.SetEncryptionAlgorithm(algorithm);
    encryptor.SetPassword(u"secret");
    // The last page is enciphered as a whole, unlike the first, whose header stays readable. It
    // must therefore decrypt on its own, with nothing but the algorithm and the password.
    TBytes last_page(stored.end() - 4096, stored.end());
    encryptor.DecryptRaw(last_page);
    EXPECT_NE(AsChars(last_page).find(kSampleMarker), std::string_view::npos);
  }
}

TEST_F(Keys, JournalsHoldNoPlainTextAndRollBack) {
  for (const std::string mode : {"delete", "persist", "memory", "wal"}) {
    for (const std::string temp_store : {"file", "memory"}) {
      SCOPED_TRACE(mode + ", " + temp_store);
      const std::string file = File(mode + temp_store);
      Database database(file, "aes128", "secret");
      ASSERT_EQ(
          database.Run("PRAGMA page_size=1024; PRAGMA cache_size=5; PRAGMA mmap_size=1000000; PRAGMA temp_store=" +
                       temp_store + "; PRAGMA journal_mode=" + mode),
          "1000000|" + mode);
      database.Fill(400);
      ASSERT_EQ(database.Run("BEGIN; UPDATE t SET id = -id; SAVEPOINT s; UPDATE t SET text = 1; ROLLBACK TO s"), "");
      // The transaction is still open, so the journal exists and holds pages. In memory mode there
      // is no such file to look at.
      EXPECT_TRUE(mode == "memory" || !ShowsPlainText(file + (mode == "wal" ? "-wal" : "-journal")));
      // Negating the ids a second time restores them, and both changes of the text are rolled
      // back, so the rows must equal those of Fill() again.
      ASSERT_EQ(database.Run("UPDATE t SET id = -id; COMMIT; BEGIN; UPDATE t SET text = 2; ROLLBACK"), "");
      EXPECT_TRUE(Database(file, "AES128", "secret").HasRows(400));
      EXPECT_FALSE(ShowsPlainText(file));
    }
  }
}

TEST_F(Keys, AnOlderFirstPageIsReadAndRewrittenInTheCurrentLayout) {
  for (const auto& [algorithm, name] : kAlgorithms) {
    const size_t page_size = 512 << algorithm;
    Create(file_, name, "secret", 20, "PRAGMA page_size=" + std::to_string(page_size));
    TBytes bytes = ReadFileBytes(PathOf(file_));
    TQxEncryptor encryptor;
    encryptor.SetEncryptionAlgorithm(algorithm);
    encryptor.SetPassword(u"secret");
    // The current layout leaves the 100-byte header of the database plain, the older one only its
    // first 16 bytes. Decrypting from 100 and encrypting again from 16 turns one into the other.
    encryptor.DecryptRaw({&bytes[100], page_size - 100});
    encryptor.EncryptRaw({&bytes[16], page_size - 16});
    WriteFileBytes(PathOf(file_), bytes);

    EXPECT_FALSE(Database(file_, name, "wrong").Opens()) << name;
    Database database(file_, name, "secret");
    EXPECT_TRUE(database.HasRows(20)) << name;
    // Either way page 1 is written again: by a rekey to the same key for odd algorithm values, by
    // a change of the schema for even ones.
    EXPECT_EQ(algorithm % 2 ? database.Rekey("secret") : database.Run("CREATE TABLE u(a)"), "");
    // SQLite's format fixes header bytes 21 to 23 at 64, 32 and 32. They are readable in the file
    // only if the header is plain again.
    EXPECT_EQ(ToHex({&ReadFileBytes(PathOf(file_))[21], 3}), "402020");
    EXPECT_TRUE(Database(file_, name, "secret").HasRows(20)) << name;
  }
}

TEST_F(Keys, VacuumKeepsTheKeyAndCannotChangeThePageSize) {
  Create(file_, "Cast128", "secret", 200);
  const auto size_before = std::filesystem::file_size(PathOf(file_));
  Database database(file_, "Cast128", "secret");
  EXPECT_EQ(database.Run("DELETE FROM t WHERE id > 50; VACUUM"), "");
  EXPECT_LT(std::filesystem::file_size(PathOf(file_)), size_before);
  // The refused VACUUM must leave the file as it was, which the checks below confirm.
  EXPECT_EQ(database.Run("PRAGMA page_size=1024; VACUUM"), "error: attempt to write a readonly database");
  EXPECT_FALSE(ShowsPlainText(file_));
  EXPECT_TRUE(Database(file_, "Cast128", "secret").HasRows(50));
}

TEST_F(Keys, AnAttachedDatabaseTakesItsOwnKeyAndTheMainAlgorithm) {
  // The first case depends on this code page: the letter is C3 A9 in the UTF-8 of the statement
  // but the single byte E9 in the key.
  const ScopedCodePage code_page(1252);
  const struct {
    std::string main_algorithm, clause, key;
  } cases[] = {
      {"RC4", "KEY 'cl\xC3\xA9'", "cl\xE9"},
      {"RC4", "KEY x'616263'", "abc"},
      {"RC4", "KEY ''", ""},
      {"RC4", "", ""},
      {"", "KEY 'ignored'", ""},
  };
  const std::string other = File("other.db");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clause);
    // ATTACH has to create the file anew, or it would meet the key of the previous case.
    std::filesystem::remove(PathOf(other));
    Create(file_, c.main_algorithm, "secret", 20);
    EXPECT_EQ(Database(file_, c.main_algorithm, "secret")
                  .Run("ATTACH '" + other + "' AS other " + c.clause + "; CREATE TABLE other.t AS SELECT * FROM t"),
              "");
    // An empty key stores plain text, and so does any key while the main database has no
    // algorithm.
    EXPECT_EQ(ShowsPlainText(other), c.key.empty());
    EXPECT_TRUE(Database(other, "RC4", c.key).HasRows(20));
  }
}

TEST_F(Keys, ADatabaseIsFoundByItsExactName) {
  const std::string other = File("other.db");
  Create(other, "AES256", "one", 20);
  Database database(file_, "AES256", "secret");
  // A failed ATTACH must not keep the name, since the next statement uses it again.
  EXPECT_TRUE(database.Run("ATTACH '" + other + "' AS other KEY 'wrong'").starts_with("error"));
  ASSERT_EQ(database.Run("ATTACH '" + other + "' AS other KEY 'one'"), "");
  // The name differs only in case, and that is enough for it not to be found.
  EXPECT_EQ(sqlite3_key_v2(database.Handle(), "OTHER", "two", 3), SQLITE_ERROR);
  EXPECT_EQ(sqlite3_rekey_v2(database.Handle(), "none", "two", 3), SQLITE_ERROR);
  EXPECT_EQ(sqlite3_rekey_v2(database.Handle(), "temp", "two", 3), SQLITE_ERROR);
  EXPECT_EQ(sqlite3_rekey_v2(database.Handle(), "other", "two", 3), SQLITE_OK);
  EXPECT_TRUE(Database(other, "AES256", "two").HasRows(20));

  void* key = nullptr;
  int length = -1;
  // The key comes back as text that ends with a zero, with a length of 0. Starting `length` at -1
  // shows that the call has set it. The rekey of the attached database has left this key alone.
  sqlite3CodecGetKey(database.Handle(), 0, &key, &length);
  EXPECT_STREQ(static_cast<char*>(key), "secret");
  EXPECT_EQ(length, 0);
}

TEST_F(Keys, AKeyEndsAtItsLengthOrItsFirstZero) {
  Create(file_, "Blowfish", "secret", 1);
  EXPECT_TRUE(Database(file_, "Blowfish", std::string_view("secrets", 6)).Opens());
  // The first hex key spells "secret"; the second spells it too, followed by a zero byte and an
  // 'A', which are dropped.
  for (const char* pragma :
       {"hexkey='736563726574'", "hexkey='7365637265740041'", "textkey='secret'", "key='secret'"}) {
    EXPECT_EQ(Database(file_, "Blowfish").Run(std::string("PRAGMA ") + pragma + "; SELECT id FROM t"), "ok|1")
        << pragma;
  }
  // Cut at its first zero, this key would be empty, which for a rekey means decryption. It is
  // refused instead.
  EXPECT_EQ(Database(file_, "Blowfish", "secret").Run("PRAGMA hexrekey='0041'"),
            "error: an encryption key cannot begin with a zero byte");
}

TEST_F(Keys, WithoutAnAlgorithmAKeyChangesNothing) {
  // The key is offered twice, as a URI parameter and by a call, and has no effect either way.
  Database database(file_ + "?key=secret", "Default", "secret");
  database.Fill(1);
  EXPECT_EQ(database.Run("PRAGMA encryption"), "");
  EXPECT_EQ(sqlite3_rekey(database.Handle(), "secret", 6), SQLITE_ERROR);
  EXPECT_EQ(database.Run("PRAGMA rekey='secret'"), "error: cannot rekey a database that has no encryption algorithm");
  EXPECT_TRUE(ShowsPlainText(file_));
}

TEST_F(Keys, ASecondPragmaKeepsTheAlgorithmAndEmptiesTheKeyWithoutMixingPages) {
  Create(file_, "Blowfish", "secret", 20);
  Database database(file_, "Blowfish", "secret");
  ASSERT_TRUE(database.HasRows(20));
  for (const char* pragma : {"PRAGMA encryption=RC4", "PRAGMA key='another'"}) {
    EXPECT_FALSE(database.Run(pragma).starts_with("error"));
    // The pages no longer decrypt, so the statement must fail before it writes a page under
    // another key among the old ones.
    EXPECT_EQ(database.Run("DELETE FROM t WHERE id = 1"), "error: database disk image is malformed");
  }
  EXPECT_EQ(database.Key("secret"), "");
  EXPECT_TRUE(database.HasRows(20));
}

TEST_F(Keys, CannotChangeWithinATransaction) {
  const std::string refusal = "error: cannot set the encryption key of a database that is in use";
  for (const std::string_view algorithm : {"AES192", ""}) {
    Create(file_, algorithm, "secret", 20);
    Database database(file_, algorithm, "secret");
    ASSERT_EQ(database.Run("BEGIN; DELETE FROM t WHERE id > 10"), "");
    EXPECT_EQ(database.Run("PRAGMA encryption=AES192"), refusal);
    EXPECT_EQ(database.Key("another"), algorithm.empty() ? "" : refusal);
    EXPECT_EQ(database.Run("COMMIT"), "");
    EXPECT_TRUE(Database(file_, algorithm, "secret").HasRows(10));
  }
}

TEST_F(Keys, ADatabaseThatLivesInItsCacheKeepsItsRows) {
  // SQLite takes an empty name for a temporary database, which can spill to a file once it
  // outgrows its cache; ":memory:" has no file at all.
  for (const std::string name : {":memory:", ""}) {
    Database keyed(name, "AES128", "secret");
    keyed.Run("PRAGMA cache_size=5");
    keyed.Fill(400);
    EXPECT_EQ(keyed.Rekey("another"), "");
    EXPECT_TRUE(keyed.HasRows(400));

    Database plain(name);
    plain.Fill(20);
    EXPECT_EQ(plain.Run("PRAGMA encryption=AES128"),
              "error: cannot set the encryption key of a temporary database that holds data");
    EXPECT_TRUE(plain.HasRows(20));
  }
}

}  // namespace
}  // namespace quillon
