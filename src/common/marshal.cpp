#include "common/marshal.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace quillon {

void* Marshal::ReallocBlock(void* block, size_t size) {
  // What realloc does with a size of 0 differs from system to system.
  void* const resized = std::realloc(block, std::max<size_t>(size, 1));
  if (!resized) throw std::bad_alloc();
  return resized;
}

void Marshal::FreeBlock(void* block) noexcept { std::free(block); }

}  // namespace quillon
