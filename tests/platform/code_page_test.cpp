/*
 * Checks conversion between UTF-16 and the code pages in both directions, with exact results for
 * valid text, invalid bytes and characters that a code page lacks. Further tests cut text to a
 * limited room, where no character may be split, and convert on several threads at once. The
 * shared samples are valid in both directions, so one table serves decoding, encoding and the
 * threads.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/exceptions.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

using namespace std::literals;

struct Sample {
  CodePage code_page;
  std::string_view narrow;
  std::u16string_view wide;
};

// The first two rows hold characters at the edges of each UTF-8 length, from one byte to four. The
// suffix sv keeps the zeros inside a text, where a plain literal would end. In 932 the second byte
// of 表 is 0x5C, the same as the backslash after it.
constexpr Sample kSamples[] = {
    {kUtf8CodePage, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", u"\x7F\x80\x7FF\x800\xFFFF"},
    {kUtf8CodePage, "\xF0\x90\x80\x80\0\xF4\x8F\xBF\xBF"sv, u"\U00010000\0\U0010FFFF"sv},
    {1252, "\x80\0\xE9z"sv, u"€\0éz"sv},
    {1251, "\xC4\xE0", u"Да"},
    {1255, "\xF9\xEC", u"\u05E9\u05DC"},
    {936, "a\xD6\xD0\xCE\xC4", u"a中文"},
    {932, "\x95\x5C\xB1\\", u"表ｱ\\"},
    {500, "\x4B\x50", u".&"},
    {1252, "", u""},
};

TEST(CodePages, ConvertBothWays) {
  for (const auto& c : kSamples) {
    EXPECT_EQ(DecodeText(c.code_page, c.narrow), c.wide) << c.code_page;
    EXPECT_EQ(EncodeText(c.code_page, c.wide), c.narrow) << c.code_page;
  }
}

TEST(CodePages, LongTextsArriveWhole) {
  const ScopedCodePage chinese(936);
  // The single leading byte puts every two-byte character at an odd offset, so a conversion in
  // blocks of even size would cut one in half.
  std::string narrow = "a";
  for (int i = 0; i < 3000; ++i) narrow += "\xD6\xD0";
  const std::u16string wide = u'a' + std::u16string(3000, u'中');
  EXPECT_EQ(AnsiToWide(narrow), wide);
  EXPECT_EQ(WideToAnsi(wide), narrow);
}

// This includes bytes to which 1252 assigns no character, such as 0x81.
TEST(CodePages, EveryByteSurvivesTheWesternCodePage) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(EncodeText(1252, DecodeText(1252, bytes)), bytes);
}

TEST(CodePages, InvalidBytesBecomeTheReplacementCharacter) {
  // A sequence that breaks off after a valid beginning gives one replacement, as for E2 82. Bytes
  // that can begin nothing valid give one each, as for C0 A7. The quote after a broken sequence
  // survives in UTF-8 and in 932, so a stray lead byte cannot swallow a delimiter.
  const Sample cases[] = {
      {kUtf8CodePage, "\x80z\xFF", u"\uFFFDz\uFFFD"},
      {kUtf8CodePage, "\xE2\x82'", u"\uFFFD'"},
      {kUtf8CodePage, "z\xF0\x9F\x98", u"z\uFFFD"},
      {kUtf8CodePage, "\xC0\xA7", u"\uFFFD\uFFFD"},
      {kUtf8CodePage, "\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},
      {kUtf8CodePage, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {kUtf8CodePage, "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {kUtf8CodePage, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {936, "\xD6\xD0\xD6", u"中\uFFFD"},
      {932, "\x95'\x95\x5C", u"\uFFFD'表"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeText(c.code_page, c.narrow), c.wide) << &c - cases;
}

TEST(CodePages, CharactersWithoutAFormAreReplacedAndNeverByLookAlikes) {
  // UTF-8 has the replacement character for a lone surrogate, and 1252 uses a question mark. A
  // surrogate pair costs two of them, one for each unit. U+02BC resembles an apostrophe but must
  // not turn into one.
  const Sample cases[] = {
      {kUtf8CodePage, "\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD", u"\xDC00\xD800z\xD800"},
      {1252, "?z?", u"中z\xD800"},
      {1252, "x??", u"x😀"},
      {1252, "x?y?", u"x\u02BCy\u0080"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeText(c.code_page, c.wide), c.narrow) << &c - cases;
}

TEST(CodePages, AnUnknownOneIsAnError) {
  EXPECT_THROW(DecodeText(12345, "a"), EOSError);
  EXPECT_THROW(EncodeText(12345, u"a"), EOSError);
}

TEST(CodePages, ABufferTakesWholeCharactersOnly) {
  const std::u16string_view wide = u"aé€😀z";
  const std::string utf8 = EncodeText(kUtf8CodePage, wide);
  // Indexed by the room in bytes. The characters end at 1, 3, 6, 10 and 11, so a room of 9 still
  // gives 6, and a room of 12 gives the whole 11.
  const size_t bytes[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 11, 11};
  for (size_t room = 0; room < std::size(bytes); ++room) {
    std::vector<char> buffer(room);
    EXPECT_EQ(std::string(buffer.data(), EncodeUtf8(wide, buffer)), utf8.substr(0, bytes[room]));
    EXPECT_EQ(WholeCharacterPrefix(kUtf8CodePage, utf8, room), bytes[room]);
  }
  // The same in UTF-16 units: the emoji takes two, so a room of 4 stops at 3.
  const size_t units[] = {0, 1, 2, 3, 3, 5, 6, 6};
  for (size_t room = 0; room < std::size(units); ++room) {
    std::vector<char16_t> buffer(room);
    EXPECT_EQ(std::u16string(buffer.data(), DecodeUtf8(utf8, buffer)), wide.substr(0, units[room]));
  }
}

TEST(CodePages, APrefixEndsOnAWholeCharacter) {
  // In 932 the bytes B1 and B2 are characters by themselves while 95 leads a pair, so a limit of 3
  // gives 2. In 54936 one character may take four bytes, and a limit of 4 falls back to the single
  // "a". Stray UTF-8 continuation bytes belong to no character and may be parted.
  const struct {
    CodePage code_page;
    std::string_view text;
    size_t limit, length;
  } cases[] = {
      {936, "\xD6\xD0\xCE\xC4", 3, 2},   {936, "a\xD6\xD0\xCE\xC4", 3, 3}, {932, "\xB1\xB2\x95\x5C", 1, 1},
      {932, "\xB1\xB2\x95\x5C", 3, 2},   {1252, "\xD6\xD0", 1, 1},         {54936, "a\x81\x30\x81\x30", 4, 1},
      {kUtf8CodePage, "\x80\x80", 1, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeCharacterPrefix(c.code_page, c.text, c.limit), c.length) << &c - cases;
}

TEST(CodePagesThreads, ConvertAtTheSameTime) {
  // The destructors of the threads join them at the end of the test.
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([] {
      for (int round = 0; round < 100; ++round) {
        for (const auto& c : kSamples) ASSERT_EQ(EncodeText(c.code_page, DecodeText(c.code_page, c.narrow)), c.narrow);
      }
    });
  }
}

}  // namespace
}  // namespace quillon
