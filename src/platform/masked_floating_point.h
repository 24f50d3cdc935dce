#pragma once

#include <cstdint>

namespace quillon {

// Keeps floating-point exceptions from trapping in the library's code and the engine's, whatever the calling thread's
// settings: a host written in Pascal runs with invalid operation, division by zero and overflow unmasked.
//
// The constructor masks every exception, in the SSE unit (MXCSR) and in the x87 unit, where `long double` is computed.
// The destructor gives back exactly what it found: both control words, and the exception flags as the host had them, so
// that those which the host had raised stay raised and those which the library raised are cleared. Where the host has
// masked every exception already, as C and C++ programs do, nothing is written unless the library raised a flag, and
// an x87 flag is cleared with the environment only where the host had raised one of its own.
//
// One lives on the stack of the thread that it serves, at each entry into the library; nested ones cost a few reads.
class TMaskedFloatingPoint {
 public:
  TMaskedFloatingPoint() noexcept {
    found_ = Read();
    if (!found_.IsMasked()) [[unlikely]]
      MaskForLibrary();
  }
  ~TMaskedFloatingPoint() {
    if (masked_here_) [[unlikely]] {
      GiveBack();
    } else if (const TSettings now = Read(); now.Sse != found_.Sse || now.X87Control != found_.X87Control ||
                                             ((now.X87Status ^ found_.X87Status) & kX87Flags) != 0) [[unlikely]] {
      Restore(now);
    }
  }
  TMaskedFloatingPoint(const TMaskedFloatingPoint&) = delete;
  TMaskedFloatingPoint& operator=(const TMaskedFloatingPoint&) = delete;

  // Runs `callback`, the host's code, with the host's own settings, as the innermost library entry on this thread found
  // them; the flags that the callback raises are the host's from then on. Then masks again.
  template <typename Callback>
  static void RunAsHost(Callback&& callback) {
    TMaskedFloatingPoint* const entry = Innermost();
    if (!entry) return callback();
    entry->GiveBack();
    // Were the callback to throw, the host's settings would stay until the entry gave them back anyway: no harm.
    callback();
    entry->found_ = Read();
    entry->MaskForLibrary();
  }

 private:
  static constexpr uint32_t kSseMasks = 0x1f80;  // invalid, denormal, division by zero, overflow, underflow, precision
  static constexpr uint16_t kX87Masks = 0x003f;
  static constexpr uint16_t kX87Flags = 0x00ff;  // the six exceptions, stack fault and the summary bit

  struct TSettings {
    uint32_t Sse;
    uint16_t X87Control;
    uint16_t X87Status;

    bool IsMasked() const { return (Sse & kSseMasks) == kSseMasks && (X87Control & kX87Masks) == kX87Masks; }
  };

  static TSettings Read() noexcept {
    TSettings settings;
    asm volatile("stmxcsr %0" : "=m"(settings.Sse)::"memory");
    asm volatile("fnstcw %0" : "=m"(settings.X87Control)::"memory");
    asm volatile("fnstsw %0" : "=a"(settings.X87Status)::"memory");
    return settings;
  }

  // The innermost entry on this thread that has masked the host's settings, if one has.
  static TMaskedFloatingPoint* Innermost() noexcept;
  void MaskForLibrary() noexcept;
  // Puts back all that the entry found, and ends its place as the innermost.
  void GiveBack() noexcept;
  // Puts back what the library's code changed of the settings that the entry found.
  void Restore(TSettings now) const noexcept;

  TSettings found_;
  bool masked_here_ = false;
  TMaskedFloatingPoint* outer_ = nullptr;  // the entry that masked before this one on this thread
};

}  // namespace quillon
