#include "crypto/rekey.h"

#include <optional>
#include <string>

#include "platform/code_page.h"
#include "platform/scope_exit.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr int kReadTransaction = 0;
constexpr int kExclusiveTransaction = 2;

std::u16string ResultText(int code) { return DecodeText(kUtf8CodePage, sqlite3_errstr(code)); }

void Check(int code) {
  if (code != SQLITE_OK) throw KeyError(ResultText(code), code);
}

bool HasRunningStatement(sqlite3* db) {
  for (sqlite3_stmt* statement = nullptr; (statement = sqlite3_next_stmt(db, statement));) {
    if (sqlite3_stmt_busy(statement)) return true;
  }
  return false;
}

void RequireRekeyIsPossible(const LockedDatabase& database) {
  if (!database.GetDbCodec()) throw KeyError(u"cannot rekey a database that has no encryption algorithm");
  if (!sqlite3_get_autocommit(database.Connection())) throw KeyError(u"cannot rekey from within a transaction");
  if (database.IsShared()) throw KeyError(u"cannot rekey a database that other connections use through a shared cache");
  if (HasRunningStatement(database.Connection()) || codecBtreeIsInUse(database.GetDbBtree())) {
    throw KeyError(u"cannot rekey - SQL statements in progress");
  }
}

// Without a journal on disk an interrupted rekey could not be undone, and a journal that is kept would go on holding
// every page under the old key. So for its lifetime, a file without a write-ahead log has a journal that is deleted.
class ScopedDeletedJournal {
 public:
  explicit ScopedDeletedJournal(Pager* pager) : pager_(pager), mode_(codecPagerGetJournalMode(pager)) {
    if (mode_ != kCodecJournalWal && !codecPagerIsTemporary(pager))
      codecPagerSetJournalMode(pager, kCodecJournalDelete);
  }
  ScopedDeletedJournal(const ScopedDeletedJournal&) = delete;
  ScopedDeletedJournal& operator=(const ScopedDeletedJournal&) = delete;

  // The pager may have found out since that the file has a write-ahead log.
  ~ScopedDeletedJournal() {
    if (codecPagerGetJournalMode(pager_) == kCodecJournalDelete) codecPagerSetJournalMode(pager_, mode_);
  }

 private:
  Pager* const pager_;
  const int mode_;
};

void MarkAllPagesChanged(Pager* pager, uint32_t page_count) {
  for (uint32_t number = 1; number <= page_count; ++number) {
    if (codecIsPendingBytePage(pager, number)) continue;
    PgHdr* page = nullptr;
    Check(codecPagerGet(pager, number, &page, 0));
    const int code = codecPagerWrite(page);
    codecPagerUnref(page);
    Check(code);
  }
}

// Returns the result of the commit, and raises for a failure before it. On return the write key is the new one.
int RewritePages(const LockedDatabase& database, std::string_view new_key) {
  Btree* const btree = database.GetDbBtree();
  TPageCodec& codec = *database.GetDbCodec();

  // An exclusive transaction does all its waiting for other connections here, and so not under the codec lock.
  if (const int code = codecBtreeBeginTrans(btree, kExclusiveTransaction, nullptr)) throw KeyError(ResultText(code));
  const std::scoped_lock lock(CodecLock());
  ScopeExit roll_back([&] { codecBtreeRollback(btree, SQLITE_ERROR, 0); });
  // This comes before the rollback, which reads pages under the old key again.
  const ScopeExit forget_pages([&] { codec.ForgetRewrittenPages(); });

  // The plain header lets a transaction begin under any key, and under a wrong one every page would be scrambled.
  Check(codecBtreeCheckFirstPage(btree));

  int page_count = 0;
  codecPagerPagecount(database.GetDbPager(), &page_count);
  codec.TrackRewrittenPages(static_cast<uint32_t>(page_count));
  codec.SetWriteKey(new_key);
  MarkAllPagesChanged(database.GetDbPager(), static_cast<uint32_t>(page_count));
  const int code = codecBtreeCommit(btree);
  if (code == SQLITE_OK) roll_back.Dismiss();
  return code;
}

// After a rekey the file itself still holds every page as it was, perhaps plain. After a failed one the log may hold
// the whole transaction, which the recovery from a crash would commit. Should a reader be in the way, it is left to a
// later checkpoint.
bool EmptyWriteAheadLog(const LockedDatabase& database) {
  return sqlite3_wal_checkpoint_v2(database.Connection(), database.Name(), SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                   nullptr) == SQLITE_OK;
}

// SQLITE_OK when the file has the read key, SQLITE_CORRUPT when it has another, and nothing when it cannot be read.
std::optional<int> TryReadKey(const LockedDatabase& database) {
  Btree* const btree = database.GetDbBtree();
  codecPagerClearCache(database.GetDbPager());
  if (codecBtreeBeginTrans(btree, kReadTransaction, nullptr) != SQLITE_OK) return std::nullopt;
  const int code = codecBtreeCheckFirstPage(btree);
  codecBtreeCommit(btree);
  codecPagerClearCache(database.GetDbPager());
  return code;
}

// A commit can report a failure from beyond its point of no return, such as the sync after the journal was ended.
// Whoever is told of no more than the failure may throw the new key away.
void ChangeKey(const LockedDatabase& database, std::string_view new_key) {
  TPageCodec& codec = *database.GetDbCodec();
  const ScopedDeletedJournal journal(database.GetDbPager());
  const ScopeExit equalise_keys([&] { codec.SetWriteKey(codec.ReadKey()); });
  const int code = RewritePages(database, new_key);
  if (code == SQLITE_OK) return codec.SetReadKey(new_key);

  const std::optional<int> under_old_key = TryReadKey(database);
  if (under_old_key == SQLITE_CORRUPT) {
    codec.SetReadKey(new_key);
    throw KeyError(Concat(ResultText(code), u"; the database has the new key nevertheless"), code);
  }
  if (under_old_key == SQLITE_OK && EmptyWriteAheadLog(database)) Check(code);
  throw KeyError(Concat(ResultText(code), u"; the database may have the new key nevertheless"), code);
}

}  // namespace

void RekeyDatabase(LockedDatabase& database, std::string_view new_key) {
  RequireRekeyIsPossible(database);
  const ScopeExit empty_log([&] { EmptyWriteAheadLog(database); });
  ChangeKey(database, new_key);
  if (new_key.empty()) database.SetCodec(nullptr);
}

}  // namespace quillon
