/*
 * Kills a child process at each file change of a rekey in turn, then lets the parent check that
 * the file recovers to one key. The loop ends with the first child that finishes its rekey.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crypto/faulty_vfs.h"
#include "crypto/interrupted_rekey.h"

namespace quillon {
namespace {

class KilledRekey : public InterruptedRekey {};

TEST_P(KilledRekey, LeavesAFileThatOpensWithOneKey) {
  for (int fault = 0; !HasFailure(); ++fault) {
    SCOPED_TRACE(fault);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // The connection is opened after the fork, because SQLite connections must not be carried
      // across one.
      const auto database = OpenAfresh();
      const FaultyVfs vfs([&](int change) { return change == fault && raise(SIGKILL); });
      // _exit() ends the child without running the test framework's cleanup a second time.
      _exit(database->Rekey(GetParam().new_key).empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const bool has_new_key = HasNewKey(file_, fault);
    std::filesystem::remove(PathOf(file_ + "-journal"));  // one that was never synced is not hot, and stays
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) continue;
    // The child was not killed, so `fault` lies beyond the last change and the rekey must have
    // succeeded.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(has_new_key);
    EXPECT_GT(fault, kRows);
    break;
  }
}

// These are the scenarios "Journal" and "Wal", picked by their position in the table.
INSTANTIATE_TEST_SUITE_P(, KilledRekey, testing::Values(kRekeyScenarios[0], kRekeyScenarios[3]),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace quillon
