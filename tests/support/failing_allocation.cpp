#include "support/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace quillon {
namespace {

thread_local FailingAllocation* active = nullptr;

}  // namespace

FailingAllocation::FailingAllocation(int allowed) : allowed_(allowed) { active = this; }

FailingAllocation::~FailingAllocation() { active = nullptr; }

}  // namespace quillon

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return quillon::active && quillon::active->NextFails() ? nullptr : std::malloc(size > 0 ? size : 1);
}

void* operator new(std::size_t size) {
  if (void* const memory = operator new(size, std::nothrow)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// The sanitizers' own array forms would not go through the ones above.
void* operator new[](std::size_t size) { return operator new(size); }

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }

void operator delete[](void* memory) noexcept { std::free(memory); }

void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
