#include "interface/faults/child_process.h"
#include "interface/faults/fault_test.h"

namespace quillon::host {
namespace {

struct Scenario {
  std::string name;
  std::string old_key;
  std::string new_key;
  std::string journal_mode;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class StoppedRekey : public FaultTest, public testing::WithParamInterface<Scenario> {
 protected:
  StoppedRekey() { CreateLargerThanCache(old_key, GetParam().journal_mode); }

  // Checks that exactly one of the two keys opens the file with every row, and returns whether that is the new one.
  // Whoever comes first recovers the file, so the keys take turns.
  bool HasNewKey(const KeyedFile& stopped, int turn) const {
    const bool new_is_first = turn % 2 != 0;
    const bool first_opens = stopped.Opens(new_is_first ? new_key : old_key);
    const bool has_new_key = first_opens == new_is_first;
    EXPECT_TRUE(stopped.HasRows(has_new_key ? new_key : old_key, kRows));
    EXPECT_FALSE(first_opens && stopped.Opens(new_is_first ? old_key : new_key));
    return has_new_key;
  }

  const std::string& old_key = GetParam().old_key;
  const std::string& new_key = GetParam().new_key;
};

// In turn, a fault is over at once, so that the rollback works, or it lasts, so that the journal stays behind.
TEST_P(StoppedRekey, ByAnIoErrorLeavesTheKeyThatTheConnectReports) {
  const TBytes original = ReadFileBytes(file.Path());
  int failures = 0;
  for (int fault = 0; !HasFailure(); ++fault) {
    SCOPED_TRACE(fault);
    const KeyedFile copy = FileNamed(std::to_string(fault));
    WriteFileBytes(copy.Path(), original);
    const bool lasts = fault % 3 == 0;
    std::string outcome;
    {
      const FaultyVfs disk([&](int change) { return lasts ? change >= fault : change == fault; });
      outcome = Refusal([&] { copy.Rekey(old_key, new_key); });
      if (disk.Changes() <= fault) break;
    }
    failures += outcome.starts_with("disk I/O error");
    const bool has_new_key = HasNewKey(copy, fault);
    if (lasts && outcome == "disk I/O error; the database may have the new key nevertheless") continue;
    EXPECT_EQ(outcome, has_new_key ? "(no failure)" : "disk I/O error");
  }
  EXPECT_GT(failures, kRows);
}

TEST_P(StoppedRekey, ByAKillLeavesTheOldKeyUpToOnePointAndTheNewAfterIt) {
  ChildProcess victim({QUILLON_VICTIM_FILE, "rekey", file.name, old_key, new_key});
  const int last = victim.ReadNumber().value();
  ASSERT_TRUE(victim.Kill());

  std::string keys;
  for (int n = 0; n <= last && !HasFailure(); ++n) {
    SCOPED_TRACE(n);
    keys += HasNewKey({driver, file.name + std::to_string(n)}, n) ? 'n' : 'o';
  }
  EXPECT_GT(keys.find('n'), size_t{kRows}) << keys;
  EXPECT_EQ(keys.find('n'), keys.rfind('o') + 1) << keys;
}

INSTANTIATE_TEST_SUITE_P(, StoppedRekey,
                         testing::Values(Scenario{"Journal", "old", "new", "delete"},
                                         Scenario{"Decrypting", "old", "", "delete"},
                                         Scenario{"Wal", "old", "new", "wal"},
                                         Scenario{"EncryptingWal", "", "new", "wal"}),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace quillon::host
