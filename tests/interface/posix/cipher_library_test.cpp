#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interface/keyed_file.h"
#include "platform/shared_library.h"
#include "support/sample_table.h"

namespace quillon::host {
namespace {

constexpr char kCipherLibrary[] = "libsqlcipher.so.0";

// The statements that begin with `prefix`, of every connection that the library opens while it lives. The driver loads
// the same instance of the library, and so opens its connections in it.
class StatementLog {
 public:
  explicit StatementLog(std::string_view prefix) : prefix_(prefix) {
    current_ = this;
    if (Function<int(AnyEntry*)>("sqlite3_auto_extension")(reinterpret_cast<AnyEntry*>(&Watch)) != 0) {
      throw std::runtime_error("the library refuses to watch its connections");
    }
  }
  // Unlike a cancel, a reset also frees the library's list, which holds nothing else.
  ~StatementLog() {
    Function<void()>("sqlite3_reset_auto_extension")();
    current_ = nullptr;
  }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;

  std::vector<std::string> Take() { return std::exchange(seen_, {}); }

 private:
  using AnyEntry = void();
  using Tracer = int(unsigned mask, void* context, void* statement, void* sql);
  static constexpr unsigned kTraceStatement = 1;

  template <typename Signature>
  Signature* Function(const char* name) const {
    Signature* function = library_.Find<Signature>(name);
    if (!function) throw std::runtime_error(std::string("the library lacks ") + name);
    return function;
  }

  static int Watch(void* database, char** /*message*/, const void* /*routines*/) {
    using SetTracer = int(void*, unsigned, Tracer*, void*);
    return current_->Function<SetTracer>("sqlite3_trace_v2")(database, kTraceStatement, &Note, current_);
  }

  static int Note(unsigned /*mask*/, void* context, void* /*statement*/, void* sql) {
    auto& log = *static_cast<StatementLog*>(context);
    const std::string_view text = static_cast<const char*>(sql);
    if (text.starts_with(log.prefix_)) log.seen_.emplace_back(text);
    return 0;
  }

  static inline StatementLog* current_ = nullptr;
  const SharedLibrary library_{ToUtf16(kCipherLibrary)};
  const std::string prefix_;
  std::vector<std::string> seen_;
};

// SQLCipher, a client library with key functions of its own. Each use of a key takes it a while.
class CipherLibrary : public testing::Test {
 protected:
  Connection Open(const std::string& key) const { return file.Open(key, vendor); }
  bool HasRows(const std::string& key) const { return Query(Open(key), HasSampleSql(kRows)) == "1"; }

  static constexpr int kRows = 20;

  const TempFolder folder;
  const Driver driver{SharedDriverLibrary(), DriverParameters(Engine::kClient)};
  const KeyedFile file{driver, ToUtf8(folder.File(u"test.db"))};
  const Parameters vendor = {{"VendorLib", kCipherLibrary}};
};

TEST_F(CipherLibrary, KeysAndRekeysWithAsManyBytesAsTheKeyHasCharacters) {
  Exec(Open("old"), CreateSampleSql(kRows));
  Exec(file.Rekey("old", "né-1", vendor), "UPDATE t SET id = -id; UPDATE t SET id = -id");
  EXPECT_FALSE(file.ShowsPlainText());

  const TBytes stored = ReadFileBytes(file.Path());
  for (const char* key : {"old", ""}) {
    EXPECT_EQ(Refusal([&] { Open(key); }), "file is encrypted or is not a database");
  }
  EXPECT_TRUE(ReadFileBytes(file.Path()) == stored);
  EXPECT_TRUE(HasRows("né-2"));
}

TEST_F(CipherLibrary, CannotEncryptOrDecryptAFileAndSaysSo) {
  for (const std::string key : {"", "old"}) {
    file.Remove();
    Exec(Open(key), CreateSampleSql(kRows));
    EXPECT_THROW(file.Rekey(key, key.empty() ? "new" : "", vendor), Failure);
    EXPECT_TRUE(HasRows(key));
  }
}

// The library answers that all is well, and would go on to write pages under the new key.
TEST_F(CipherLibrary, ARekeyThatMeetsALockFailsTheConnect) {
  const Connection writer = Open("old");
  Exec(writer, CreateSampleSql(kRows) + "; BEGIN IMMEDIATE");
  EXPECT_EQ(Refusal([&] { file.Rekey("old", "new", vendor); }),
            "The database cannot be opened with the new encryption key: file is encrypted or is not a database");
  EXPECT_TRUE(HasRows("old"));
}

// A client library has a cipher of its own: a rekey names one only when the host has.
TEST_F(CipherLibrary, ARekeyNamesNoAlgorithmUnlessOneWasGiven) {
  Exec(Open("0"), CreateSampleSql(kRows));
  StatementLog log("PRAGMA encryption");
  const struct {
    const char* given;
    const char* sent;
  } cases[] = {{nullptr, "PRAGMA encryption=Default"}, {"Blowfish", "PRAGMA encryption=Blowfish"}};
  std::string key = "0";
  for (const auto& c : cases) {
    const std::string new_key = key + "+";
    Parameters parameters = {
        {"Database", file.name}, {"VendorLib", kCipherLibrary}, {"EncryptionKey", key}, {"NewEncryptionKey", new_key}};
    if (c.given) parameters.emplace_back("EncryptionAlgorithm", c.given);
    Connection(driver).Connect(parameters);
    EXPECT_THAT(log.Take(), testing::ElementsAre(c.sent));
    EXPECT_TRUE(HasRows(new_key));
    key = new_key;
  }
}

}  // namespace
}  // namespace quillon::host
