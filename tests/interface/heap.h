#pragma once

#include <cstdint>

namespace quillon::host {

// What the process has taken from malloc() and not given back. A sanitizer's allocator is not counted; it reports leaks
// by itself.
int64_t HeapBytesInUse();

// What the compiler's runtime keeps, out of the driver's reach, of each load of a library.
int64_t RuntimeBytesPerLoad();

}  // namespace quillon::host
