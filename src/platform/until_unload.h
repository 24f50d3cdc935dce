#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/lasting.h"
#include "platform/library_floating_point.h"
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
    static const Lasting<std::weak_ptr<T>> object{[&] {
      static const UntilUnload owner(make());
      return owner.object_;
    }()};
    return IsUsable() ? object.Value.lock() : nullptr;
  }

 private:
  explicit UntilUnload(std::shared_ptr<T> object) : object_(std::move(object)) { process_ = ProcessId(); }
  // Runs while the host unloads the library, or leaves: with the host's settings, whatever they are.
  ~UntilUnload() {
    const TLibraryFloatingPoint floating_point;
    if (IsUsable()) std::destroy_at(&object_);
  }

  static bool IsUsable() { return ProcessId() == process_ && !OtherThreadsWereKilled(); }

  static inline uint32_t process_ = 0;
  union {
    std::shared_ptr<T> object_;
  };
};

}  // namespace quillon
