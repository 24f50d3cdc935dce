/*
 * Reads and replaces the calling thread's floating-point control state in both units, x87 and SSE.
 * The two scope classes save the state, load other control words, raise the inexact flag by a
 * calculation, and reload the saved words on destruction, so nested scopes must end in reverse
 * order.
 */
#include "interface/pascal_settings.h"

#include <iomanip>

namespace quillon::host {

void PrintTo(const FloatSettings& settings, std::ostream* stream) {
  *stream << std::hex << "MXCSR 0x" << settings.sse << ", x87 control 0x" << settings.x87_control << " and flags 0x"
          << settings.x87_flags << std::dec;
}

FloatSettings CurrentFloatSettings() {
  FloatSettings settings;
  uint16_t status = 0;
  asm volatile("stmxcsr %0" : "=m"(settings.sse)::"memory");
  asm volatile("fnstcw %0" : "=m"(settings.x87_control)::"memory");
  asm volatile("fnstsw %0" : "=a"(status)::"memory");
  settings.x87_flags = status & 0xff;
  return settings;
}

namespace {

void ComputeSomethingInexact() {
  // Being volatile, the operands keep the compiler from folding 1 / 3, so the division runs and
  // raises the flag.
  volatile double sse = 1;
  sse = sse / 3;
  volatile long double x87 = 1;
  x87 = x87 / 3;
}

void LoadControlWords(const FloatSettings& saved) {
  // Comes first, because a flag still raised when its exception is unmasked would trap at the next
  // waiting x87 instruction.
  asm volatile("fnclex" ::: "memory");
  asm volatile("fldcw %0" ::"m"(saved.x87_control) : "memory");
  asm volatile("ldmxcsr %0" ::"m"(saved.sse) : "memory");
}

}  // namespace

PascalSettings::PascalSettings() : saved_(CurrentFloatSettings()) {
  asm volatile("fnclex" ::: "memory");
  UnmaskPascalExceptions();
  ComputeSomethingInexact();
}

PascalSettings::~PascalSettings() { LoadControlWords(saved_); }

HostControlWords::HostControlWords(uint16_t x87, uint32_t sse) : saved_(CurrentFloatSettings()) {
  LoadControlWords({.sse = sse, .x87_control = x87});
  ComputeSomethingInexact();
}

HostControlWords::~HostControlWords() { LoadControlWords(saved_); }

}  // namespace quillon::host
