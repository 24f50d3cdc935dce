#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/collation.h"
#include "platform/date_time.h"
#include "platform/format_settings.h"

// What the portable files of this folder need from windows/ or posix/. Nothing outside the folder includes this.
namespace quillon::os {

CodePage UserCodePage();

// For every code page but UTF-8, and texts that are not empty.
std::u16string Decode(CodePage code_page, std::string_view text);
std::string Encode(CodePage code_page, std::u16string_view text);

// -1, 0 or 1, for texts that are not empty and hold no zero.
int Collate(std::u16string_view a, std::u16string_view b, LetterCase letter_case);

void ToUpperCase(std::span<char16_t> text);
void ToLowerCase(std::span<char16_t> text);

TFormatSettings UserFormatSettings();

// The year ("yy", "yyyy") or the era ("gg") of a date in the user's calendar; nothing when the system cannot tell.
std::optional<std::u16string> CalendarText(std::u16string_view picture, const TSQLTimeStamp& date);

}  // namespace quillon::os
