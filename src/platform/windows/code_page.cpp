#include "platform/os.h"
#include "platform/windows/win32.h"

namespace quillon::os {
namespace {

constexpr size_t kLongestCharacter = 4;

// The code pages from 50000 on are converted by rules instead of tables, and most of them allow no flags.
DWORD IfAllowed(CodePage code_page, DWORD flags) { return code_page < 50000 && code_page != CP_SYMBOL ? flags : 0; }

// False when the text has an invalid sequence.
bool AppendDecoded(CodePage code_page, std::string_view text, std::u16string& wide) {
  const DWORD flags = IfAllowed(code_page, MB_ERR_INVALID_CHARS);
  const int length = MultiByteToWideChar(code_page, flags, text.data(), Length(text), nullptr, 0);
  if (length == 0) {
    if (GetLastError() != ERROR_NO_UNICODE_TRANSLATION) FailWithLastError();
    return false;
  }
  const size_t start = wide.size();
  wide.resize(start + length);
  if (!MultiByteToWideChar(code_page, flags, text.data(), Length(text), Native(&wide[start]), length)) {
    FailWithLastError();
  }
  return true;
}

// Answers the number of bytes used.
size_t AppendFirstCharacter(CodePage code_page, std::string_view text, std::u16string& wide) {
  for (size_t length = 1; length <= kLongestCharacter && length <= text.size(); ++length) {
    if (AppendDecoded(code_page, text.substr(0, length), wide)) return length;
  }
  wide += u'\uFFFD';
  return 1;
}

}  // namespace

CodePage UserCodePage() { return GetACP(); }

std::u16string Decode(CodePage code_page, std::string_view text) {
  std::u16string wide;
  if (AppendDecoded(code_page, text, wide)) return wide;
  // Left to itself, the system would put an ordinary character in the place of a bad one, and swallow the next byte.
  while (!text.empty()) text.remove_prefix(AppendFirstCharacter(code_page, text, wide));
  return wide;
}

std::string Encode(CodePage code_page, std::u16string_view text) {
  // A "best fit" would turn look-alikes into quotes and slashes, which mean something in SQL and in paths.
  const DWORD flags = IfAllowed(code_page, WC_NO_BEST_FIT_CHARS);
  const auto convert = [&](char* target, int room) {
    const int length =
        WideCharToMultiByte(code_page, flags, Native(text.data()), Length(text), target, room, nullptr, nullptr);
    if (length == 0) FailWithLastError();
    return length;
  };
  std::string narrow(convert(nullptr, 0), '\0');
  convert(narrow.data(), Length(narrow));
  return narrow;
}

}  // namespace quillon::os
