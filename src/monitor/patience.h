#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

namespace quillon {

// How long an operation may go on waiting, and what calls it off sooner. It waits in short slices and looks up between
// them, so that another thread can end the wait without touching the socket that is being waited for.
class Patience {
 public:
  enum class Outcome { kDone, kTimedOut, kCalledOff };

  static constexpr int64_t kNoLimit = -1;

  // The time runs from now. A negative one is no limit.
  Patience(int64_t milliseconds, std::function<bool()> is_called_off)
      : deadline_(milliseconds < 0 ? Clock::time_point::max() : Clock::now() + Milliseconds(milliseconds)),
        is_called_off_(std::move(is_called_off)) {}

  // Repeats `attempt`, which may wait for the milliseconds that it is given, until it answers true.
  template <typename Attempt>
  Outcome Await(Attempt attempt) const {
    while (!is_called_off_()) {
      const auto left = std::chrono::ceil<Milliseconds>(deadline_ - Clock::now());
      if (attempt(static_cast<int>(std::clamp(left, Milliseconds(0), kSlice).count()))) return Outcome::kDone;
      if (Clock::now() >= deadline_) return Outcome::kTimedOut;
    }
    return Outcome::kCalledOff;
  }

 private:
  using Clock = std::chrono::steady_clock;
  using Milliseconds = std::chrono::milliseconds;

  static constexpr Milliseconds kSlice{50};

  Clock::time_point deadline_;
  std::function<bool()> is_called_off_;
};

}  // namespace quillon
