#pragma once

#include <cstdint>

namespace quillon {

// Runs the library's code and the engine's in floating-point settings of the library's own, whatever the calling
// thread's: every exception masked, the x87 unit, where `long double` is computed, at 64-bit precision and rounding to
// nearest, and the SSE unit rounding to nearest, with denormals neither flushed to zero nor read as zero. These are C's
// defaults. A host written in Pascal unmasks invalid operation, division by zero and overflow; one built by Microsoft's
// compiler computes at 53-bit precision, and Direct3D may leave it at 24; each would get other numbers, or a trap.
//
// The constructor loads those settings where the thread's differ. The destructor gives back exactly what it found:
// both control words, and the SSE flags as the host had them, so that those which the host had raised stay raised and
// those which the library raised are cleared. Where the host's settings differ, the same holds for the x87 flags, for
// one of them left raised would trap at the host's next x87 instruction where it had unmasked that exception. Where
// the host's settings are the library's, as in C and C++ programs, the x87 flags stay as the library leaves them:
// then none can trap, and reading the x87 status word at every call would cost more than all the rest. That path
// reads two registers and loads them back, which costs little where they have not changed.
//
// One lives on the stack of the thread that it serves, at each entry into the library; one made inside another finds
// the library's settings, and leaves them.
class TLibraryFloatingPoint {
 public:
  // Inlined: a call would cost as much as what they do.
  [[gnu::always_inline]] TLibraryFloatingPoint() noexcept {
    ReadHostSettings();
    TLibraryFloatingPoint*& host_entry = host_entry_;
    if (!host_entry) {
      host_entry = this;
      host_slot_ = &host_entry;
    }
  }
  [[gnu::always_inline]] ~TLibraryFloatingPoint() {
    GiveBack();
    if (host_slot_) *host_slot_ = nullptr;
  }
  TLibraryFloatingPoint(const TLibraryFloatingPoint&) = delete;
  TLibraryFloatingPoint& operator=(const TLibraryFloatingPoint&) = delete;

  // Runs `callback`, the host's code, with the settings that the library's entry on this thread found; then takes the
  // settings that the callback leaves as the host's from then on, flags included, and loads the library's again. An
  // entry into the library that the callback makes is an entry from the host. Where the host's settings are the
  // library's, the callback gets the x87 flags cleared, for it may unmask an exception without clearing them first.
  template <typename Callback>
  static void RunAsHost(Callback&& callback) {
    TLibraryFloatingPoint* const entry = host_entry_;
    if (!entry) return callback();  // no traced call runs outside an entry
    if (!entry->loaded_here_) asm volatile("fnclex" ::: "memory");
    entry->GiveBack();
    host_entry_ = nullptr;
    callback();
    host_entry_ = entry;
    entry->ReadHostSettings();
  }

 private:
  static constexpr uint32_t kSseFlags = 0x003f;
  static constexpr uint32_t kSseLibrary = 0x1f80;  // every exception masked, rounding to nearest, FTZ and DAZ off
  static constexpr uint16_t kX87Masks = 0x003f;
  static constexpr uint16_t kX87Computing = 0x0f3f;  // the masks, the precision and the rounding
  static constexpr uint16_t kX87Library = 0x037f;    // every exception masked, 64-bit precision, rounding to nearest
  static constexpr uint16_t kX87Flags = 0x00ff;      // the six exceptions, stack fault and the summary bit

  struct TSettings {
    uint32_t Sse;
    uint16_t X87Control;
    uint16_t X87Status;  // read only where the host's settings differ, and its x87 unit has every exception masked

    bool AreLibrarySettings() const {
      return (Sse & ~kSseFlags) == kSseLibrary && (X87Control & kX87Computing) == (kX87Library & kX87Computing);
    }
  };

  // Takes the thread's settings as the host's, and loads the library's where they differ.
  [[gnu::always_inline]] void ReadHostSettings() noexcept {
    asm volatile("stmxcsr %0" : "=m"(found_.Sse)::"memory");
    asm volatile("fnstcw %0" : "=m"(found_.X87Control)::"memory");
    if (!found_.AreLibrarySettings()) LoadLibrarySettings();
  }
  [[gnu::always_inline]] void GiveBack() noexcept {
    if (loaded_here_) {
      GiveBackLoaded();
    } else {
      asm volatile("ldmxcsr %0" ::"m"(found_.Sse) : "memory");
      asm volatile("fldcw %0" ::"m"(found_.X87Control) : "memory");
    }
  }

  // Out of line, so that the path of a host in the library's settings stays a few instructions in every export.
  [[gnu::noinline]] void LoadLibrarySettings() noexcept;
  [[gnu::noinline]] void GiveBackLoaded() noexcept;

  // The entry through which the host's code called into the library on this thread, while it runs there. On Linux in
  // the static part of each thread's storage: reaching it takes no call, and a library that is loaded and unloaded
  // again and again leaves no stale entries in the dynamic part, which LeakSanitizer would misread.
#ifdef _WIN32
  static inline thread_local TLibraryFloatingPoint* host_entry_ = nullptr;
#else
  [[gnu::tls_model("initial-exec")]] static inline thread_local TLibraryFloatingPoint* host_entry_ = nullptr;
#endif

  TSettings found_;
  unsigned char x87_environment_[28];  // control, status and tag words and the last operation's addresses
  bool x87_saved_ = false;             // whether the host's x87 unit had an exception unmasked, and so is kept there
  bool loaded_here_ = false;
  // This thread's `host_entry_`, where this is the entry at which the host called in. Windows reaches a thread's
  // variable through a call, and this saves one.
  TLibraryFloatingPoint** host_slot_ = nullptr;
};

}  // namespace quillon
