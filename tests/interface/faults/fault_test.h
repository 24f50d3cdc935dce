#pragma once

#include "interface/faults/faulty_disk.h"
#include "interface/keyed_file.h"

namespace quillon::host {

// A test whose files go through FaultyVfs.
class FaultTest : public KeyedFileTest {
 protected:
  FaultTest() { InstallFaultyDisk(driver); }

  // Fills the file with the sample table, several times as much as the cache that it asks of every connection.
  void CreateLargerThanCache(const std::string& key, const std::string& journal_mode) const {
    file.Create(key, kRows, "PRAGMA page_size=512; PRAGMA default_cache_size=4; PRAGMA journal_mode=" + journal_mode);
    EXPECT_EQ(Query(file.Open(key), "SELECT page_count > 3 * cache_size FROM pragma_page_count, pragma_cache_size"),
              "1");
  }

  static constexpr int kRows = 24;
};

}  // namespace quillon::host
