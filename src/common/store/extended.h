#pragma once

#include <array>
#include <cstdint>

namespace quillon {

// The x87's 80-bit real, which is the value of an fdtExtended field whatever the processor's own long double is.
// It holds every double and every 64-bit integer exactly.
class TExtended {
 public:
  TExtended() = default;
  explicit TExtended(double value);
  explicit TExtended(int64_t value);
  explicit TExtended(uint64_t value) : TExtended(false, value, 0) {}

  double ToDouble() const;

 private:
  // The number `magnitude` times 2 to the power of `exponent`.
  TExtended(bool negative, uint64_t magnitude, int exponent);
  void Assign(bool negative, int biased_exponent, uint64_t significand);

  std::array<uint8_t, 10> bytes_{};  // the 64-bit significand, then 15 bits of exponent and the sign
};
static_assert(sizeof(TExtended) == 10);

}  // namespace quillon
