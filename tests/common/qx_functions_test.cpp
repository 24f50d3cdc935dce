/*
 * Checks the helpers for packed decimals, text conversion, class tests and field lists against
 * fixed tables. The decimal tests build their operands with Bcd, which takes precision and scale
 * from the way a literal is written, so an expected result states its shape as well as its value.
 * The tests share no state, but the conversion through the ANSI code page needs that page pinned
 * first.
 */
#include "common/qx_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/scoped_locale.h"

namespace quillon {
namespace {

// Every digit of `text` counts towards the precision.
TBcdValue Bcd(std::string_view text) {
  TBcdValue value;
  // -1 means no point seen yet. The point raises it to 0 and each later digit adds one, so
  // "123.45" ends at 2, while "7" stays at -1 and is stored as scale 0.
  int scale = -1;
  for (const char c : text) {
    if (c == '-') value.SignAndScale = TBcdValue::kSignBit;
    if (c == '.' || scale >= 0) ++scale;
    if (c >= '0') value.SetDigit(value.Precision++, c - '0');
  }
  value.SignAndScale |= std::max(scale, 0);
  return value;
}

TEST(PowerOfTen, ContinuesPastItsTableUpToInfinity) {
  EXPECT_EQ(PowerOfTen(0), 1);
  EXPECT_EQ(PowerOfTen(18), 1e18);
  EXPECT_EQ(PowerOfTen(19), 1e19);
  EXPECT_DOUBLE_EQ(PowerOfTen(37), 1e37);
  EXPECT_TRUE(std::isinf(PowerOfTen(309)));
  EXPECT_TRUE(std::isinf(PowerOfTen(UINT32_MAX)));
}

TEST(RescaleBcd, MovesTheDigitsAndReportsLostOnes) {
  // Together with "12" this fills 64 digits, so the last case shifts its digits across the full
  // width.
  const std::string zeros(62, '0');
  const struct {
    std::string source, target;
    bool exact;
  } cases[] = {
      {"123.45", "123.45", true},    {"123.45", "123.4", false}, {"123.40", "123.4", true},
      {"-123.45", "-123.450", true}, {"123.45", "23", false},    {"123.45", "00123.45", true},
      {"001.5", "1.500", true},      {"0.05", ".0", false},      {zeros + "12", "12." + zeros, true},
  };
  for (const auto& c : cases) {
    const TBcdValue expected = Bcd(c.target);
    TBcdValue value = Bcd(c.source);
    // Source and target are the same object, so the digits must move correctly in place.
    EXPECT_EQ(RescaleBcd(value, value, expected.Precision, expected.Scale()), c.exact) << c.target;
    EXPECT_EQ(value, expected) << c.target;
  }
}

TEST(RescaleBcd, IgnoresWhatLiesPastThePrecision) {
  TBcdValue source = Bcd("012");
  // Precision is 3, so the low half of the second byte and the whole third byte hold no digits.
  // Were they read, nines would turn up in the padded result.
  source.Digits[1] |= 0x09;
  source.Digits[2] = 0x99;
  TBcdValue target;
  EXPECT_TRUE(RescaleBcd(source, target, 5, 3));
  EXPECT_EQ(target, Bcd("12.000"));
}

TEST(RescaleBcd, LeavesTheTargetAloneForAnImpossibleShape) {
  // A scale equal to the precision is not refused as such, since ".0" above has 1 and 1, but a
  // scale of 64 is.
  for (const auto& [precision, scale] : {std::pair(65, 0), {-1, 0}, {64, 64}, {5, -1}}) {
    TBcdValue target = Bcd("7");
    EXPECT_FALSE(RescaleBcd(Bcd("1.5"), target, precision, scale));
    EXPECT_EQ(target, Bcd("7"));
  }
}

TEST(Utf8Buffers, TheTerminatorNeverCutsACharacter) {
  // "aé" takes 3 bytes and a terminator. With 3 bytes of room the é gives way to the terminator,
  // leaving "a" and a result of 2; with 2 the text itself does not fit and the result is 0.
  // Results count the terminator.
  const struct {
    size_t capacity, result;
    std::string_view text;
  } narrowed[] = {{9, 4, "aé"}, {4, 4, "aé"}, {3, 2, "a"}, {2, 0, ""}};
  for (const auto& c : narrowed) {
    std::vector<char> buffer(c.capacity);
    EXPECT_EQ(WideToUtf8Buf(buffer, u"aé"), c.result);
    EXPECT_EQ(buffer.data(), c.text);
  }
  const struct {
    size_t capacity, result;
    std::u16string_view text;
  } widened[] = {{5, 4, u"a😀"}, {4, 4, u"a😀"}, {3, 2, u"a"}, {2, 0, u""}};
  for (const auto& c : widened) {
    std::vector<char16_t> buffer(c.capacity);
    EXPECT_EQ(Utf8ToWideBuf(buffer, "a😀"), c.result);
    EXPECT_EQ(buffer.data(), c.text);
  }
  // Without a buffer the result is the length needed, here without a terminator.
  EXPECT_EQ(WideToUtf8Buf({}, u"aé"), 3u);
  EXPECT_EQ(Utf8ToWideBuf({}, "a😀"), 3u);
}

TEST(Utf8, ConvertsThroughTheAnsiCodePageAndSurvivesBadInput) {
  const ScopedCodePage western(1252);
  // Byte 0x80 is the euro sign in code page 1252, which has no 中, hence the question mark below.
  // Malformed UTF-8 and a lone surrogate become U+FFFD.
  EXPECT_EQ(AnsiToUtf8("a\x80"), "a€");
  EXPECT_EQ(Utf8ToAnsi("a€中"), "a\x80?");
  EXPECT_EQ(Utf8ToWide("a\xFF"), u"a\uFFFD");
  EXPECT_EQ(WideToUtf8(u"a\xD800"), "a\uFFFD");
}

TEST(Utf8, TailLengthCountsAnUnfinishedCharacterOnly) {
  // A tail is a lead byte with too few bytes after it; continuation bytes without a lead count as
  // 0. 0xFF is taken as the lead of six bytes, so five are unfinished and the sixth completes
  // them.
  const std::pair<std::string_view, size_t> cases[] = {
      {"", 0},
      {"A", 0},
      {"A\xE2", 1},
      {"\xE2\x82", 2},
      {"\xE2\x82\xAC", 0},
      {"\xF0\x9F\x98", 3},
      {"\x82\x82", 0},
      {"A\x82", 0},
      {"\xFF\x80\x80\x80\x80", 5},
      {"\xFF\x80\x80\x80\x80\x80", 0},
  };
  for (const auto& [bytes, tail] : cases) EXPECT_EQ(Utf8TailLength(AsBytes(bytes)), tail) << bytes;
}

class TSample : public TObject {
 public:
  static constexpr TClass kClass{u"TSample", &TObject::kClass};
  const TClass& ClassType() const override { return kClass; }
  // Counting does nothing because the sample lives on the stack and must not be deleted by a
  // release.
  void AddRef() override {}
  void Release() override {}
};

TEST(ClassTests, OnlyTheOneByNameAcceptsAnotherModulesClass) {
  // Same name, but another address and no parent: a test by identity rejects it, a test by name
  // accepts it. The name must match in case too.
  constexpr TClass kForeign{u"TSample", nullptr};
  const TSample sample;
  EXPECT_TRUE(IsClassOf(&sample, TObject::kClass));
  EXPECT_FALSE(IsClassOf(&sample, kForeign));
  EXPECT_TRUE(IsClassOfByName(&sample, kForeign));
  EXPECT_FALSE(IsClassOfByName(&sample, {u"TSAMPLE", nullptr}));
  EXPECT_TRUE(IsClassProc(&sample, TSample::kClass));
  EXPECT_FALSE(IsClassProc(nullptr, TObject::kClass));
}

TEST(NextFieldName, SplitsAtSemicolonsOnly) {
  constexpr std::u16string_view kList = u"A; B,C ;;D";
  std::vector<std::u16string_view> names;
  size_t position = 0;
  while (position < kList.size()) names.push_back(NextFieldName(kList, position));
  // Spaces around a name are dropped, the comma stays inside one, and two adjacent semicolons
  // yield an empty name.
  EXPECT_EQ(names, (std::vector<std::u16string_view>{u"A", u"B,C", u"", u"D"}));
  EXPECT_EQ(position, kList.size());
}

}  // namespace
}  // namespace quillon
