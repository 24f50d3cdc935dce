// What a list of tables costs through the C interface, and how that grows with its length.

#include <benchmark/benchmark.h>

#include <chrono>

#include "host/host.h"

namespace quillon::host {
namespace {

constexpr int kFewTables = 200;
constexpr int kManyTables = 2000;

class Catalogue {
 public:
  Catalogue(const Driver& driver, int tables) : connection_(driver), metadata_(connection_), tables_(tables) {
    connection_.Connect({{"Database", ":memory:"}});
    const Command command(connection_);
    // 7919 is a prime, so each number comes once, and not in the order of the answer.
    for (int i = 0; i < tables; ++i) command.Execute("CREATE TABLE t" + std::to_string(i * 7919 % tables) + " (a, b)");
  }

  double SecondsToList() const {
    const auto start = std::chrono::steady_clock::now();
    int rows = 0;
    for (const Reader reader = metadata_.Execute("GetTables % Table View"); reader.Next(); ++rows) {
      char name[101];
      DbxBool is_null = 0;
      reader.Check(reader.dbx.DBXRow_GetString(reader, 3, name, &is_null));
    }
    if (rows != tables_) throw Failure("The list is incomplete");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  Connection connection_;
  MetaDataCommand metadata_;
  int tables_;
};

// The ratio is 10 when the cost is in proportion to the answer. glibc gives the memory of the long list back to the
// system each time and keeps that of the short one; a large MALLOC_TRIM_THRESHOLD_ takes those page faults out.
void ListTables(benchmark::State& state) {
  const Library library(ToUtf16(QUILLON_LIBRARY_FILE));
  const Driver driver(library, {{"GetDriverFunc", "getSQLDriverSQLiteDirect"}});
  const Catalogue few(driver, kFewTables);
  const Catalogue many(driver, kManyTables);
  double few_seconds = 0;
  double many_seconds = 0;
  for (auto _ : state) {
    few_seconds += few.SecondsToList();
    many_seconds += many.SecondsToList();
  }
  state.counters["seconds_200"] = {few_seconds, benchmark::Counter::kAvgIterations};
  state.counters["seconds_2000"] = {many_seconds, benchmark::Counter::kAvgIterations};
  state.counters["ratio"] = many_seconds / few_seconds;
}
BENCHMARK(ListTables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon::host
