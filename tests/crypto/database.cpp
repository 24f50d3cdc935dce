#include "crypto/database.h"

#include "crypto/faulty_vfs.h"
#include "platform/code_page.h"

namespace quillon {
namespace {

const char* FaultyVfsName() {
  static const char* const name = [] {
    sqlite3_vfs* const vfs = FaultyVfs::Over(sqlite3_vfs_find(nullptr));
    sqlite3_vfs_register(vfs, /*makeDflt=*/0);
    return vfs->zName;
  }();
  return name;
}

int AppendRow(void* rows, int count, char** values, char**) {
  std::string& text = *static_cast<std::string*>(rows);
  for (int i = 0; i < count; ++i) text.append(text.empty() ? "" : "|").append(values[i] ? values[i] : "NULL");
  return 0;
}

}  // namespace

Database::Database(const std::string& uri, std::string_view algorithm, std::string_view key) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
  EXPECT_EQ(sqlite3_open_v2(("file:" + uri).c_str(), &db_, flags, FaultyVfsName()), SQLITE_OK) << uri;
  if (algorithm.empty()) return;
  EXPECT_EQ(Run("PRAGMA encryption=" + std::string(algorithm)), "");
  EXPECT_EQ(Key(key), "");
}

Database::~Database() { EXPECT_EQ(sqlite3_close(db_), SQLITE_OK); }

std::string Database::Outcome(int code) const {
  return code == SQLITE_OK ? "" : std::string("error: ") + sqlite3_errmsg(db_);
}

std::string Database::Run(const std::string& sql) {
  std::string rows;
  const int code = sqlite3_exec(db_, sql.c_str(), AppendRow, &rows, nullptr);
  return code == SQLITE_OK ? rows : Outcome(code);
}

std::string Database::Key(std::string_view key) {
  return Outcome(sqlite3_key(db_, key.data(), static_cast<int>(key.size())));
}

std::string Database::Rekey(std::string_view key) {
  return Outcome(sqlite3_rekey(db_, key.data(), static_cast<int>(key.size())));
}

void Database::Fill(int rows) { EXPECT_EQ(Run(CreateSampleSql(rows)), ""); }

bool Database::HasRows(int rows) { return Run("PRAGMA integrity_check; " + HasSampleSql(rows)) == "ok|1"; }

std::string DatabaseTest::File(std::string_view name) const {
  return EncodeText(kUtf8CodePage, folder_.File(DecodeText(kUtf8CodePage, name)));
}

void DatabaseTest::Create(const std::string& file, std::string_view algorithm, std::string_view key, int rows,
                          const std::string& pragmas) {
  std::filesystem::remove(PathOf(file));
  Database database(file, algorithm, key);
  EXPECT_FALSE(database.Run(pragmas).starts_with("error"));
  database.Fill(rows);
}

std::filesystem::path PathOf(const std::string& utf8) { return DecodeText(kUtf8CodePage, utf8); }

bool ShowsPlainText(const std::string& file) { return ShowsSampleText(PathOf(file)); }

}  // namespace quillon
