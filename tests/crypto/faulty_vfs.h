#pragma once

#include <functional>

struct sqlite3_vfs;

namespace quillon {

// The engine's default file system with a hook before every change: each write, truncation, sync and deletion.
// It leaves out the syncs themselves, which are slow and matter only to a loss of power.
class FaultyVfs {
 public:
  // The file system, for the caller to register with the engine that `real` belongs to. Once in a process.
  static sqlite3_vfs* Over(sqlite3_vfs* real);

  // While this object lives, a change fails with an I/O error when `fails` returns true. It gets the number of changes
  // that were tried before. Only one thread may use the engine meanwhile.
  explicit FaultyVfs(std::function<bool(int)> fails);
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;
  ~FaultyVfs();

  int Changes() const { return changes_; }
  bool NextChangeFails() { return fails_(changes_++); }

 private:
  std::function<bool(int)> fails_;
  int changes_ = 0;
};

}  // namespace quillon
