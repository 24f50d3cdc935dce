#include "platform/masked_floating_point.h"

#include <cstring>
#include <utility>

namespace quillon {
namespace {

// On Linux in the static part of each thread's storage: reaching it takes no call, and a library that is loaded and
// unloaded again and again leaves no stale entries in the dynamic part, which LeakSanitizer would misread.
#ifdef _WIN32
thread_local TMaskedFloatingPoint* innermost = nullptr;
#else
[[gnu::tls_model("initial-exec")]] thread_local TMaskedFloatingPoint* innermost = nullptr;
#endif

uint16_t ReadX87Status() {
  uint16_t status = 0;
  asm volatile("fnstsw %0" : "=a"(status)::"memory");
  return status;
}

void WriteSse(uint32_t value) { asm volatile("ldmxcsr %0" ::"m"(value) : "memory"); }

void WriteX87Control(uint16_t value) { asm volatile("fldcw %0" ::"m"(value) : "memory"); }

// The x87 flags can only be cleared all at once, or be loaded with the whole environment.
void WriteX87Flags(uint16_t status, uint16_t flags) {
  if ((status & flags) == 0) {
    asm volatile("fnclex" ::: "memory");
    return;
  }
  // The environment of protected mode: control, status and tag words, each in 32 bits, then the last instruction's
  // and operand's addresses.
  unsigned char environment[28];
  asm volatile("fnstenv %0" : "=m"(environment)::"memory");
  uint16_t now;
  std::memcpy(&now, environment + 4, sizeof now);
  now = static_cast<uint16_t>((now & ~flags) | (status & flags));
  std::memcpy(environment + 4, &now, sizeof now);
  asm volatile("fldenv %0" ::"m"(environment) : "memory");
}

}  // namespace

TMaskedFloatingPoint* TMaskedFloatingPoint::Innermost() noexcept { return innermost; }

void TMaskedFloatingPoint::MaskForLibrary() noexcept {
  found_.X87Status = ReadX87Status();
  WriteSse(found_.Sse | kSseMasks);
  if ((found_.X87Control & kX87Masks) != kX87Masks) WriteX87Control(found_.X87Control | kX87Masks);
  masked_here_ = true;
  outer_ = std::exchange(innermost, this);
}

void TMaskedFloatingPoint::GiveBack() noexcept {
  innermost = outer_;
  masked_here_ = false;
  // The flags first, so that none is pending under an unmasked control word that the host did not have pending.
  if (((ReadX87Status() ^ found_.X87Status) & kX87Flags) != 0) WriteX87Flags(found_.X87Status, kX87Flags);
  WriteX87Control(found_.X87Control);
  WriteSse(found_.Sse);
}

}  // namespace quillon
