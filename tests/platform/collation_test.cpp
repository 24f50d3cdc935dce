/*
 * Checks the order of texts and the mapping of case, for UTF-16 and for 8-bit text in the current
 * code page. ExpectAscending takes a list in its expected order and compares each pair both ways,
 * as wide and as 8-bit text, which also proves that the order is consistent. The 8-bit tests
 * switch the code page for their own scope.
 */
#include "platform/collation.h"

#include <gtest/gtest.h>

#include <span>

#include "support/scoped_locale.h"

namespace quillon {
namespace {

using namespace std::literals;

// The texts must exist in 1252, since they are narrowed for the second comparison. Equal indexes
// expect 0.
void ExpectAscending(std::span<const std::u16string_view> texts, LetterCase letter_case) {
  const ScopedCodePage western(1252);
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = 0; j < texts.size(); ++j) {
      const int expected = (i > j) - (i < j);
      EXPECT_EQ(Collate(texts[i], texts[j], letter_case), expected) << i << " and " << j;
      EXPECT_EQ(Collate(WideToAnsi(texts[i]), WideToAnsi(texts[j]), letter_case), expected) << i << " and " << j;
    }
  }
}

TEST(Collation, LettersDecideBeforeAccentsAndAccentsBeforeCase) {
  // Accents count only between equal letters: é follows E, yet Éa precedes eb because a precedes
  // b. Case counts last, and the hyphen sorts before the letters instead of being passed over.
  const std::u16string_view texts[] = {{},    u"_",  u"1", u"10", u"2", u"a", u"A",  u"a-c", u"ab", u"aB",
                                       u"Ab", u"ac", u"B", u"e",  u"E", u"é", u"Éa", u"eb",  u"f",  u"Z"};
  ExpectAscending(texts, LetterCase::kRespect);
}

TEST(Collation, IgnoringCaseKeepsTheAccents) {
  const std::u16string_view texts[] = {u"", u"a", u"B", u"E", u"é", u"F"};
  ExpectAscending(texts, LetterCase::kIgnore);
  EXPECT_EQ(Collate(u"Émile Я", u"éMILE я", LetterCase::kIgnore), 0);
  // The difference comes after 200 equal characters, so a comparison that cut its input short
  // would return 0.
  EXPECT_EQ(Collate(std::string(200, 'x') + "a", std::string(200, 'X') + "B", LetterCase::kIgnore), -1);
}

TEST(Collation, AZeroNeitherEndsATextNorIsPassedOver) {
  const std::u16string_view texts[] = {u"", u"\0"sv, u"\0z"sv, u"a", u"a\0"sv, u"a\0b"sv, u"a\0c"sv, u"ab"};
  ExpectAscending(texts, LetterCase::kRespect);
  EXPECT_EQ(Collate(u"a\0b"sv, u"A\0B"sv, LetterCase::kIgnore), 0);
}

TEST(CaseMapping, CoversLettersBeyondAscii) {
  EXPECT_EQ(LocaleUpperCase(u"aé\0яß中"sv), u"AÉ\0Яß中"sv);
  EXPECT_EQ(LocaleLowerCase(u"AÉЯΩ"), u"aéяω");
}

TEST(CaseMapping, EightBitTextKeepsWhatItsCodePageCannotMap) {
  // The capital of ÿ exists in 1252 as 0x9F but not in 28591, where the byte stays as it is. In
  // 932 the 0x61 is the second half of a character and must not be taken for the letter a.
  const struct {
    CodePage code_page;
    std::string_view text, upper;
  } cases[] = {
      {1252, "z\xE9\xFF", "Z\xC9\x9F"},
      {28591, "z\xE9\xFF", "Z\xC9\xFF"},
      {932, "\x83\x61z", "\x83\x61Z"},
      {kUtf8CodePage, "z\xC3\xA9", "Z\xC3\x89"},
  };
  for (const auto& c : cases) {
    const ScopedCodePage code_page(c.code_page);
    EXPECT_EQ(LocaleUpperCase(c.text), c.upper) << c.code_page;
  }
}

}  // namespace
}  // namespace quillon
