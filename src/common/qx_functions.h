#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/bcd.h"
#include "platform/bytes.h"
#include "platform/code_page.h"
#include "platform/format_settings.h"
#include "platform/object.h"

// The framework's small helpers for numbers, UTF-8 and classes.
namespace quillon {

inline const TFormatSettings& QxFormatSettings() { return LocaleFormatSettings(); }

// Infinity beyond the range of a double.
double PowerOfTen(uint32_t exponent);

// Stores `source` in `target` with another precision and scale, and tells whether every non-zero digit found a place.
// A precision or scale that no record can have leaves `target` as it was.
bool RescaleBcd(const TBcdValue& source, TBcdValue& target, int precision, int scale);

// Convert into `buffer`, terminate the result and return its length with the terminator. When the text fills the buffer
// exactly, its last character gives way to the terminator; when it does not fit, or is empty, the result is 0.
// An empty `buffer` asks for the length needed, without the terminator.
size_t WideToUtf8Buf(std::span<char> buffer, std::u16string_view source);
size_t Utf8ToWideBuf(std::span<char16_t> buffer, std::string_view source);

inline std::string WideToUtf8(std::u16string_view text) { return EncodeText(kUtf8CodePage, text); }
inline std::u16string Utf8ToWide(std::string_view text) { return DecodeText(kUtf8CodePage, text); }
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);

// How many bytes at the end are the start of a character whose rest is missing.
size_t Utf8TailLength(ByteView bytes);

// -1, 0 or 1 by address.
int ComparePointers(const void* a, const void* b);

// Whether `object`, which may be null, is of the class or of one derived from it. Names are the only way to tell when
// the object comes from another module; IsClassProc goes by them whenever this code runs inside a library.
bool IsClassOf(const TObject* object, const TClass& type);
bool IsClassOfByName(const TObject* object, const TClass& type);
bool IsClassProc(const TObject* object, const TClass& type);

// The trimmed name at `position` (from 0) in a list separated by ';'. Moves `position` past the separator, or to the
// end of the list.
std::u16string_view NextFieldName(std::u16string_view list, size_t& position);

}  // namespace quillon
