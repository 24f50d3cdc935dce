#include "common/store/extended.h"

#include <bit>
#include <cmath>
#include <limits>

#include "platform/bytes.h"

namespace quillon {
namespace {

constexpr int kUnitExponent = 16383 + 63;  // the biased exponent at which the significand counts in ones
constexpr int kNotFinite = 0x7FFF;
constexpr int kSignBit = 0x8000;
constexpr uint64_t kInfinity = uint64_t{2} << 62;
constexpr uint64_t kNotANumber = uint64_t{3} << 62;

}  // namespace

TExtended::TExtended(double value) {
  if (!std::isfinite(value)) {
    Assign(std::signbit(value), kNotFinite, std::isnan(value) ? kNotANumber : kInfinity);
    return;
  }
  constexpr int kDigits = std::numeric_limits<double>::digits;
  int exponent = 0;
  const double fraction = std::frexp(std::abs(value), &exponent);
  *this = TExtended(std::signbit(value), static_cast<uint64_t>(std::ldexp(fraction, kDigits)), exponent - kDigits);
}

TExtended::TExtended(int64_t value)
    : TExtended(value < 0, value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value), 0) {}

TExtended::TExtended(bool negative, uint64_t magnitude, int exponent) {
  if (magnitude == 0) {
    Assign(negative, 0, 0);
    return;
  }
  const int shift = std::countl_zero(magnitude);
  Assign(negative, kUnitExponent + exponent - shift, magnitude << shift);
}

void TExtended::Assign(bool negative, int biased_exponent, uint64_t significand) {
  Store(&bytes_[0], significand);
  Store(&bytes_[8], static_cast<uint16_t>(biased_exponent | (negative ? kSignBit : 0)));
}

double TExtended::ToDouble() const {
  const auto significand = Load<uint64_t>(&bytes_[0]);
  const int top = Load<uint16_t>(&bytes_[8]);
  const int biased_exponent = top & ~kSignBit;
  if (biased_exponent == kNotFinite && significand != kInfinity) return std::numeric_limits<double>::quiet_NaN();
  const double magnitude = std::ldexp(static_cast<double>(significand), biased_exponent - kUnitExponent);
  return (top & kSignBit) != 0 ? -magnitude : magnitude;
}

}  // namespace quillon
