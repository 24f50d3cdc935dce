#pragma once

#include <sqlite3.h>

#include <memory>
#include <string_view>

// The compiled-in engine, made safe for SQL that a fuzzer writes.
namespace quillon {

// From now on the engine opens no file and loads no extension, and its databases refuse virtual tables, most pragmas
// and most functions. Each call renews the steps that all statements together may take before they are interrupted.
void EnterSandbox();

// A database in memory, used without the driver: the judge of what an SQL text means.
class Oracle {
 public:
  using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

  Oracle();

  // Compiles the first statement of `sql`, and takes it off. Null when the engine refuses it, or there is none.
  Statement Prepare(std::string_view& sql) const;

  // Runs the first statement of `sql` up to its first row. Null when it has none.
  Statement FirstRow(std::string_view sql) const;

  static std::string_view Text(const Statement& statement, int column);

 private:
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database_{nullptr, sqlite3_close};
};

}  // namespace quillon
