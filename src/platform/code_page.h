#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Conversions between UTF-16 and the 8-bit code pages, which go by their Windows numbers on every system.
// Bad input is never an error: an invalid sequence or a lone surrogate becomes U+FFFD, a character that the code page
// lacks becomes one '?' for each of its code units. A code page that the system does not have raises EOSError.
// All of it is thread-safe.
namespace quillon {

using CodePage = uint32_t;

inline constexpr CodePage kUtf8CodePage = 65001;

// The code page of the user's 8-bit text.
CodePage AnsiCodePage();

// For tests: makes AnsiCodePage() answer `code_page` from now on.
void SetAnsiCodePage(CodePage code_page);

std::u16string DecodeText(CodePage code_page, std::string_view text);
std::string EncodeText(CodePage code_page, std::u16string_view text);

inline std::u16string AnsiToWide(std::string_view text) { return DecodeText(AnsiCodePage(), text); }
inline std::string WideToAnsi(std::u16string_view text) { return EncodeText(AnsiCodePage(), text); }

// Convert as many whole characters as `target` has room for, without allocating, and return the code units written.
size_t DecodeUtf8(std::string_view text, std::span<char16_t> target);
size_t EncodeUtf8(std::u16string_view text, std::span<char> target);

// The length of the longest start of `text` that has at most `limit` bytes and ends on a whole character.
// `text` must begin at the start of a character.
size_t WholeCharacterPrefix(CodePage code_page, std::string_view text, size_t limit);

}  // namespace quillon
