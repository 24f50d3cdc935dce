/*
 * Converts text between UTF-16 and 8-bit code pages, and finds where 8-bit text can be cut without
 * splitting a character. UTF-8 is handled here, one character at a time through FirstOfUtf8 and
 * FirstOfUtf16; other code pages go to the system, except that ASCII text is copied directly where
 * the code page is known to agree with it. Lengths and conversions share the same two readers, so
 * they agree on what an invalid sequence counts for. The only shared state is the atomic ANSI code
 * page.
 */
#include "platform/code_page.h"

#include <algorithm>
#include <atomic>

#include "platform/os.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The system is asked at the first use, so this also works during the initialisation of other
// statics. Relaxed access is enough, as no other data depends on the value.
std::atomic<CodePage>& CurrentCodePage() {
  static std::atomic<CodePage> code_page = os::UserCodePage();
  return code_page;
}

struct Character {
  char32_t code;
  size_t length;  // in code units of the text that it was read from
};

// Of an invalid sequence, the longest start that could still have become valid counts as one character.
Character FirstOfUtf8(std::string_view text) {
  const uint8_t lead = text[0];
  if (lead < 0x80) return {lead, 1};
  // 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only start overlong forms.
  if (lead < 0xC2 || lead > 0xF4) return {kReplacement, 1};

  const size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The bounds of the second byte shut out overlong forms, surrogates and everything past U+10FFFF.
  uint8_t lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  uint8_t highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  char32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    // A missing byte reads as 0, which is below every lower bound, so a truncated character ends
    // as an invalid one of i bytes.
    const uint8_t next = i < text.size() ? text[i] : 0;
    if (next < lowest || next > highest) return {kReplacement, i};
    code = code << 6 | (next & 0x3F);
    lowest = 0x80;
    highest = 0xBF;
  }
  return {code, length};
}

Character FirstOfUtf16(std::u16string_view text) {
  const char32_t first = text[0];
  if (IsHighSurrogate(first) && text.size() > 1 && IsLowSurrogate(text[1])) {
    // D83D DE00 gives 0x3D << 10 | 0x200 = 0xF600, and with 0x10000 added U+1F600.
    return {0x10000 + ((first & 0x3FF) << 10 | (text[1] & 0x3FF)), 2};
  }
  return {IsHighSurrogate(first) || IsLowSurrogate(first) ? kReplacement : first, 1};
}

size_t Utf8Length(char32_t code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4; }

size_t Utf8Length(std::u16string_view text) {
  size_t total = 0;
  while (!text.empty()) {
    const auto [code, length] = FirstOfUtf16(text);
    total += Utf8Length(code);
    text.remove_prefix(length);
  }
  return total;
}

// Looks for a character that starts up to three bytes before the limit and reaches past it. With
// the bytes 61 C3 A9 and a limit of 2, the one at C3 has length 2 but only 1 byte of room, so the
// answer is 1. The text must go on beyond the limit, or the cut character would not be recognised.
size_t WholeUtf8Prefix(std::string_view text, size_t limit) {
  for (size_t back = 1; back <= std::min<size_t>(limit, 3); ++back) {
    if (FirstOfUtf8(text.substr(limit - back)).length > back) return limit - back;
  }
  return limit;
}

// The bytes that start a character of several. In GB18030 a character has two such pairs when its second byte is a
// digit.
struct LeadBytes {
  CodePage code_page;
  uint8_t first, last;
  uint8_t length;
};

constexpr CodePage kGb18030 = 54936;
// The first matching row wins, so the three-byte row of 20932 must stay ahead of the wider range
// that also contains 0x8F.
constexpr LeadBytes kLeadBytes[] = {
    {932, 0x81, 0x9F, 2},   {932, 0xE0, 0xFC, 2},   {936, 0x81, 0xFE, 2},      {949, 0x81, 0xFE, 2},
    {950, 0x81, 0xFE, 2},   {1361, 0x84, 0xF9, 2},  {20932, 0x8F, 0x8F, 3},    {20932, 0x8E, 0xFE, 2},
    {20936, 0xA1, 0xFE, 2}, {51949, 0xA1, 0xFE, 2}, {kGb18030, 0x81, 0xFE, 2},
};

size_t FirstCharacterLength(CodePage code_page, std::string_view text) {
  const uint8_t lead = text[0];
  if (lead < 0x80) return 1;
  if (code_page == kGb18030 && text.size() > 1 && IsDigit(text[1])) return 4;
  for (const LeadBytes& range : kLeadBytes) {
    if (range.code_page == code_page && lead >= range.first && lead <= range.last) return range.length;
  }
  return 1;
}

