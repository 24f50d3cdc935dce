/*
 * Lets a test count the engine's changes to files and make them fail. FaultyVfs::Over() copies the
 * default file system and exchanges its open and delete functions; Open() then exchanges the
 * method table of each file, which brings writes, truncations and syncs here too. Every hook asks
 * the FaultyVfs object that `active` points to, and without one nothing fails.
 */
#include "crypto/faulty_vfs.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <utility>

namespace quillon {
namespace {

FaultyVfs* active = nullptr;
sqlite3_vfs* real_vfs = nullptr;

// An open file is the default file system's own, with its table of methods exchanged for one of these.
struct Methods : sqlite3_io_methods {
  const sqlite3_io_methods* real;
};

const sqlite3_io_methods& RealMethods(sqlite3_file* file) { return *static_cast<const Methods*>(file->pMethods)->real; }

bool Fails() { return active && active->NextChangeFails(); }

int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
  return Fails() ? SQLITE_IOERR_WRITE : RealMethods(file).xWrite(file, data, size, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  return Fails() ? SQLITE_IOERR_TRUNCATE : RealMethods(file).xTruncate(file, size);
}

int Sync(sqlite3_file*, int) { return Fails() ? SQLITE_IOERR_FSYNC : SQLITE_OK; }

const Methods* Wrapped(const sqlite3_io_methods* real) {
  static std::mutex lock;
  static std::map<const sqlite3_io_methods*, Methods> tables;
  const std::scoped_lock guard(lock);
  // Map nodes do not move, so the pointers held by open files stay valid when another table is
  // added.
  const auto [entry, is_new] = tables.try_emplace(real, Methods{*real, real});
  if (is_new) {
    entry->second.xWrite = Write;
    entry->second.xTruncate = Truncate;
    entry->second.xSync = Sync;
  }
  return &entry->second;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  const int code = real_vfs->xOpen(real_vfs, name, file, flags, out_flags);
  // SQLite closes a file whose method table is set even if opening it failed, and null means
  // nothing to close, so null stays null.
  if (file->pMethods) file->pMethods = Wrapped(file->pMethods);
  return code;
}

int Delete(sqlite3_vfs*, const char* name, int sync_folder) {
  if (Fails()) return SQLITE_IOERR_DELETE;
  const int code = real_vfs->xDelete(real_vfs, name, 0);
  // The directory sync is left out but counts as a second change, which can fail when the file is
  // already gone.
  return code == SQLITE_OK && sync_folder && Fails() ? SQLITE_IOERR_DIR_FSYNC : code;
}

}  // namespace

sqlite3_vfs* FaultyVfs::Over(sqlite3_vfs* real) {
  static sqlite3_vfs vfs = *real;
  real_vfs = real;
  vfs.zName = "faulty";
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  return &vfs;
}

FaultyVfs::FaultyVfs(std::function<bool(int)> fails) : fails_(std::move(fails)) { active = this; }

FaultyVfs::~FaultyVfs() { active = nullptr; }

}  // namespace quillon
