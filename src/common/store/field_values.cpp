/*
 * Fits field values into buffers of fixed size and reads objects out of record slots. Both
 * line-break functions share one template, which picks the CutText overload for its character type
 * so that a cut does not leave half a character. The slot functions turn a stored handle into a
 * reference and refuse an empty one.
 */
#include "common/store/field_values.h"

#include <cmath>

#include "common/mem_utils.h"
#include "common/qx_functions.h"
#include "platform/exceptions.h"
#include "platform/text.h"

namespace quillon {
namespace {

template <typename Char>
size_t ExpandLineBreaks(std::basic_string_view<Char> source, std::span<Char> destination) {
  source = source.substr(0, source.find(Char{}));
  const size_t capacity = destination.size() - 1;
  size_t read = 0;
  size_t written = 0;
  for (; read < source.size() && written < capacity; ++read) {
    if (source[read] == '\n' && (read == 0 || source[read - 1] != '\r')) destination[written++] = '\r';
    if (written < capacity) destination[written++] = source[read];
  }
  // A character of several units may be copied only in part when the room runs out, so those units
  // are taken off again. With room for 3 bytes, "ab" and a two-byte character stop at read 3;
  // CutText gives 2, and written drops from 3 to 2.
  written -= read - CutText(source, read).size();
  destination[written] = 0;
  return written;
}

template <typename T>
T& RequiredObjectOfSlot(const uint8_t* slot) {
  TObject* const object = HandleToObject(Load<void*>(slot));
  Ensure(object != nullptr);
  return static_cast<T&>(*object);
}

}  // namespace

double RoundToScale(int scale, double value) {
  constexpr double kLargestRounded = 0x1p50;
  if (scale <= 0 || !std::isnormal(value) || std::abs(value) >= kLargestRounded) return value;
  const double factor = PowerOfTen(static_cast<uint32_t>(scale));
  const double scaled = value * factor;
  const double rounded = std::round(scaled);
  // A value that already fits the scale is returned as it came, without the error that dividing
  // back could add.
  return rounded == scaled ? value : rounded / factor;
}

std::string_view CutText(std::string_view text, size_t limit) {
  return text.size() <= limit ? text : text.substr(0, WholeCharacterPrefix(AnsiCodePage(), text, limit));
}

std::u16string_view CutText(std::u16string_view text, size_t limit) {
  return text.substr(0, WholeCharacterPrefix(text, limit));
}

size_t ExpandLineBreaksAnsi(std::string_view source, std::span<char> destination) {
  return ExpandLineBreaks(source, destination);
}

size_t ExpandLineBreaksWide(std::u16string_view source, std::span<char16_t> destination) {
  return ExpandLineBreaks(source, destination);
}

TBlob& BlobOfSlot(const uint8_t* slot) { return RequiredObjectOfSlot<TBlob>(slot); }

Variant& VariantOfSlot(const uint8_t* slot) { return RequiredObjectOfSlot<TVariantObject>(slot).Value; }

void CheckDataSize(bool valid) {
  if (!valid) throw Exception(u"Invalid data size");
}

void StoreVarBytes(void* target, ByteView bytes, uint16_t limit) {
  CheckDataSize(bytes.size() <= limit);
  // The bytes move before the count is stored, so a source overlapping the count is read first.
  MoveBytes(bytes.data(), static_cast<uint8_t*>(target) + sizeof(uint16_t), bytes.size());
  Store(target, static_cast<uint16_t>(bytes.size()));
}

}  // namespace quillon
