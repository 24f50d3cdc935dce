// The engine and its access routines are one translation unit, because the engine's internal functions are static.
// Its source comes first: it sets feature macros ahead of the system's headers.
#include <sqlite3_patched.c>

// After the engine, so that the compiler checks the hooks against the engine's own declarations of them.
#include "engine/codec_access.h"
#include "engine/codec_hooks.h"

int codecDbCount(sqlite3* db) { return db->nDb; }

Db* codecDbAt(sqlite3* db, int index) { return index >= 0 && index < db->nDb ? &db->aDb[index] : NULL; }

const char* codecDbName(const Db* entry) { return entry->zDbSName; }

Btree* codecDbBtree(const Db* entry) { return entry->pBt; }

void codecBtreeEnter(Btree* btree) { sqlite3BtreeEnter(btree); }

void codecBtreeLeave(Btree* btree) { sqlite3BtreeLeave(btree); }

int codecBtreeConnectionCount(Btree* btree) { return sqlite3BtreeConnectionCount(btree); }

Pager* codecBtreePager(Btree* btree) { return sqlite3BtreePager(btree); }

int codecBtreeGetPageSize(Btree* btree) { return sqlite3BtreeGetPageSize(btree); }

int codecBtreeSetPageSize(Btree* btree, int page_size, int reserved_bytes, int fix) {
  return sqlite3BtreeSetPageSize(btree, page_size, reserved_bytes, fix);
}

int codecBtreeBeginTrans(Btree* btree, int write, int* schema_version) {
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

void codecPagerPagecount(Pager* pager, int* count) { sqlite3PagerPagecount(pager, count); }

int codecIsPendingBytePage(Pager* pager, uint32_t page_number) { return page_number == PAGER_MJ_PGNO(pager); }

int codecPagerGet(Pager* pager, uint32_t page_number, PgHdr** page, int flags) {
  return sqlite3PagerGet(pager, page_number, page, flags);
}

int codecPagerWrite(PgHdr* page) { return sqlite3PagerWrite(page); }

void codecPagerUnref(PgHdr* page) { sqlite3PagerUnref(page); }
