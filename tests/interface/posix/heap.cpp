#include "interface/heap.h"

#include <malloc.h>

namespace quillon::host {

int64_t HeapBytesInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<int64_t>(heap.uordblks + heap.hblkhd);
}

int64_t RuntimeBytesPerLoad() { return 0; }

}  // namespace quillon::host
