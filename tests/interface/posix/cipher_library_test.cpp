#include "interface/keyed_file.h"
#include "support/sample_table.h"

namespace quillon::host {
namespace {

// SQLCipher, a client library with key functions of its own. Each use of a key takes it a while.
class CipherLibrary : public testing::Test {
 protected:
  Connection Open(const std::string& key) const { return file.Open(key, vendor); }
  bool HasRows(const std::string& key) const { return Query(Open(key), HasSampleSql(kRows)) == "1"; }

  static constexpr int kRows = 20;

  const TempFolder folder;
  const Driver driver{SharedDriverLibrary(), DriverParameters(Engine::kClient)};
  const KeyedFile file{driver, ToUtf8(folder.File(u"test.db"))};
  const Parameters vendor = {{"VendorLib", "libsqlcipher.so.0"}};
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

}  // namespace
}  // namespace quillon::host
