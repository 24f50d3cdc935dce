#include "interface/heap.h"

#include <malloc.h>

namespace quillon::host {

int64_t HeapBytesInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<int64_t>(heap.uordblks + heap.hblkhd);
}

// Nothing; but malloc's caches count as in use and come and go, so this allows for half of its smallest block.
int64_t RuntimeBytesPerLoad() { return 16; }

}  // namespace quillon::host
