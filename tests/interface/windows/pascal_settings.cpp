#include "interface/pascal_settings.h"

#include <cstdint>

namespace quillon::host {

// The words that the run-time library loads at start-up.
void UnmaskPascalExceptions() {
  const uint16_t x87 = 0x1332;
  const uint32_t sse = 0x1900;
  asm volatile("fldcw %0" ::"m"(x87) : "memory");
  asm volatile("ldmxcsr %0" ::"m"(sse) : "memory");
}

void UnmaskKeepingFlags() {
  uint16_t x87 = 0;
  uint32_t sse = 0;
  asm volatile("fnstcw %0" : "=m"(x87)::"memory");
  asm volatile("stmxcsr %0" : "=m"(sse)::"memory");
  x87 &= ~uint16_t{0x000d};
  sse &= ~uint32_t{0x0680};
  asm volatile("fldcw %0" ::"m"(x87) : "memory");
  asm volatile("ldmxcsr %0" ::"m"(sse) : "memory");
}

}  // namespace quillon::host
