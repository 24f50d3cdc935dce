#include "platform/threads.h"

#include "platform/library_floating_point.h"
#include "platform/scope_exit.h"
#include "platform/windows/win32.h"

namespace quillon {
namespace {

void CALLBACK RunJoinable(PTP_CALLBACK_INSTANCE instance, void* body, PTP_WORK) noexcept {
  const TLibraryFloatingPoint floating_point;
  CallbackMayRunLong(instance);
  (*static_cast<std::function<void()>*>(body))();
}

struct DetachedJob {
  std::function<void()> body;
  HMODULE library = nullptr;
};

HMODULE RunAndFree(std::unique_ptr<DetachedJob> job) noexcept {
  const TLibraryFloatingPoint floating_point;
  job->body();
  return job->library;
}

DWORD WINAPI RunDetached(void* job) {
  const HMODULE library = RunAndFree(std::unique_ptr<DetachedJob>(static_cast<DetachedJob*>(job)));
  FreeLibraryAndExitThread(library, 0);
}

}  // namespace

// A thread cannot end while another holds the loader lock, so one of our own could not be joined there. A thread of the
// system's pool need not end: the pool tells when the callback has returned.
struct JoinableThread::Native {
  std::function<void()> body;
  PTP_WORK work = nullptr;
};

JoinableThread::JoinableThread(std::function<void()> body) : native_(std::make_unique<Native>(std::move(body))) {
  native_->work = CreateThreadpoolWork(RunJoinable, &native_->body, nullptr);
  if (!native_->work) os::FailWithLastError();
  SubmitThreadpoolWork(native_->work);
}

JoinableThread::~JoinableThread() {
  WaitForThreadpoolWorkCallbacks(native_->work, /*fCancelPendingCallbacks=*/TRUE);
  CloseThreadpoolWork(native_->work);
}

void RunKeepingLibraryLoaded(std::function<void()> body) {
  static constexpr wchar_t kAnchor = 0;
  auto job = std::make_unique<DetachedJob>(std::move(body));
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, &kAnchor, &job->library)) os::FailWithLastError();
  ScopeExit release([&job] { FreeLibrary(job->library); });
  const HANDLE thread = CreateThread(nullptr, 0, RunDetached, job.get(), 0, nullptr);
  if (!thread) os::FailWithLastError();
  CloseHandle(thread);
  release.Dismiss();
  static_cast<void>(job.release());
}

bool OtherThreadsWereKilled() {
  static const FARPROC found = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress");
  const auto shutdown_in_progress = reinterpret_cast<BOOLEAN(NTAPI*)()>(reinterpret_cast<void (*)()>(found));
  return shutdown_in_progress && shutdown_in_progress();
}

}  // namespace quillon
