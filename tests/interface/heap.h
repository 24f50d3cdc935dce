#pragma once

#include <cstdint>

namespace quillon::host {

// What the process has taken from malloc() and not given back. A sanitizer's allocator is not counted; it reports leaks
// by itself.
int64_t HeapBytesInUse();

}  // namespace quillon::host
