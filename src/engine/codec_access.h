#pragma once

// The engine's internal operations that the page codec and the key functions need, and no others. The structures stay
// opaque. Unless noted, a routine forwards to the internal function that has "sqlite3" in place of "codec" in its name.
//
// Nothing here locks: the caller holds the connection's mutex and, to touch a b-tree or its pager, has entered it.

#include <sqlite3.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct Db;     // One database of a connection: 0 is "main", 1 the temporary one, and the attached ones follow.
struct Btree;  // A connection's handle of a database file.
struct Pager;  // The page cache of a file; connections in a shared cache have the same one.
struct PgHdr;  // A page in that cache.

// Answers the bytes to use in place of the page, or null to fail as out of memory.
typedef void* (*CodecPageCallback)(void* codec, void* page, uint32_t page_number, int operation);
typedef void (*CodecSizeCallback)(void* codec, int page_size, int reserved_bytes);
typedef void (*CodecFreeCallback)(void* codec);

// Two of the engine's journal modes.
enum { kCodecJournalDelete = 0, kCodecJournalWal = 5 };

// Makes `message` the connection's error, and fails the pragma that is being compiled, if any: the engine itself
// ignores what the codec answers to a pragma. Returns `code` as the connection would.
int codecReportError(sqlite3* db, int code, const char* message);

int codecDbCount(sqlite3* db);
// Null when the connection has no database of that index.
struct Db* codecDbAt(sqlite3* db, int index);
const char* codecDbName(const struct Db* entry);
// Null for a temporary database that has not been opened yet.
struct Btree* codecDbBtree(const struct Db* entry);

// Takes the lock of a shared cache. The calls nest.
void codecBtreeEnter(struct Btree* btree);
void codecBtreeLeave(struct Btree* btree);
// How many connections use the b-tree's cache, this one included.
int codecBtreeConnectionCount(struct Btree* btree);
// 1 while any connection has a transaction on the b-tree's cache, even one that only reads, or a backup is copying it.
int codecBtreeIsInUse(struct Btree* btree);
// The number of pages as of the last transaction.
uint32_t codecBtreeLastPage(struct Btree* btree);
// Within a transaction: SQLITE_CORRUPT unless page 1 is a well-formed page of a table, as it is under the right key.
int codecBtreeCheckFirstPage(struct Btree* btree);
struct Pager* codecBtreePager(struct Btree* btree);
int codecBtreeGetPageSize(struct Btree* btree);
int codecBtreeSetPageSize(struct Btree* btree, int page_size, int reserved_bytes, int fix);
// `schema_version` may be null.
int codecBtreeBeginTrans(struct Btree* btree, int write, int* schema_version);
int codecBtreeCommit(struct Btree* btree);
int codecBtreeRollback(struct Btree* btree, int trip_code, int write_only);

void* codecPagerGetCodec(struct Pager* pager);
// Frees the previous codec through its own callback, takes ownership of the new one and reports the page size to it at
// once. Four null arguments remove the codec.
void codecPagerSetCodec(struct Pager* pager, CodecPageCallback transform, CodecSizeCallback size_changed,
                        CodecFreeCallback release, void* codec);
// 1 for a database in memory or in a temporary file, whose cache may be the only copy of its pages.
int codecPagerIsTemporary(struct Pager* pager);
// 1 once any connection has read through this pager.
int codecPagerHasBeenRead(struct Pager* pager);
// These two only outside a transaction. The cache of a temporary database stays.
void codecPagerClearCache(struct Pager* pager);
void codecPagerSetJournalMode(struct Pager* pager, int mode);
int codecPagerGetJournalMode(struct Pager* pager);
void codecPagerPagecount(struct Pager* pager, int* count);
// 1 for the page that holds the file's lock bytes and never holds data, otherwise 0.
int codecIsPendingBytePage(struct Pager* pager, uint32_t page_number);
// A page that was got is released with codecPagerUnref().
int codecPagerGet(struct Pager* pager, uint32_t page_number, struct PgHdr** page, int flags);
int codecPagerWrite(struct PgHdr* page);
void codecPagerUnref(struct PgHdr* page);

#ifdef __cplusplus
}
#endif
