#include "growth.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace quillon::bench {
namespace {

constexpr int kScannedRows = 5'000'000;
constexpr int kCommands = 100'000;
constexpr int kWarmUpCommands = 1000;
constexpr int kStepsPerSample = 10'000;

// The most by which the resident size of the process has been seen to exceed what it was at first.
class Growth {
 public:
  // Memory that is free but still resident would hide as much growth.
  Growth() {
    malloc_trim(0);
    first_ = highest_ = ResidentBytes();
  }

  void Step() {
    if (++steps_ % kStepsPerSample == 0) highest_ = std::max(highest_, ResidentBytes());
  }

  int Steps() const { return steps_; }
  double Megabytes() const { return static_cast<double>(highest_ - first_) / 1e6; }

 private:
  static int64_t ResidentBytes() {
    int64_t total = 0;
    int64_t resident = 0;
    std::ifstream("/proc/self/statm") >> total >> resident;
    return resident * sysconf(_SC_PAGESIZE);
  }

  int64_t first_;
  int64_t highest_;
  int steps_ = 0;
};

void ReadRow(const host::Reader& reader) {
  if (!reader.Text(0) || !reader.Text(1) || !reader.Text(2)) throw host::Failure("A value is missing");
}

void Scan(const host::Connection& connection) {
  Growth growth;
  const host::Command command(connection);
  for (const host::Reader reader = command.Execute("SELECT * FROM t"); reader.Next(); growth.Step()) ReadRow(reader);
  std::printf("  scan of %d rows with text and blobs, FetchAll off: %.2f MB (limit 16)\n", growth.Steps(),
              growth.Megabytes());
}

void UseOneCommand(const host::Connection& connection) {
  const host::Command command(connection);
  command.Prepare("SELECT * FROM t WHERE id <= ?");
  command.Declare(0, xtInt32);
  command.Check(command.dbx.DBXWritableRow_SetInt32(command, 0, 3));
  for (const host::Reader reader = command.Execute(); reader.Next();) ReadRow(reader);
}

void UseCommands(const host::Connection& connection) {
  for (int i = 0; i < kWarmUpCommands; ++i) UseOneCommand(connection);
  Growth growth;
  for (; growth.Steps() < kCommands; growth.Step()) UseOneCommand(connection);
  std::printf("  %d rounds of create, prepare, execute, read and close: %.2f MB\n", growth.Steps(), growth.Megabytes());
}

host::Connection Connect(const host::Driver& driver, const std::string& file, const char* fetch_all) {
  host::Connection connection(driver);
  connection.Connect({{"Database", file}, {"ForceCreateDatabase", "True"}, {"FetchAll", fetch_all}});
  return connection;
}

}  // namespace

void ReportMemory(const host::Driver& driver, const std::string& file) {
  host::Command(Connect(driver, file, "True"))
      .Execute(
          "PRAGMA synchronous = OFF; CREATE TABLE t (id INTEGER PRIMARY KEY, note TEXT, data BLOB);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT " +
          std::to_string(kScannedRows) + ") INSERT INTO t SELECT i, 'the note of row ' || i, randomblob(16) FROM n");
  std::printf("\nGrowth of the process\n");
  Scan(Connect(driver, file, "False"));
  UseCommands(Connect(driver, file, "True"));
}

}  // namespace quillon::bench
