#include "crypto/locked_database.h"

namespace quillon {

LockedDatabase::LockedDatabase(sqlite3* db, int index)
    : db_(db), entry_(codecDbAt(db, index)), btree_(entry_ ? codecDbBtree(entry_) : nullptr) {
  if (!btree_) return;
  codecBtreeEnter(btree_);
  is_shared_ = codecBtreeConnectionCount(btree_) > 1;
}

LockedDatabase::~LockedDatabase() {
  if (btree_) codecBtreeLeave(btree_);
}

TPageCodec* LockedDatabase::GetDbCodec() const {
  return btree_ ? static_cast<TPageCodec*>(codecPagerGetCodec(GetDbPager())) : nullptr;
}

// Connections that open a shared cache at the same moment all find it shared, so the first to give a key or to read
// from it decides.
void LockedDatabase::RequireKeyMayChange() const {
  const TPageCodec* const codec = GetDbCodec();
  if (IsShared() && (codec ? codec->KeyIsSettled : codecPagerHasBeenRead(GetDbPager()))) {
    throw KeyError(u"the database is open in a shared cache with a different encryption key");
  }
  if (codecBtreeIsInUse(btree_)) throw KeyError(u"cannot set the encryption key of a database that is in use");
  if (codecPagerIsTemporary(GetDbPager()) && codecBtreeLastPage(btree_) > 0) {
    throw KeyError(u"cannot set the encryption key of a temporary database that holds data");
  }
}

void LockedDatabase::SetCodec(std::unique_ptr<TPageCodec> codec) {
  const std::scoped_lock lock(CodecLock());
  if (codec) {
    codecPagerSetCodec(GetDbPager(), CodecTransformPage, CodecPageSizeChanged, CodecFree, codec.release());
  } else {
    codecPagerSetCodec(GetDbPager(), nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace quillon
