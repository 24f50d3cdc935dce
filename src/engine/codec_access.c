// The engine and its access routines are one translation unit, because the engine's internal functions are static.
// Its source comes first: it sets feature macros ahead of the system's headers.
#include <sqlite3_patched.c>

// After the engine, so that the compiler checks the hooks against the engine's own declarations of them.
#include "engine/codec_access.h"
#include "engine/codec_hooks.h"

_Static_assert(kCodecJournalDelete == PAGER_JOURNALMODE_DELETE && kCodecJournalWal == PAGER_JOURNALMODE_WAL,
               "The journal modes are the engine's.");

int codecReportError(sqlite3* db, int code, const char* message) {
  sqlite3ErrorWithMsg(db, code, "%s", message);
  if (db->pParse) {
    sqlite3ErrorMsg(db->pParse, "%s", message);
    db->pParse->rc = code;
    return code;
  }
  return sqlite3ApiExit(db, code);
}

int codecDbCount(sqlite3* db) { return db->nDb; }

Db* codecDbAt(sqlite3* db, int index) { return index >= 0 && index < db->nDb ? &db->aDb[index] : NULL; }

const char* codecDbName(const Db* entry) { return entry->zDbSName; }

Btree* codecDbBtree(const Db* entry) { return entry->pBt; }

void codecBtreeEnter(Btree* btree) { sqlite3BtreeEnter(btree); }

void codecBtreeLeave(Btree* btree) { sqlite3BtreeLeave(btree); }

// Connections join and leave a cache under the engine's master mutex, and not under the cache's own.
int codecBtreeConnectionCount(Btree* btree) {
  sqlite3_mutex* const master = sqlite3MutexAlloc(SQLITE_MUTEX_STATIC_MASTER);
  sqlite3_mutex_enter(master);
  const int count = sqlite3BtreeConnectionCount(btree);
  sqlite3_mutex_leave(master);
  return count;
}

int codecBtreeIsInUse(Btree* btree) { return btree->pBt->inTransaction != TRANS_NONE || sqlite3BtreeIsInBackup(btree); }

uint32_t codecBtreeLastPage(Btree* btree) { return sqlite3BtreeLastPage(btree); }

int codecBtreeCheckFirstPage(Btree* btree) {
  MemPage* const page = btree->pBt->pPage1;
  int code = page->isInit ? SQLITE_OK : btreeInitPage(page);
  if (code == SQLITE_OK && !page->intKey) code = SQLITE_CORRUPT;
  if (code == SQLITE_OK && page->nFree < 0) code = btreeComputeFreeSpace(page);
  return code == SQLITE_OK ? btreeCellSizeCheck(page) : code;
}

Pager* codecBtreePager(Btree* btree) { return sqlite3BtreePager(btree); }

int codecBtreeGetPageSize(Btree* btree) { return sqlite3BtreeGetPageSize(btree); }

int codecBtreeSetPageSize(Btree* btree, int page_size, int reserved_bytes, int fix) {
  return sqlite3BtreeSetPageSize(btree, page_size, reserved_bytes, fix);
}

int codecBtreeBeginTrans(Btree* btree, int write, int* schema_version) {
  btree->db->busyHandler.nBusy = 0;  // the busy timeout starts afresh, as it does for a statement
  return sqlite3BtreeBeginTrans(btree, write, schema_version);
}

int codecBtreeCommit(Btree* btree) { return sqlite3BtreeCommit(btree); }

int codecBtreeRollback(Btree* btree, int trip_code, int write_only) {
  return sqlite3BtreeRollback(btree, trip_code, write_only);
}

void* codecPagerGetCodec(Pager* pager) { return sqlite3PagerGetCodec(pager); }

void codecPagerSetCodec(Pager* pager, CodecPageCallback transform, CodecSizeCallback size_changed,
                        CodecFreeCallback release, void* codec) {
  sqlite3PagerSetCodec(pager, transform, size_changed, release, codec);
}

int codecPagerIsTemporary(Pager* pager) { return pager->tempFile; }

int codecPagerHasBeenRead(Pager* pager) { return pager->hasHeldSharedLock; }

void codecPagerClearCache(Pager* pager) { sqlite3PagerClearCache(pager); }

void codecPagerSetJournalMode(Pager* pager, int mode) { sqlite3PagerSetJournalMode(pager, mode); }

int codecPagerGetJournalMode(Pager* pager) { return sqlite3PagerGetJournalMode(pager); }

void codecPagerPagecount(Pager* pager, int* count) { sqlite3PagerPagecount(pager, count); }

int codecIsPendingBytePage(Pager* pager, uint32_t page_number) { return page_number == PAGER_MJ_PGNO(pager); }

int codecPagerGet(Pager* pager, uint32_t page_number, PgHdr** page, int flags) {
  return sqlite3PagerGet(pager, page_number, page, flags);
}

int codecPagerWrite(PgHdr* page) { return sqlite3PagerWrite(page); }

void codecPagerUnref(PgHdr* page) { sqlite3PagerUnref(page); }
