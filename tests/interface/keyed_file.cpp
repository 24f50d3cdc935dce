/*
 * Opens one database file under a given key and checks what the file holds. The key is passed with
 * every call and not stored; With() turns it into connection parameters, Open() connects with
 * them, and the other methods that need a connection go through Open().
 */
#include "interface/keyed_file.h"

#include <algorithm>

#include "support/sample_table.h"

namespace quillon::host {
namespace {

constexpr const char* kSuffixes[] = {"", "-journal", "-wal"};

}  // namespace

Parameters KeyedFile::With(const std::string& key, Parameters parameters) const {
  parameters.emplace_back("Database", name);
  parameters.emplace_back("ForceCreateDatabase", "True");
  parameters.emplace_back("EncryptionAlgorithm", algorithm);
  parameters.emplace_back("EncryptionKey", key);
  return parameters;
}

Connection KeyedFile::Open(const std::string& key, Parameters parameters) const {
  Connection connection(driver);
  connection.Connect(With(key, std::move(parameters)));
  return connection;
}

bool KeyedFile::Opens(const std::string& key) const {
  try {
    Open(key);
    return true;
  } catch (const Failure&) {
    // A failure of any kind to connect counts as not opening, not just a wrong key.
    return false;
  }
}

Connection KeyedFile::Rekey(const std::string& key, const std::string& new_key, Parameters parameters) const {
  parameters.emplace_back("NewEncryptionKey", new_key);
  return Open(key, std::move(parameters));
}

void KeyedFile::Remove() const {
  // A file that does not exist is no error for remove().
  for (const char* suffix : kSuffixes) std::filesystem::remove(Path() += suffix);
}

void KeyedFile::Create(const std::string& key, int rows, const std::string& pragmas) const {
  Remove();
  Exec(Open(key), pragmas + "; " + CreateSampleSql(rows));
}

bool KeyedFile::HasRows(const std::string& key, int rows) const {
  const Connection connection = Open(key);
  return Query(connection, "PRAGMA integrity_check") == "ok" && Query(connection, HasSampleSql(rows)) == "1";
}

bool KeyedFile::ShowsPlainText() const {
  return std::ranges::any_of(kSuffixes, [this](const char* suffix) {
    const std::filesystem::path path = Path() += suffix;
    return std::filesystem::exists(path) && ShowsSampleText(path);
  });
}

}  // namespace quillon::host
