/*
 * Helpers for powers of ten, BCD rescaling, UTF-8 conversion, class tests and name lists. They
 * keep no state between calls, except that IsClassProc() settles once how it compares classes. The
 * two buffer conversions first make sure that the text fits, then share Terminate() for the
 * closing zero.
 */
#include "common/qx_functions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>

#include "platform/system.h"
#include "platform/text.h"

namespace quillon {
namespace {

// The index is the exponent, and a double holds each of these values exactly.
constexpr std::array kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                     1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
constexpr int kLongestUtf8Sequence = 6;

bool IsContinuationByte(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Terminates the `length` code units in `buffer`, at the cost of the last character when they fill it.
template <typename Char, typename ContinuesCharacter>
size_t Terminate(std::span<Char> buffer, size_t length, ContinuesCharacter continues_character) {
  // Nothing is written for an empty text, not even a terminator.
  if (length == 0) return 0;
  if (length == buffer.size()) {
    // Drops the whole last character, not just a unit: a buffer of 3 holding 61 C3 A9 is cut at
    // C3, and the result is 2.
    --length;
    while (length > 0 && continues_character(buffer[length])) --length;
  }
  buffer[length] = 0;
  return length + 1;
}

template <typename Predicate>
bool AnyClassOf(const TObject* object, Predicate predicate) {
  // Walks from the object's own class up to the root; a null object has no class to test and gives
  // false.
  for (const TClass* type = object ? &object->ClassType() : nullptr; type; type = type->Parent) {
    if (predicate(*type)) return true;
  }
  return false;
}

}  // namespace

double PowerOfTen(uint32_t exponent) {
  constexpr uint32_t kStep = kPowersOfTen.size() - 1;
  double power = 1;
  for (; exponent > kStep; exponent -= kStep) {
    power *= kPowersOfTen[kStep];
    // Infinity cannot change any more, so a huge exponent does not cost millions of rounds.
    if (std::isinf(power)) return power;
  }
  // At most 18 is left here. For 40 the loop makes 1e36 in two steps, and this multiplies by 1e4.
  return power * kPowersOfTen[exponent];
}

bool RescaleBcd(const TBcdValue& source, TBcdValue& target, int precision, int scale) {
  if (precision < 0 || precision > TBcdValue::kMaxDigits || scale < 0 || scale > TBcdValue::kScaleMask) return false;

  TBcdValue result;
  result.Precision = static_cast<uint8_t>(precision);
  result.SignAndScale = static_cast<uint8_t>((source.SignAndScale & TBcdValue::kSignBit) | scale);
  // Lines up the decimal points. From 123.45 (precision 5, scale 2) to precision 6, scale 1, the
  // shift is 3 - 5 = -2: digits move two places right, and the 5 falls off without rounding.
  const int shift = (source.Precision - source.Scale()) - (precision - scale);
  bool exact = true;
  for (int from = 0; from < std::min<int>(source.Precision, TBcdValue::kMaxDigits); ++from) {
    const int to = from - shift;
    if (to >= 0 && to < precision) {
      result.SetDigit(to, source.Digit(from));
    } else if (source.Digit(from) != 0) {
      exact = false;
    }
  }
  // Built apart and stored last, so `source` and `target` may be the same record.
  target = result;
  return exact;
}

size_t WideToUtf8Buf(std::span<char> buffer, std::u16string_view source) {
  if (buffer.empty()) return WideToUtf8(source).size();
  // A UTF-16 unit takes at most three bytes in UTF-8. Dividing the size avoids an overflow, and
  // only a doubtful case pays for a trial conversion.
  const bool surely_fits = buffer.size() / 3 >= source.size();
  if (!surely_fits && WideToUtf8(source).size() > buffer.size()) return 0;
  return Terminate(buffer, EncodeUtf8(source, buffer), IsContinuationByte);
}

size_t Utf8ToWideBuf(std::span<char16_t> buffer, std::string_view source) {
  if (buffer.empty()) return Utf8ToWide(source).size();
  // A byte of UTF-8 never yields more than one UTF-16 unit.
  const bool surely_fits = buffer.size() >= source.size();
  if (!surely_fits && Utf8ToWide(source).size() > buffer.size()) return 0;
  return Terminate(buffer, DecodeUtf8(source, buffer), IsLowSurrogate);
}

std::string AnsiToUtf8(std::string_view text) {
  // ASCII text is the same in both encodings; other text goes through UTF-16.
  return IsAscii(text) ? std::string(text) : WideToUtf8(AnsiToWide(text));
}

std::string Utf8ToAnsi(std::string_view text) {
  return IsAscii(text) ? std::string(text) : WideToAnsi(Utf8ToWide(text));
}

size_t Utf8TailLength(ByteView bytes) {
  for (size_t tail = 1; tail <= std::min<size_t>(bytes.size(), kLongestUtf8Sequence); ++tail) {
    const uint8_t byte = bytes[bytes.size() - tail];
    if (IsContinuationByte(byte)) continue;
    // The leading one bits of a first byte give the sequence's length. After E2 82 the tail is 2
    // of 3 announced, so the result is 2; after E2 82 AC it is 0.
    const size_t announced = std::min(std::countl_one(byte), kLongestUtf8Sequence);
    return tail < announced ? tail : 0;
  }
  return 0;
}

// std::less orders even unrelated pointers, which the built-in operator does not promise.
int ComparePointers(const void* a, const void* b) { return std::less()(b, a) - std::less()(a, b); }

bool IsClassOf(const TObject* object, const TClass& type) {
  return AnyClassOf(object, [&type](const TClass& candidate) { return &candidate == &type; });
}

bool IsClassOfByName(const TObject* object, const TClass& type) {
  return AnyClassOf(object, [&type](const TClass& candidate) { return candidate.Name == type.Name; });
}

bool IsClassProc(const TObject* object, const TClass& type) {
  // Chosen on the first call and kept for the later ones.
  static const auto test = RunsInsideLibrary() ? IsClassOfByName : IsClassOf;
  return test(object, type);
}

std::u16string_view NextFieldName(std::u16string_view list, size_t& position) {
  const size_t start = std::min(position, list.size());
  const size_t end = std::min(list.find(u';', start), list.size());
  // From "ID; Name" the first call gives ID and position 3, the second Name and position 8, the
  // list's size. An empty name can also come from ";;", so the end shows in `position`, not in the
  // result.
  position = std::min(end + 1, list.size());
  return Trim(list.substr(start, end - start));
}

}  // namespace quillon
