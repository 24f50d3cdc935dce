#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/store/blob.h"
#include "platform/bytes.h"
#include "platform/variant.h"

// Small steps that the conversions of field values share.
namespace quillon {

// Rounds to `scale` decimal places, a half away from zero. A scale of 0 or less means that none is declared.
double RoundToScale(int scale, double value);

// The longest start of `text` that has at most `limit` code units and splits no character.
std::string_view CutText(std::string_view text, size_t limit);
std::u16string_view CutText(std::u16string_view text, size_t limit);

// Copies the whole characters of `text` that fit in `capacity` code units, and a terminator after them.
template <typename Char>
void StoreText(void* target, std::basic_string_view<Char> text, size_t capacity) {
  if (text.size() > capacity) text = CutText(text, capacity);
  const size_t size = text.size() * sizeof(Char);
  if (size != 0) std::memmove(target, text.data(), size);
  Store(static_cast<uint8_t*>(target) + size, Char{});
}

// Copy `source` up to its first zero, with a carriage return before every line feed that has none. The copy is cut to
// leave the last element of `destination` for the terminator. Return its length.
size_t ExpandLineBreaksAnsi(std::string_view source, std::span<char> destination);
size_t ExpandLineBreaksWide(std::u16string_view source, std::span<char16_t> destination);

// The bytes of a var-bytes value, which follow its 16-bit count.
inline ByteView VarBytesAt(const void* value) {
  return {static_cast<const uint8_t*>(value) + sizeof(uint16_t), Load<uint16_t>(value)};
}

// Writes the count and the bytes, or raises "Invalid data size" when there are more than `limit`.
void StoreVarBytes(void* target, ByteView bytes, uint16_t limit);
void CheckDataSize(bool valid);

// The value whose handle a slot holds. An empty slot is a consistency failure.
TBlob& BlobOfSlot(const uint8_t* slot);
Variant& VariantOfSlot(const uint8_t* slot);

inline constexpr std::u16string_view kCannotConvert = u"Cannot convert type";

inline bool IsNumber(const Variant& value) { return value.IsInteger() || value.IsReal(); }

// A Boolean takes two bytes, or one where its slot has no more.
inline bool LoadBoolean(const uint8_t* stored, int32_t size) {
  return (size == 1 ? *stored : Load<uint16_t>(stored)) != 0;
}

}  // namespace quillon
