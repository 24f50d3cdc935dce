#include "interface/faults/posix/failing_malloc.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstddef>

namespace quillon::host {
namespace {

thread_local FailingMalloc* active = nullptr;

// Fails, or calls the function that `name` has replaced: the C library's or a sanitizer's.
template <typename... Args>
void* Allocate(const char* name, Args... args) {
  static void* (*real)(Args...) = nullptr;  // without the guard of an initialiser, which a sanitizer would intercept
  if (!real) real = reinterpret_cast<decltype(real)>(dlsym(RTLD_NEXT, name));
  if (!active || !active->NextFails()) return real(args...);
  errno = ENOMEM;
  return nullptr;
}

}  // namespace

FailingMalloc::FailingMalloc(int allowed, bool lasts) : allowed_(allowed), lasts_(lasts) { active = this; }

FailingMalloc::~FailingMalloc() { active = nullptr; }

bool FailingMalloc::HasFailed() const { return allowed_ < 0; }

bool FailingMalloc::NextFails() { return allowed_-- == 0 || (lasts_ && HasFailed()); }

}  // namespace quillon::host

extern "C" [[gnu::visibility("default")]] void* malloc(size_t size) { return quillon::host::Allocate("malloc", size); }

extern "C" [[gnu::visibility("default")]] void* realloc(void* memory, size_t size) {
  return quillon::host::Allocate("realloc", memory, size);
}
