#include "platform/threads.h"

#include <dlfcn.h>
#include <pthread.h>

#include <csignal>
#include <exception>

#include "platform/exceptions.h"
#include "platform/lasting.h"
#include "platform/library_floating_point.h"
#include "platform/posix/own_module.h"
#include "platform/scope_exit.h"

namespace quillon {
namespace {

// A new thread inherits the signal mask.
pthread_t StartWithoutSignals(void* (*routine)(void*), void* argument) {
  sigset_t all;
  sigset_t saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  pthread_t thread;
  const int error = pthread_create(&thread, nullptr, routine, argument);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (error != 0) throw EOSError(error);
  return thread;
}

void* RunJoinable(void* body) noexcept {
  const TLibraryFloatingPoint floating_point;
  // Before glibc 2.35 a thread's first use of the C++ runtime's own data takes the loader lock. Get that over with.
  [[maybe_unused]] const volatile int first_use = std::uncaught_exceptions();
  (*static_cast<std::function<void()>*>(body))();
  return nullptr;
}

// Code cannot unload itself, for it would return to nothing. The destructor of this key is dlclose() itself, which the
// C library calls after the thread's routine has returned.
class UnloadKey {
 public:
  UnloadKey() {
    const auto destructor = reinterpret_cast<void (*)(void*)>(reinterpret_cast<void (*)()>(&dlclose));
    if (const int error = pthread_key_create(&key_, destructor)) throw EOSError(error);
  }
  ~UnloadKey() { pthread_key_delete(key_); }

  pthread_key_t Key() const { return key_; }

 private:
  pthread_key_t key_;
};

struct DetachedJob {
  std::function<void()> body;
  pthread_key_t unload_key;
  void* library = nullptr;
};

void* RunDetached(void* argument) noexcept {
  const TLibraryFloatingPoint floating_point;
  const std::unique_ptr<DetachedJob> job(static_cast<DetachedJob*>(argument));
  pthread_setspecific(job->unload_key, job->library);
  job->body();
  return nullptr;
}

}  // namespace

struct JoinableThread::Native {
  std::function<void()> body;
  pthread_t thread{};
};

JoinableThread::JoinableThread(std::function<void()> body)
    : native_(std::make_unique<Native>(Native{std::move(body)})) {
  native_->thread = StartWithoutSignals(RunJoinable, &native_->body);
}

JoinableThread::~JoinableThread() { pthread_join(native_->thread, nullptr); }

void RunKeepingLibraryLoaded(std::function<void()> body) {
  static const Lasting unload_key{UnloadKey()};
  auto job = std::make_unique<DetachedJob>(DetachedJob{std::move(body), unload_key.Value.Key()});
  if (const char* name = os::OwnLoaderName(); *name != '\0') {
    job->library = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (!job->library) throw EOSError(ENOENT);
  }
  ScopeExit release([&job] {
    if (job->library) dlclose(job->library);
  });
  pthread_detach(StartWithoutSignals(RunDetached, job.get()));
  release.Dismiss();
  static_cast<void>(job.release());
}

bool OtherThreadsWereKilled() { return false; }

}  // namespace quillon
