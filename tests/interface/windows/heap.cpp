#include "interface/heap.h"

#include <malloc.h>

namespace quillon::host {

int64_t HeapBytesInUse() {
  int64_t bytes = 0;
  for (_HEAPINFO block{}; _heapwalk(&block) == _HEAPOK;) {
    if (block._useflag == _USEDENTRY) bytes += block._size;
  }
  return bytes;
}

// MinGW's thread library is linked into the DLL, and never frees its own locks and thread records.
int64_t RuntimeBytesPerLoad() { return 256 * sizeof(void*); }

}  // namespace quillon::host
