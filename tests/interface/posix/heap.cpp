#include "interface/heap.h"

#include <malloc.h>

#include <cstdlib>

namespace quillon::host {
namespace {

// malloc keeps up to seven freed blocks of each small size for the thread, and counts them as in use. When all these
// caches are full, they add the same to every measurement.
void FillMallocCaches() {
  for (size_t size = 24; size <= 1032; size += 16) {
    void* volatile blocks[32];
    for (auto& block : blocks) block = std::malloc(size);
    for (auto& block : blocks) std::free(block);
  }
}

}  // namespace

int64_t HeapBytesInUse() {
  FillMallocCaches();
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<int64_t>(heap.uordblks + heap.hblkhd);
}

// Less than malloc's smallest block, so that any leak shows.
int64_t RuntimeBytesPerLoad() { return 16; }

}  // namespace quillon::host
