/*
 * Checks how date and time formats of Windows and of strftime become one pattern notation. Tables
 * pair a source format with the expected pattern and separator. The short time pattern is then
 * derived by cutting out the seconds.
 */
#include "platform/locale_patterns.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct Translation {
  std::u16string_view source;
  char16_t placeholder;
  std::u16string_view pattern;
  char16_t separator;
};

TEST(LocalePatterns, ComeFromWindowsPictures) {
  const Translation cases[] = {
      {u"dd.MM.yy", u'/', u"dd/mm/yyyy", u'.'},
      {u"gg yyyy'年'M'月'd'日'", u'/', u"yyyy年m月d日", 0},
      {u"dddd, d 'de' MMMM", 0, u"dddd, d \"d\"\"e\" mmmm", 0},
      {u"d'-''-'M", 0, u"d-\"'\"-m", 0},
      {u"h:mm:ss tt", u':', u"h:nn:ss AMPM", u':'},
      {u"HH.mm:ss", u':', u"hh:nn\":\"ss", u'.'},
  };
  for (const auto& c : cases) {
    const LocalePattern translated = PatternFromWindowsPicture(c.source, c.placeholder);
    // The first separator is replaced by the placeholder and returned, while a different one
    // becomes a quoted literal: HH.mm:ss gives hh:nn":"ss and the separator '.'.
    EXPECT_EQ(translated.Pattern, c.pattern);
    // A separator of 0 means that none was found, as when quoted text stands between the fields.
    EXPECT_EQ(translated.Separator, c.separator);
  }
}

TEST(LocalePatterns, ComeFromStrftimeFormats) {
  const Translation cases[] = {
      {u"%-d.%m.%Ey", u'/', u"dd/mm/yyyy", u'.'},
      {u"%F", u'/', u"yyyy/mm/dd", u'-'},
      {u"%r %Z", u':', u"hh:nn:ss AMPM", u':'},
      {u"%Hh%M%", u':', u"hh\"h\"nn", 0},
  };
  for (const auto& c : cases) {
    const LocalePattern translated = PatternFromStrftime(c.source, c.placeholder);
    EXPECT_EQ(translated.Pattern, c.pattern);
    EXPECT_EQ(translated.Separator, c.separator);
  }
}

TEST(LocalePatterns, TheShortTimeLacksOnlyTheSeconds) {
  EXPECT_EQ(WithoutSeconds(u"h:nn:ss AMPM"), u"h:nn AMPM");
  EXPECT_EQ(WithoutSeconds(u"hh:nn:ss"), u"hh:nn");
  EXPECT_EQ(WithoutSeconds(u"hh:nn"), u"hh:nn");
}

}  // namespace
}  // namespace quillon
