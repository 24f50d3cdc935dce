/*
 * Pins the texts and encodings of the platform's exceptions, using FailureOf to run a failing call
 * and hand back its message.
 */
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/failure.h"

namespace quillon {
namespace {

TEST(Exceptions, CarryTheirMessageInBothEncodings) {
  const Exception error(u"größe");
  EXPECT_EQ(error.Message(), u"größe");
  // The final e is spelled \x65, because a plain e after \x9F would be read as a further hex
  // digit.
  EXPECT_STREQ(error.what(), "gr\xC3\xB6\xC3\x9F\x65");
}

TEST(Exceptions, AnIndexIsCheckedAtBothEnds) {
  std::vector<int> list = {7};
  EXPECT_EQ(ItemAt(list, 0), 7);
  EXPECT_EQ(FailureOf<EListError>([&] { ItemAt(list, 1); }), u"List index out of bounds (1)");
  EXPECT_EQ(FailureOf<EListError>([&] { ItemAt(list, -1); }), u"List index out of bounds (-1)");
}

TEST(Exceptions, ABrokenRuleRaisesInEveryBuild) {
  EXPECT_EQ(FailureOf<EAssertionFailed>([] { Ensure(false); }), u"Assertion failure");
}

TEST(Exceptions, ASystemErrorHasTheSystemsTextOnOneLine) {
  const std::u16string message = EOSError(2).Message();
  const std::u16string_view start = u"System error 2: ";
  EXPECT_TRUE(message.starts_with(start));
  EXPECT_GT(message.size(), start.size());
  // A trailing blank or line break has a code of at most U+0020 and would fail here.
  EXPECT_GT(message.back(), u' ');
}

}  // namespace
}  // namespace quillon
