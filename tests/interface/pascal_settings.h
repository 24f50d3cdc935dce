#pragma once

#include <cstdint>
#include <ostream>

namespace quillon::host {

// The floating-point settings of the calling thread: MXCSR, and the x87 control and status words.
struct FloatSettings {
  uint32_t sse = 0;
  uint16_t x87_control = 0;
  uint16_t x87_flags = 0;  // of the status word, the exceptions, the stack fault and the summary bit

  bool operator==(const FloatSettings&) const = default;
};

void PrintTo(const FloatSettings& settings, std::ostream* stream);

FloatSettings CurrentFloatSettings();

// Unmasks the three exceptions the way that the platform's Pascal run-time library does.
void UnmaskPascalExceptions();

// Unmasks them without clearing the flags first, as the C library's function for it does.
void UnmaskKeepingFlags();

// Gives the thread, for the length of a scope, the control words `x87` and `sse` of some host. It has computed
// something inexact under them, and so raised that flag in both units. Then puts back what the thread had.
class HostControlWords {
 public:
  HostControlWords(uint16_t x87, uint32_t sse);
  ~HostControlWords();
  HostControlWords(const HostControlWords&) = delete;
  HostControlWords& operator=(const HostControlWords&) = delete;

 private:
  FloatSettings saved_;
};

// Gives the thread, for the length of a scope, the settings of a program written in Pascal: invalid operation,
// division by zero and overflow trap. It has also computed something inexact, and so raised that flag in both units.
// Then puts back what the thread had.
class PascalSettings {
 public:
  PascalSettings();
  ~PascalSettings();
  PascalSettings(const PascalSettings&) = delete;
  PascalSettings& operator=(const PascalSettings&) = delete;

 private:
  FloatSettings saved_;
};

}  // namespace quillon::host
