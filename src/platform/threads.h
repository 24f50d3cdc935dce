#pragma once

#include <functional>
#include <memory>

// Threads for a library that its host may unload at any time.
//
// Unloading runs the library's static destructors under the system's loader lock, and then unmaps the code. So a thread
// must either have left the code by then, without needing that lock on its way out (JoinableThread), or keep the
// unloading from beginning (RunKeepingLibraryLoaded). Neither kind is ever killed, and neither takes the host's
// signals.
namespace quillon {

// Runs `body` on another thread. The destructor waits until that thread has left the library's code, and can do so
// under the loader lock; a body that has not begun by then may never run.
// The body must not throw, and must stay away from the loader lock: it loads no library, asks for no module's name,
// looks up no host and starts no thread.
class JoinableThread {
 public:
  explicit JoinableThread(std::function<void()> body);
  ~JoinableThread();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

// Runs `body`, which must not throw and may block for any time, on a thread that nobody waits for. The thread owns a
// reference to the library: if the host lets go meanwhile, the library is unloaded when the body has returned.
// Taking that reference needs the loader lock, so call this only on a thread of the host.
void RunKeepingLibraryLoaded(std::function<void()> body);

// True while Windows runs the static destructors of a process whose other threads it has already killed.
bool OtherThreadsWereKilled();

}  // namespace quillon
