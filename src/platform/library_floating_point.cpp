#include "platform/library_floating_point.h"

#include <cstring>

namespace quillon {
namespace {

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

void TLibraryFloatingPoint::LoadLibrarySettings() noexcept {
  WriteSse(kSseLibrary);
  x87_saved_ = (found_.X87Control & kX87Masks) != kX87Masks;
  if (x87_saved_) {
    // Keeps the host's x87 environment, its flags with it, and masks every x87 exception. Some processors take as long
    // to change the control word as to store and load the whole environment, which does it once each way.
    asm volatile("fnstenv %0" : "=m"(x87_environment_)::"memory");
  } else {
    found_.X87Status = ReadX87Status();
  }
  // Every x87 exception is masked by now; a Pascal host's precision and rounding are already the library's.
  if (((found_.X87Control | kX87Masks) & kX87Computing) != (kX87Library & kX87Computing)) WriteX87Control(kX87Library);
  loaded_here_ = true;
}

void TLibraryFloatingPoint::GiveBackLoaded() noexcept {
  loaded_here_ = false;
  if (x87_saved_) {
    // The host's control word and flags as they were; the stack is empty between calls, as it was then.
    asm volatile("fldenv %0" ::"m"(x87_environment_) : "memory");
  } else {
    if (((ReadX87Status() ^ found_.X87Status) & kX87Flags) != 0) WriteX87Flags(found_.X87Status, kX87Flags);
    WriteX87Control(found_.X87Control);
  }
  WriteSse(found_.Sse);
}

}  // namespace quillon
