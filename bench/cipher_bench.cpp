// What encryption costs: one page under each algorithm, and the scan of a table far larger than the page cache.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "crypto/cipher_rijndael.h"
#include "crypto/page_codec.h"
#include "platform/system.h"

namespace quillon {
namespace {

constexpr size_t kPageSize = 4096;
constexpr int kTableBytes = 64 << 20;  // the engine's cache holds 2 MB

void Page(benchmark::State& state, int operation) {
  constexpr const char* kNames[] = {"TripleDES", "Blowfish", "AES128", "AES192", "AES256", "Cast128", "RC4"};
  TPageCodec codec("secret", static_cast<TQxEncryptionAlgorithm>(state.range()), "secret");
  codec.SetPageSize(kPageSize);
  TBytes page(kPageSize);
  for (auto _ : state) benchmark::DoNotOptimize(CodecTransformPage(&codec, page.data(), 2, operation));
  state.SetLabel(kNames[state.range()]);
  state.SetBytesProcessed(state.iterations() * kPageSize);
}
BENCHMARK_CAPTURE(Page, Read, TPageCodec::kDecrypt)->DenseRange(eaTripleDES, eaRC4);
BENCHMARK_CAPTURE(Page, Write, TPageCodec::kEncryptForDatabase)->DenseRange(eaTripleDES, eaRC4);

void PageReadWithAes256Tables(benchmark::State& state) {
  TCipher_Rijndael cipher(TCipher_Rijndael::Method::kTables);
  cipher.RandomizeKey();
  TBytes page(kPageSize);
  for (auto _ : state) cipher.DecryptInPlace(page);
  state.SetBytesProcessed(state.iterations() * kPageSize);
}
BENCHMARK(PageReadWithAes256Tables);

// A database of one large table, in a temporary file.
class Table {
 public:
  Table(const std::string& key, int64_t row_bytes)
      : file_(std::filesystem::temp_directory_path() / ("quillon-bench-" + std::to_string(ProcessId()) + key)),
        rows_(kTableBytes / row_bytes) {
    sqlite3_open(file_.string().c_str(), &db_);
    std::string sql = key.empty() ? "" : "PRAGMA encryption=AES256; PRAGMA key='" + key + "';";
    sql += "CREATE TABLE t(id INTEGER PRIMARY KEY, amount, name);";
    sql += "WITH n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT " + std::to_string(rows_) + ") ";
    sql += "INSERT INTO t SELECT i, i * 0.25, printf('%.*c', " + std::to_string(row_bytes) + ", 'x') FROM n";
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() {
    sqlite3_close(db_);
    std::filesystem::remove(file_);
  }

  // Reads every column of every row, and returns the seconds that took.
  double Scan(benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT * FROM t", -1, &statement, nullptr);
    int64_t rows = 0;
    for (; sqlite3_step(statement) == SQLITE_ROW; ++rows) {
      benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
      benchmark::DoNotOptimize(sqlite3_column_double(statement, 1));
      benchmark::DoNotOptimize(sqlite3_column_text(statement, 2));
    }
    sqlite3_finalize(statement);
    if (rows != rows_) state.SkipWithError("rows are missing");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  const std::filesystem::path file_;
  const int64_t rows_;
  sqlite3* db_ = nullptr;
};

// The two scans take turns, so that a busy machine slows both alike. The wider the rows, the more the pages weigh.
void ScanAes256AgainstPlain(benchmark::State& state) {
  Table plain("", state.range()), encrypted("secret", state.range());
  double plain_seconds = 0, encrypted_seconds = 0;
  for (auto _ : state) {
    plain_seconds += plain.Scan(state);
    encrypted_seconds += encrypted.Scan(state);
  }
  state.counters["plain_ms"] = {1000 * plain_seconds, benchmark::Counter::kAvgIterations};
  state.counters["ratio"] = encrypted_seconds / plain_seconds;
}
BENCHMARK(ScanAes256AgainstPlain)
    ->ArgName("row_bytes")
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
