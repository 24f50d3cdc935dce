#pragma once

#include <ostream>
#include <string>

#include "crypto/database.h"

namespace quillon {

struct RekeyScenario {
  std::string name;
  std::string old_key;
  std::string new_key;
  std::string pragmas;
};

inline void PrintTo(const RekeyScenario& scenario, std::ostream* out) { *out << scenario.name; }

inline const RekeyScenario kRekeyScenarios[] = {
    {"Journal", "old", "new", ""},
    {"Encrypting", "", "new", ""},
    {"Decrypting", "old", "", ""},
    {"Wal", "old", "new", "PRAGMA journal_mode=WAL"},
    {"EncryptingWal", "", "new", "PRAGMA journal_mode=WAL"},
    {"NoJournal", "old", "new", "PRAGMA journal_mode=OFF"},
    // The last sync of this commit comes after the journal is gone.
    {"MemoryJournalExtraSync", "old", "new", "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=EXTRA"},
};

// A rekey of a database that is several times as large as its page cache.
class InterruptedRekey : public DatabaseTest, public testing::WithParamInterface<RekeyScenario> {
 protected:
  static constexpr char kAlgorithm[] = "AES128";
  static constexpr int kRows = 24;

  InterruptedRekey() {
    Create(file_, kAlgorithm, GetParam().old_key, kRows, "PRAGMA page_size=512");
    original_ = ReadFileBytes(PathOf(file_));
  }

  // Puts the file back as it was created and opens it. A write-ahead log then has frames under the old key.
  std::unique_ptr<Database> OpenAfresh() {
    WriteFileBytes(PathOf(file_), original_);
    auto database = std::make_unique<Database>(file_, kAlgorithm, GetParam().old_key);
    database->Run("PRAGMA cache_size=4; " + GetParam().pragmas + "; UPDATE t SET id = -1 WHERE id = 1");
    EXPECT_EQ(database->Run("UPDATE t SET id = 1 WHERE id = -1; SELECT changes()"), "1");
    return database;
  }

  // Checks that exactly one of the two keys opens `file` with every row, and returns whether that is the new one.
  // Whoever comes first recovers the file, so `turn` decides which key that is, or whether it is a wrong one.
  bool HasNewKey(const std::string& file, int turn) {
    const std::string first_keys[] = {GetParam().old_key, GetParam().new_key, "wrong", ""};
    Database(file, kAlgorithm, first_keys[turn % 4]).Opens();
    Database with_old(file, kAlgorithm, GetParam().old_key), with_new(file, kAlgorithm, GetParam().new_key);
    const bool has_new_key = with_new.Opens();
    EXPECT_NE(with_old.Opens(), has_new_key);
    EXPECT_TRUE((has_new_key ? with_new : with_old).HasRows(kRows));
    return has_new_key;
  }

 private:
  TBytes original_;
};

}  // namespace quillon