// Every code page that can be the user's agrees with ASCII; of the others that is not known.
bool ExtendsAscii(CodePage code_page) { return code_page == kUtf8CodePage || code_page == AnsiCodePage(); }

template <typename To, typename From>
std::basic_string<To> CopyAscii(std::basic_string_view<From> text) {
  std::basic_string<To> copy(text.size(), To{});
  std::transform(text.begin(), text.end(), copy.begin(), [](From c) { return static_cast<To>(c); });
  return copy;
}

}  // namespace

CodePage AnsiCodePage() { return CurrentCodePage().load(std::memory_order_relaxed); }

void SetAnsiCodePage(CodePage code_page) { CurrentCodePage().store(code_page, std::memory_order_relaxed); }

std::u16string DecodeText(CodePage code_page, std::string_view text) {
  if (text.empty() || (ExtendsAscii(code_page) && IsAscii(text))) return CopyAscii<char16_t>(text);
  if (code_page != kUtf8CodePage) return os::Decode(code_page, text);
  // There are never more UTF-16 units than bytes: up to three bytes make one unit, four make two.
  // The surplus is cut off afterwards.
  std::u16string wide(text.size(), u'\0');
  wide.resize(DecodeUtf8(text, wide));
  return wide;
}

std::string EncodeText(CodePage code_page, std::u16string_view text) {
  if (text.empty() || (ExtendsAscii(code_page) && IsAscii(text))) return CopyAscii<char>(text);
  if (code_page != kUtf8CodePage) return os::Encode(code_page, text);
  // The length is counted exactly beforehand, so everything fits and the returned count is not
  // needed.
  std::string utf8(Utf8Length(text), '\0');
  EncodeUtf8(text, utf8);
  return utf8;
}

size_t DecodeUtf8(std::string_view text, std::span<char16_t> target) {
  size_t written = 0;
  const size_t room = std::min(text.size(), target.size());
  // ASCII runs are copied unit for unit, without the full decoding.
  for (; written < room && static_cast<uint8_t>(text[written]) < 0x80; ++written) target[written] = text[written];
  text.remove_prefix(written);

  while (!text.empty() && written < target.size()) {
    const auto [code, length] = FirstOfUtf8(text);
    if (code < 0x10000) {
      target[written++] = static_cast<char16_t>(code);
    } else {
      // Rather than half a surrogate pair, the last unit of the target stays unused.
      if (target.size() - written < 2) break;
      target[written++] = static_cast<char16_t>(0xD800 | (code - 0x10000) >> 10);
      target[written++] = static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
    text.remove_prefix(length);
  }
  return written;
}

size_t EncodeUtf8(std::u16string_view text, std::span<char> target) {
  size_t written = 0;
  const size_t room = std::min(text.size(), target.size());
  for (; written < room && text[written] < 0x80; ++written) target[written] = static_cast<char>(text[written]);
  text.remove_prefix(written);

  constexpr uint8_t kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
  while (!text.empty()) {
    const auto [code, length] = FirstOfUtf16(text);
    size_t trailing = Utf8Length(code) - 1;
    // The lead byte needs room as well, so room equal to the trailing bytes alone is too little.
    if (target.size() - written <= trailing) break;
    // U+20AC has two trailing bytes: the lead is 0xE0 | 2 = E2, then follow 82 and AC.
    target[written++] = static_cast<char>(kLeadMarks[trailing] | code >> 6 * trailing);
    while (trailing-- > 0) target[written++] = static_cast<char>(0x80 | (code >> 6 * trailing & 0x3F));
    text.remove_prefix(length);
  }
  return written;
}

size_t WholeCharacterPrefix(CodePage code_page, std::string_view text, size_t limit) {
  if (limit >= text.size()) return text.size();
  if (code_page == kUtf8CodePage) return WholeUtf8Prefix(text, limit);
  // A trail byte can look like a lead byte, so the characters can only be told apart from the start.
  for (size_t end = 0;;) {
    // The limit is below the text's size here, so the rest is never empty. A character cut off by
    // the end of the text gives a position past the limit, which ends the loop.
    const size_t next = end + FirstCharacterLength(code_page, text.substr(end));
    if (next > limit) return end;
    end = next;
  }
}

}  // namespace quillon
