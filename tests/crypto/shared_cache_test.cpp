/*
 * Opens several connections on one SQLite shared cache, where they have to agree on a single
 * algorithm and key. The first key set holds: a joiner with other settings gets an error, and the
 * connections already there must keep working. The last tests add threads, to show that joining,
 * reading and rekeying do not block or disturb each other.
 */
#include <thread>
#include <vector>

#include "crypto/database.h"

namespace quillon {
namespace {

constexpr char kOtherKey[] = "error: the database is open in a shared cache with a different encryption key";

class SharedCache : public DatabaseTest {
 protected:
  // Connections opened through `file_` do not share the cache, so they show what has reached the
  // disk and under which key.
  const std::string shared_ = file_ + "?cache=shared";
};

TEST_F(SharedCache, AJoinerNeverChangesTheKeyUnderTheFirstConnection) {
  Create(file_, "AES256", "secret", 20);
  Database first(shared_, "AES256", "secret");
  ASSERT_TRUE(first.HasRows(20));
  {
    Database joiner(shared_);
    EXPECT_EQ(joiner.Key(""), kOtherKey);
    EXPECT_EQ(joiner.Run("PRAGMA encryption=RC4"),
              "error: the database is open in a shared cache with a different encryption algorithm");
    // Naming the algorithm already in use is no change and passes; only a different one is
    // refused.
    EXPECT_EQ(joiner.Run("PRAGMA encryption=AES256"), "");
    EXPECT_EQ(joiner.Key("another"), kOtherKey);
    EXPECT_EQ(joiner.Rekey("another"),
              "error: cannot rekey a database that other connections use through a shared cache");
  }
  ASSERT_EQ(first.Run("BEGIN; DELETE FROM t WHERE id > 10"), "");
  {
    // Joins while the first connection has uncommitted changes in the cache, which must survive
    // until the commit.
    Database joiner(shared_, "AES256", "secret");
    EXPECT_EQ(first.Run("COMMIT"), "");
    EXPECT_TRUE(joiner.HasRows(10));
  }
  EXPECT_TRUE(Database(file_, "AES256", "secret").HasRows(10));
  // The joiners are closed by now, so the reason for refusing a rekey is gone.
  EXPECT_EQ(first.Rekey("alone again"), "");
}

TEST_F(SharedCache, AJoinerCannotKeyAPlainDatabase) {
  // An algorithm without a key leaves the database plain, so both rounds must behave alike.
  for (const std::string_view algorithm : {"", "AES256"}) {
    Create(file_, "", "", 20);
    Database first(shared_, algorithm);
    ASSERT_TRUE(first.Opens());
    Database joiner(shared_);
    EXPECT_EQ(joiner.Key(""), "");
    EXPECT_EQ(joiner.Run("PRAGMA encryption=AES256; PRAGMA key='secret'"), kOtherKey);
    EXPECT_EQ(first.Run("DELETE FROM t WHERE id > 10"), "");
    EXPECT_TRUE(Database(file_).HasRows(10));
  }
}

TEST_F(SharedCache, OfConnectionsThatOpenTogetherTheFirstKeyHolds) {
  Database a(shared_), b(shared_);
  EXPECT_EQ(a.Run("PRAGMA encryption=RC4"), "");
  EXPECT_EQ(a.Key("secret"), "");
  EXPECT_EQ(b.Run("PRAGMA encryption=RC4"), "");
  // Neither connection had a key when both opened, so the order of the Key calls decides.
  EXPECT_EQ(b.Key("another"), kOtherKey);
  a.Fill(5);
  EXPECT_TRUE(Database(file_, "RC4", "secret").HasRows(5));
}

TEST_F(SharedCache, AConnectionMayJoinBetweenThePragmaAndTheKeyOfTheOnlyOther) {
  Create(file_, "RC4", "secret", 5);
  Database first(shared_, "RC4", "secret");
  ASSERT_TRUE(first.Opens());
  EXPECT_EQ(first.Run("PRAGMA encryption=RC4"), "");
  // At this point the first connection has named its algorithm again but not yet its key.
  Database joiner(shared_, "RC4", "secret");
  EXPECT_EQ(first.Key("secret"), "");
  EXPECT_TRUE(joiner.HasRows(5));
}

TEST_F(SharedCache, AnAttachJoinsWithTheSameKeyOnly) {
  Create(file_, "AES256", "secret", 20);
  Database first(shared_, "AES256", "secret");
  const auto attach = [&](std::string_view algorithm, const std::string& key) {
    // The in-memory database has a key of its own, "main", so the attached file must be opened
    // with the one after KEY. It closes with the statement, so each attempt joins the cache anew.
    return Database(":memory:", algorithm, "main")
        .Run("ATTACH 'file:" + shared_ + "' AS other KEY '" + key + "'; SELECT count(*) FROM other.t");
  };
  EXPECT_TRUE(attach("AES256", "another").starts_with("error"));
  EXPECT_TRUE(attach("AES128", "secret").starts_with("error"));
  EXPECT_EQ(attach("AES256", "secret"), "20");
  EXPECT_TRUE(first.HasRows(20));
}

using CodecThreads = SharedCache;

TEST_F(CodecThreads, ConnectionsJoinACacheWhileAnotherDatabaseIsRekeyed) {
  Create(file_, "AES256", "secret", 100);
  // Each jthread joins when the vector is destroyed, so the readers end before the test does.
  std::vector<std::jthread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&] {
      for (int round = 0; round < 30; ++round) {
        Database database(shared_, "AES256", "secret");
        EXPECT_EQ(database.Run("SELECT count(text) FROM t"), "100");
      }
    });
  }
  Database other(File("other.db"), "Blowfish", "0");
  other.Fill(100);
  for (int round = 1; round <= 20; ++round) EXPECT_EQ(other.Rekey(std::to_string(round)), "");
  EXPECT_TRUE(other.HasRows(100));
}

// The reader can finish only if it may decrypt pages while the rekey waits for it.
TEST_F(CodecThreads, ARekeyWaitsForAReaderWithoutHoldingTheCodecLock) {
  Create(file_, "AES256", "old", 100);
  Database reader(file_, "AES256", "old"), writer(file_, "AES256", "old");
  ASSERT_EQ(reader.Run("BEGIN; SELECT id FROM t WHERE id = 1"), "1");
  sqlite3_busy_handler(
      writer.Handle(),
      [](void* database, int tries) {
        // The handler runs on the writer's thread, in the middle of its rekey. If that held the
        // codec lock, the reader's thread would wait for it and the join would never return. It
        // has to be another thread, since a lock that its owner may take twice would hide the
        // problem.
        std::thread([&] { static_cast<Database*>(database)->Run("SELECT text FROM t; COMMIT"); }).join();
        // One retry is enough, as the reader has committed by then; a second call gives up.
        return tries == 0 ? 1 : 0;
      },
      &reader);
  EXPECT_EQ(writer.Rekey("new"), "");
  EXPECT_TRUE(Database(file_, "AES256", "new").HasRows(100));
}

}  // namespace
}  // namespace quillon
