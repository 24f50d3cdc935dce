/*
 * Interrupts a rekey at each of its file changes in turn and checks that exactly one of the two
 * keys opens what remains. The first test makes changes fail and compares the surviving key with
 * the outcome that Rekey() reports. The second records the files before every change and recovers
 * each record as a copy. Both start from OpenAfresh() and judge with HasNewKey().
 */
#include "crypto/interrupted_rekey.h"

#include <map>
#include <vector>

#include "crypto/faulty_vfs.h"

namespace quillon {
namespace {

// A database and its journal or log, by the suffixes of their names.
using Files = std::map<std::string, TBytes>;

Files ReadFiles(const std::string& file) {
  Files files;
  for (const char* suffix : {"", "-journal", "-wal"}) {
    if (std::filesystem::exists(PathOf(file + suffix))) files[suffix] = ReadFileBytes(PathOf(file + suffix));
  }
  return files;
}

void WriteFiles(const std::string& file, const Files& files) {
  for (const auto& [suffix, bytes] : files) WriteFileBytes(PathOf(file + suffix), bytes);
}

// In turn, a fault is over at once, so that the rollback works, or it lasts, so that the journal stays behind.
TEST_P(InterruptedRekey, ByAnIoErrorLeavesTheKeyThatItReports) {
  int failures = 0;
  for (int fault = 0; !HasFailure(); ++fault) {
    SCOPED_TRACE(fault);
    auto database = OpenAfresh();
    const bool lasts = fault % 3 == 0;
    std::string outcome;
    {
      const FaultyVfs vfs([&](int change) { return lasts ? change >= fault : change == fault; });
      outcome = database->Rekey(GetParam().new_key);
      // Changes count from 0, so a rekey with 40 changes meets faults 0 to 39; fault 40 is never
      // reached and ends the loop.
      if (vfs.Changes() <= fault) break;
    }
    failures += !outcome.empty();
    // Being in doubt is allowed only under a lasting fault. It does not count as reporting the new
    // key, so the checks below then expect the old one.
    const bool is_in_doubt = outcome == "error: disk I/O error; the database may have the new key nevertheless";
    EXPECT_TRUE(lasts || !is_in_doubt);
    const bool reports_new_key = outcome != "error: disk I/O error" && !is_in_doubt;
    if (reports_new_key && !outcome.empty()) {
      EXPECT_EQ(outcome, "error: disk I/O error; the database has the new key nevertheless");
    }
    // Copying the log while the connection is still open gives the files that a crash would leave
    // at this point.
    if (!lasts && std::filesystem::exists(PathOf(file_ + "-wal"))) {
      const std::string after_crash = File("copy" + std::to_string(fault));
      WriteFiles(after_crash, ReadFiles(file_));
      EXPECT_EQ(HasNewKey(after_crash, fault), reports_new_key);
    }
    if (reports_new_key || fault % 2 == 0) {
      EXPECT_EQ(database->Run("UPDATE t SET id = -id; UPDATE t SET id = -id"), "");
    }
    database.reset();
    // Halving gives faults 0 to 7 the turns 0, 0, 1, 1, 2, 2, 3, 3, so each first key meets an
    // even fault, after which the connection wrote again, and an odd one.
    EXPECT_EQ(HasNewKey(file_, fault / 2), reports_new_key);
  }
  EXPECT_GT(failures, kRows);
}

// A process that is killed leaves the files as they are at that moment.
TEST_P(InterruptedRekey, AtAnyMomentLeavesFilesThatRecoverToOneKey) {
  std::vector<Files> moments;
  const auto record = [&](int) {
    moments.push_back(ReadFiles(file_));
    return false;
  };
  {
    const auto database = OpenAfresh();
    const FaultyVfs vfs(record);
    ASSERT_EQ(database->Rekey(GetParam().new_key), "");
    // The hook runs before a change, so the state after the last one has to be recorded
    // separately.
    record(0);
  }
  std::string keys;
  for (int i = 0; i < std::ssize(moments) && !HasFailure(); ++i) {
    SCOPED_TRACE(i);
    const std::string copy = File("copy" + std::to_string(i));
    WriteFiles(copy, moments[i]);
    keys += HasNewKey(copy, i) ? 'n' : 'o';
  }
  EXPECT_GT(keys.find('n'), size_t{kRows}) << keys;
  // All old states must come before all new ones: in "ooonn" the first 'n' is at 3 and the last
  // 'o' at 2. If there is no 'n' at all, npos passes the check above but fails this one.
  EXPECT_EQ(keys.find('n'), keys.rfind('o') + 1) << keys;
}

INSTANTIATE_TEST_SUITE_P(, InterruptedRekey, testing::ValuesIn(kRekeyScenarios), testing::PrintToStringParamName());

}  // namespace
}  // namespace quillon
