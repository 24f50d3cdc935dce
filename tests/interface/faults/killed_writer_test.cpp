/*
 * Kills a separate writing process at random moments and checks that the database keeps every
 * round it reported and no part of a further one. The writer prints its rounds into a pipe, and
 * the last number read is compared with the tables. One file serves all kills of a case, so each
 * new writer starts from what the previous one left behind.
 */
#include <chrono>
#include <random>
#include <thread>

#include "interface/faults/child_process.h"
#include "interface/faults/fault_test.h"

namespace quillon::host {
namespace {

constexpr int kKills = 5;

// Its parameters are the key and the journal mode.
class KilledWriter : public FaultTest, public testing::WithParamInterface<std::tuple<std::string, std::string>> {
 protected:
  // Kills a writer at a random moment, and returns the last round that it reported.
  int KillWriter() {
    ChildProcess victim({QUILLON_VICTIM_FILE, "write", file.name, key});
    // The first number only marks that the writer is running. The time to the second one measures
    // a round without the start-up: at 5 ms a round, the kill comes up to 20 ms later.
    victim.ReadNumber();
    const auto start = std::chrono::steady_clock::now();
    int reported = victim.ReadNumber().value();
    const auto one_round = std::chrono::steady_clock::now() - start;
    std::this_thread::sleep_for(one_round * std::uniform_real_distribution(0.0, 4.0)(random));
    // False would mean that the writer had ended by itself. Numbers printed before the kill remain
    // in the pipe, so it is read to its end.
    EXPECT_TRUE(victim.Kill());
    while (const std::optional<int> round = victim.ReadNumber()) reported = *round;
    return reported;
  }

  const std::string key = std::get<0>(GetParam());
  std::random_device random;
};

TEST_P(KilledWriter, LeavesEveryReportedCommitAndNoPartOfAnother) {
  CreateLargerThanCache(key, std::get<1>(GetParam()));
  Exec(file.Open(key), "ALTER TABLE t ADD round; CREATE INDEX by_round ON t(round); CREATE TABLE rounds(round)");
  for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
    const int reported = KillWriter();
    EXPECT_EQ(file.ShowsPlainText(), key.empty());
    EXPECT_TRUE(file.HasRows(key, kRows));

    // The kill may have come between a commit and its report.
    const Connection connection = file.Open(key);
    const std::string rounds = Query(connection, "SELECT count(*) FROM rounds");
    EXPECT_TRUE(rounds == std::to_string(reported) || rounds == std::to_string(reported + 1))
        << rounds << " rounds, of " << reported;
    EXPECT_EQ(Query(connection, "SELECT max(round) FROM rounds"), rounds);
    // More than one row here means that a round reached only part of the table.
    EXPECT_EQ(Query(connection, "SELECT DISTINCT round + 0 FROM t"), rounds);
  }
}

INSTANTIATE_TEST_SUITE_P(, KilledWriter,
                         testing::Combine(testing::Values("", "secret"), testing::Values("delete", "wal")));

}  // namespace
}  // namespace quillon::host
