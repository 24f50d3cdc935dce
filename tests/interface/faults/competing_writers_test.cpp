/*
 * Lets eight threads write to one encrypted file at once and checks that no increment of a counter
 * is lost. They start together at a latch, and in each round every thread opens its own connection
 * and adds 3 in three different ways. The counter must end at 3 * 10 * 8 = 240, with a rollback
 * journal, with a log and with a shared cache.
 */
#include <latch>
#include <thread>

#include "interface/faults/fault_test.h"

namespace quillon::host {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 10;

// Adds 3 to the counter: in a statement by itself, in a transaction of the interface, and by way of the host.
void CountThree(const Connection& connection) {
  const std::string increment = "UPDATE counter SET n = n + 1";
  Exec(connection, increment);

  DbxHandle transaction = nullptr;
  connection.Check(connection.dbx.DBXConnection_BeginTransaction(connection, &transaction, 0));
  Exec(connection, increment + "; UPDATE t SET id = -id; UPDATE t SET id = -id");
  connection.Check(connection.dbx.DBXConnection_Commit(connection, transaction));

  // BEGIN IMMEDIATE takes the write lock before the read, so no other thread can change n before
  // the sum made here is written back.
  const std::string count = Query(connection, "BEGIN IMMEDIATE; SELECT n FROM counter");
  Exec(connection, "UPDATE counter SET n = " + count + " + 1; COMMIT");
}

using CompetingWriterThreads = FaultTest;

TEST_F(CompetingWriterThreads, LoseNoUpdateOfAnEncryptedFile) {
  const struct {
    const char *journal_mode, *shared_cache;
  } cases[] = {{"delete", "False"}, {"wal", "False"}, {"delete", "True"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    CreateLargerThanCache("secret", c.journal_mode);
    Exec(file.Open("secret"), "CREATE TABLE counter(n INTEGER); INSERT INTO counter VALUES (0)");

    std::latch start(kThreads);
    const auto work = [&] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        const Connection connection =
            file.Open("secret", {{"BusyTimeout", "60"}, {"EnableSharedCache", c.shared_cache}});
        if (round % 2 != 0) Exec(connection, "PRAGMA busy_timeout=0");  // leaves all the waiting to the driver
        CountThree(connection);
        // Negative ids exist only inside a transaction of CountThree(), so a lower minimum would
        // betray a read of uncommitted rows.
        EXPECT_EQ(Query(connection, "SELECT min(id) FROM t"), "1");
      }
    };
    std::vector<std::jthread> threads;
    // Refusal() turns an exception into text; one that left the thread would end the whole
    // process.
    for (int i = 0; i < kThreads; ++i) threads.emplace_back([&] { EXPECT_EQ(Refusal(work), "(no failure)"); });
    // Destroying a jthread joins it, so the total is read after the last writer.
    threads.clear();

    EXPECT_EQ(Query(file.Open("secret"), "SELECT n FROM counter"), std::to_string(3 * kRounds * kThreads));
    EXPECT_TRUE(file.HasRows("secret", kRows));
  }
}

}  // namespace
}  // namespace quillon::host
