#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/sample_table.h"
#include "support/temp_folder.h"

namespace quillon {

// A connection of the compiled-in engine, keyed the way the provider does it. Each operation returns "" or its rows
// (values joined by '|'), and after a failure "error: " and the engine's message.
class Database {
 public:
  // `uri` is a file name, with or without "?parameters". Without an algorithm there is no pragma and no key.
  explicit Database(const std::string& uri, std::string_view algorithm = "", std::string_view key = "");
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  sqlite3* Handle() const { return db_; }

  std::string Run(const std::string& sql);
  std::string Key(std::string_view key);
  std::string Rekey(std::string_view key);

  // Creates the sample table with `rows` rows.
  void Fill(int rows);
  // Whether the database passes the integrity check and has exactly the rows of Fill().
  bool HasRows(int rows);
  bool Opens() { return !Run("SELECT * FROM sqlite_master").starts_with("error"); }

 private:
  std::string Outcome(int code) const;

  sqlite3* db_ = nullptr;
};

// A test with a folder for its databases.
class DatabaseTest : public testing::Test {
 protected:
  std::string File(std::string_view name) const;
  // Creates the file afresh, with the rows of Database::Fill().
  void Create(const std::string& file, std::string_view algorithm, std::string_view key, int rows,
              const std::string& pragmas = "");

  TempFolder folder_;
  const std::string file_ = File("main.db");
};

std::filesystem::path PathOf(const std::string& utf8);
bool ShowsPlainText(const std::string& file);

}  // namespace quillon
