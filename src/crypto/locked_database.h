#pragma once

#include <memory>
#include <string_view>

#include "crypto/page_codec.h"
#include "engine/codec_access.h"
#include "platform/exceptions.h"

namespace quillon {

// A failure of a key function, with the result code that the engine is to get. Its message never holds a key.
class KeyError : public Exception {
 public:
  explicit KeyError(std::u16string_view message, int code = SQLITE_ERROR) : Exception(message), code_(code) {}

  int Code() const { return code_; }

 private:
  int code_;
};

// One database of a connection, with the lock of its cache held. The caller holds the connection's mutex.
class LockedDatabase {
 public:
  LockedDatabase(sqlite3* db, int index);
  LockedDatabase(const LockedDatabase&) = delete;
  LockedDatabase& operator=(const LockedDatabase&) = delete;
  ~LockedDatabase();

  sqlite3* Connection() const { return db_; }
  const char* Name() const { return codecDbName(entry_); }

  // Each is null when the database has none; a temporary database has no b-tree until it is first used.
  Btree* GetDbBtree() const { return btree_; }
  Pager* GetDbPager() const { return btree_ ? codecBtreePager(btree_) : nullptr; }
  TPageCodec* GetDbCodec() const;

  // Whether another connection has the same cache, and with it the same codec. One that joins after the lock was
  // taken does not count: it can do nothing until the lock is released.
  bool IsShared() const { return is_shared_; }

  // Raises unless the pages may be read under another key from now on without harm to anyone.
  void RequireKeyMayChange() const;

  // Gives the database a codec in place of the one that it has, or takes that away.
  void SetCodec(std::unique_ptr<TPageCodec> codec);

 private:
  sqlite3* const db_;
  Db* const entry_;
  Btree* const btree_;
  bool is_shared_ = false;
};

}  // namespace quillon
