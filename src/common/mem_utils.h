#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/date_time.h"
#include "platform/object.h"

// Low-level routines on bytes, fixed-length texts and dates.
namespace quillon {

// The ranges may overlap, and may be null when `count` is 0.
inline void MoveBytes(const void* source, void* destination, size_t count) {
  if (count != 0) std::memmove(destination, source, count);
}

// The handle that a record keeps for a shared object is the object's address, so there is nothing to release.
inline void* ObjectToHandle(TObject* object) { return object; }
inline TObject* HandleToObject(void* handle) { return static_cast<TObject*>(handle); }
inline void ReleaseHandle(void* /*handle*/) {}

// Copies up to the terminator or `maximum` code units, then terminates: `destination` needs room for one more.
void CopyWideCharsMax(char16_t* destination, const char16_t* source, size_t maximum);

inline size_t WideLength(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

// Without the spaces and zero characters at the end.
std::string_view WithoutPadding(std::string_view text);
std::u16string_view WithoutPadding(std::u16string_view text);

// A length of -1 means up to the terminator. All but TrimmedAnsiCopy overwrite the padding with zeros.
void TrimAnsiRight(char* buffer, int length = -1);
void TrimWideRight(char16_t* buffer, int length = -1);
std::string TrimmedAnsiCopy(const char* buffer, int length = -1);
std::u16string TrimmedWideCopy(char16_t* buffer, int length = -1);

// -1, 0 or 1 by the rules of the user's locale.
int CompareWide(std::u16string_view a, std::u16string_view b);
int CompareWideNoCase(std::u16string_view a, std::u16string_view b);
int CompareWideN(const char16_t* a, const char16_t* b, size_t count);
int CompareWideNoCaseN(const char16_t* a, const char16_t* b, size_t count);

// Writes two upper-case digits for each byte, and no terminator. `destination` must have room for them.
void BytesToWideHex(ByteView bytes, std::span<char16_t> destination);

// Read pairs of digits until `destination` is full or something else comes, and return the bytes written.
size_t AnsiHexToBytes(std::string_view hex, ByteSpan destination);
size_t WideHexToBytes(std::u16string_view hex, ByteSpan destination);

inline std::optional<TDateTime> TryMakeDate(int year, int month, int day) { return TryEncodeDate(year, month, day); }

inline std::optional<TDateTime> TryMakeTime(int hour, int minute, int second, int millisecond) {
  return TryEncodeTime(hour, minute, second, millisecond);
}

std::optional<TDateTime> TryMakeDateTime(int year, int month, int day, int hour, int minute, int second,
                                         int millisecond);

// These raise EConvertError for a moment that does not exist.
TDateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);
inline TDateTime StampToDateTime(TTimeStamp stamp) { return TimeStampToDateTime(stamp); }

}  // namespace quillon
