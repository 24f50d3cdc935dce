// The engine as it is built, with a codec side that only records what it is offered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/codec_access.h"
#include "engine/codec_hooks.h"

namespace quillon {
namespace {

// Global because HandleEncryptionPragma, a free function that the engine calls, has no other way
// to reach the running test.
std::vector<std::string> offered_pragmas;

class Engine : public testing::Test {
 protected:
  // An empty file name makes SQLite open a private temporary database.
  void SetUp() override { ASSERT_EQ(sqlite3_open("", &db_), SQLITE_OK); }
  // sqlite3_close refuses while statements are still open, so this also catches a leaked one.
  void TearDown() override { EXPECT_EQ(sqlite3_close(db_), SQLITE_OK); }

  int Run(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  // Index 0 is the main database; 1 is temp.
  Btree* MainBtree() { return codecDbBtree(codecDbAt(db_, 0)); }

  sqlite3* db_ = nullptr;
};

TEST_F(Engine, HasTheFeaturesThatStoredSchemasMayUse) {
  // Creating a virtual table fails if its module is not compiled in. The order matters for
  // fts4aux, which refers to table b.
  for (const char* sql : {
           "CREATE VIRTUAL TABLE a USING fts3(text, tokenize=porter)",
           "CREATE VIRTUAL TABLE b USING fts4(text, tokenize=unicode61)",
           "CREATE VIRTUAL TABLE c USING fts4aux(b)",
           "CREATE VIRTUAL TABLE d USING fts3tokenize(simple)",
           "CREATE VIRTUAL TABLE e USING rtree(id, low, high)",
           "SELECT soundex('Robert')",
       }) {
    EXPECT_EQ(Run(sql), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
  }
  // SQLite returns a null mutex here unless the connection is in serialized mode.
  EXPECT_NE(sqlite3_db_mutex(db_), nullptr) << "connections are not serialized";
}

TEST_F(Engine, OffersEveryPragmaToTheCodecAndThenGoesOn) {
  offered_pragmas.clear();
  EXPECT_EQ(Run("PRAGMA encryption=AES256; PRAGMA temp.Encryption; PRAGMA page_size=512"), SQLITE_OK);
  // Each entry holds the database index, the name as it was written and the value if there is one.
  // `temp.` turns into index 1.
  EXPECT_EQ(offered_pragmas, (std::vector<std::string>{"0 encryption AES256", "1 Encryption", "0 page_size 512"}));
  EXPECT_EQ(codecBtreeGetPageSize(MainBtree()), 512);
}

TEST_F(Engine, NamesThePageOfTheLockBytesForEachPageSize) {
  // The lock bytes start at 1 GiB, 1073741824. Divided by 4096 that is 262144, and pages count
  // from 1, hence 262145; with 65536 it is 16384 + 1.
  const struct {
    int page_size;
    uint32_t page;
  } cases[] = {{4096, 262145}, {65536, 16385}};
  for (const auto& c : cases) {
    ASSERT_EQ(codecBtreeSetPageSize(MainBtree(), c.page_size, 0, 0), SQLITE_OK);
    for (uint32_t page : {c.page - 1, c.page, c.page + 1}) {
      EXPECT_EQ(codecIsPendingBytePage(codecBtreePager(MainBtree()), page), page == c.page) << page;
    }
  }
}

TEST_F(Engine, TellsACodecThePageSizeAtOnceAndFreesItOnRemoval) {
  struct Codec {
    int page_size = 0;
    int times_freed = 0;
  } codec;
  Pager* pager = codecBtreePager(MainBtree());

  // The first callback hands pages back unchanged. The second has to run within this call, as the
  // page size is checked right after it.
  codecPagerSetCodec(
      pager, [](void*, void* page, uint32_t, int) { return page; },
      [](void* self, int page_size, int) { static_cast<Codec*>(self)->page_size = page_size; },
      [](void* self) { ++static_cast<Codec*>(self)->times_freed; }, &codec);
  EXPECT_EQ(codecPagerGetCodec(pager), &codec);
  EXPECT_EQ(codec.page_size, 4096);

  // The codec is a local variable, so it must be detached before TearDown closes a database that
  // still points to it.
  codecPagerSetCodec(pager, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(codecPagerGetCodec(pager), nullptr);
  EXPECT_EQ(codec.times_freed, 1);
}

}  // namespace
}  // namespace quillon

int HandleEncryptionPragma(sqlite3*, int index, const char* name, const char* value) {
  quillon::offered_pragmas.push_back(std::to_string(index) + ' ' + name + (value ? ' ' + std::string(value) : ""));
  return SQLITE_ERROR;
}

// The remaining codec entry points refuse or do nothing, so no key takes part in these tests.
int sqlite3CodecAttach(sqlite3*, int, const void*, int) { return SQLITE_ERROR; }
void sqlite3CodecGetKey(sqlite3*, int, void** key, int* key_length) {
  *key = nullptr;
  *key_length = 0;
}
int sqlite3_key_v2(sqlite3*, const char*, const void*, int) { return SQLITE_ERROR; }
int sqlite3_rekey_v2(sqlite3*, const char*, const void*, int) { return SQLITE_ERROR; }
void sqlite3_activate_see(const char*) {}
