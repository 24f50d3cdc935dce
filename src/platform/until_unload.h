#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/system.h"
#include "platform/threads.h"

namespace quillon {

// The process's one T, for a T that works with a thread of its own. The first call makes it, and unloading the library
// or leaving the process lets go of it; later calls, as from a host's own exit handlers, get null.
// Where the thread is gone without having ended (Windows has killed it, or this process is a fork of the one that had
// it), it may have left any lock held. The object is then neither handed out nor destroyed.
template <typename T>
class UntilUnload {
 public:
  static std::shared_ptr<T> Get(const std::function<std::shared_ptr<T>()>& make) {
    if (released_) return nullptr;
    static UntilUnload holder(make());
    return holder.IsUsable() ? holder.object_ : nullptr;
  }

 private:
  explicit UntilUnload(std::shared_ptr<T> object) : object_(std::move(object)) {}
  ~UntilUnload() {
    released_ = true;
    if (IsUsable()) std::destroy_at(&object_);
  }

  bool IsUsable() const { return ProcessId() == process_ && !OtherThreadsWereKilled(); }

  static inline std::atomic<bool> released_ = false;
  const uint32_t process_ = ProcessId();
  union {
    std::shared_ptr<T> object_;
  };
};

}  // namespace quillon
