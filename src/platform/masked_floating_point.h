#pragma once

#include <cstdint>

namespace quillon {

// Keeps floating-point exceptions from trapping in the library's code and the engine's, whatever the calling thread's
// settings: a host written in Pascal runs with invalid operation, division by zero and overflow unmasked.
//
// The constructor masks every exception, in the SSE unit (MXCSR) and in the x87 unit, where `long double` is computed.
// The destructor gives back exactly what it found: both control words, and the SSE flags as the host had them, so that
// those which the host had raised stay raised and those which the library raised are cleared. Where the host had
// unmasked an exception, the same holds for the x87 flags, for one of them left raised would trap at the host's next
// x87 instruction. Where the host had masked every exception, as C and C++ programs do, the x87 flags stay as the
// library leaves them: then none can trap, and reading the x87 status word at every call would cost more than all
// the rest. That path reads two registers and loads them back, which costs little where they have not changed.
//
// One lives on the stack of the thread that it serves, at each entry into the library.
class TMaskedFloatingPoint {
 public:
  // Inlined: a call would cost as much as what they do.
  [[gnu::always_inline]] TMaskedFloatingPoint() noexcept {
    asm volatile("stmxcsr %0" : "=m"(found_.Sse)::"memory");
    asm volatile("fnstcw %0" : "=m"(found_.X87Control)::"memory");
    if (!found_.IsMasked()) MaskForLibrary();
  }
  [[gnu::always_inline]] ~TMaskedFloatingPoint() {
    if (masked_here_) {
      GiveBack();
    } else {
      asm volatile("ldmxcsr %0" ::"m"(found_.Sse) : "memory");
      asm volatile("fldcw %0" ::"m"(found_.X87Control) : "memory");
    }
  }
  TMaskedFloatingPoint(const TMaskedFloatingPoint&) = delete;
  TMaskedFloatingPoint& operator=(const TMaskedFloatingPoint&) = delete;

  // Runs `callback`, the host's code, with the host's own settings, as the innermost library entry on this thread that
  // masked them found them; the flags that the callback raises are the host's from then on. Then masks again. Where the
  // host had masked every exception, the callback runs in the library's settings, and the entry's exit puts back what
  // it found: flags that the callback raised in MXCSR are not kept.
  template <typename Callback>
  static void RunAsHost(Callback&& callback) {
    TMaskedFloatingPoint* const entry = Innermost();
    if (!entry) return callback();
    entry->GiveBack();
    callback();
    asm volatile("stmxcsr %0" : "=m"(entry->found_.Sse)::"memory");
    asm volatile("fnstcw %0" : "=m"(entry->found_.X87Control)::"memory");
    entry->MaskForLibrary();
  }

 private:
  static constexpr uint32_t kSseMasks = 0x1f80;  // invalid, denormal, division by zero, overflow, underflow, precision
  static constexpr uint16_t kX87Masks = 0x003f;
  static constexpr uint16_t kX87Flags = 0x00ff;  // the six exceptions, stack fault and the summary bit

  struct TSettings {
    uint32_t Sse;
    uint16_t X87Control;
    uint16_t X87Status;  // read only where the host had unmasked an SSE exception, and no x87 one

    bool IsMasked() const { return (Sse & kSseMasks) == kSseMasks && (X87Control & kX87Masks) == kX87Masks; }
  };

  // The innermost entry on this thread that has masked the host's settings, if one has.
  static TMaskedFloatingPoint* Innermost() noexcept;
  // Out of line, so that the path of a host that masks everything stays a few instructions in every export.
  [[gnu::noinline]] void MaskForLibrary() noexcept;
  // Puts back all that the entry found, and ends its place as the innermost.
  [[gnu::noinline]] void GiveBack() noexcept;

  TSettings found_;
  unsigned char x87_environment_[28];  // control, status and tag words and the last operation's addresses
  bool x87_saved_ = false;             // whether the host's x87 unit had an exception unmasked, and so is kept there
  bool masked_here_ = false;
  TMaskedFloatingPoint* outer_;  // the entry that masked before this one on this thread, set by MaskForLibrary()
};

}  // namespace quillon
