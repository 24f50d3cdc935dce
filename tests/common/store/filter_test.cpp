/*
 * Runs filter expressions over four fixed rows and compares the ids of the rows that pass. The
 * fixture declares the fields, opens the store and fills it; Passing then sets a text, refilters
 * and reads from the start to the end. Bad texts are judged by their message and by whether a
 * filter remains. LikeMatch, which decides whether a text fits a pattern, is also called directly.
 */
#include "common/store/filter.h"

#include <gtest/gtest.h>

#include "common/qx_functions.h"
#include "common/store/one_record.h"
#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

constexpr std::u16string_view kSyntaxError = u"Illegal filter expression";

std::u16string Repeated(std::u16string_view piece, int count) {
  std::u16string text;
  while (count-- > 0) text += piece;
  return text;
}

class Filter : public testing::Test {
 protected:
  Filter() {
    AddField(u"Id", fdtInt32);
    AddField(u"Name", fdtExtWideString, 20);
    AddField(u"Price", fdtFloat).TypeScale = 2;
    AddField(u"it's  in", fdtDate);
    AddField(u"t.Paid", fdtBoolean);
    AddField(u"Big", fdtInt64);
    AddField(u"Note", fdtMemo);
    data_.AutoDescribe = false;
    // The fields must all be declared before this, since the rows added below rely on the record
    // layout.
    data_.BuildFields();
    data_.Open();

    const Variant null = Variant::Null();
    const auto day = [](int year) { return Variant::Date(*TryEncodeDate(year, 2, 1)); };
    // The two Big values are -(2^53 + 1) and -2^53. As doubles they would be equal, so a filter on
    // the first finds row 1 alone only if whole numbers are compared as such.
    AddRow({1, u"Jones", 1.5, day(2019), true, int64_t{-9007199254740993}, u"memo"});
    AddRow({2, u"Janes", 2.0, day(2020), false, int64_t{-9007199254740992}, null});
    AddRow({3, u"O'Brien", -10.0, day(2021), true, 0, null});
    // Everything but the id is null, which makes row 4 the probe for how each operator treats
    // null.
    AddRow({4, null, null, null, null, null, null});
  }

  TFieldDesc& AddField(std::u16string_view name, TDataTypeCode type, uint16_t length = 0) {
    return AddFieldTo(data_, {type, length}, name);
  }

  void AddRow(const std::vector<Variant>& values) {
    const TRecordBuffer record = data_.AllocRecordBuffer();
    data_.ResetRecordBuffer(record.get());
    data_.CreateComplexFields(record.get(), Blobs::kInclude);
    for (size_t i = 0; i < values.size(); ++i) data_.WriteFieldAsVariant(*data_.Fields()[i], record.get(), values[i]);
    data_.AddRecordAtEnd(record.get());
  }

  // The ids of the rows that pass.
  std::string Passing(std::u16string_view filter) {
    // A new expression is followed by Refilter and a move to the start, so that the loop sees the
    // rows from the first one under the new filter.
    data_.SetFilterExpression(filter);
    data_.Refilter();
    data_.MoveToStart();
    const TRecordBuffer record = data_.AllocRecordBuffer();
    std::string ids;
    // The comma operator reads first and tests for the end afterwards, so the failed read behind
    // the last row adds no id.
    while (data_.ReadNextRecord(record.get()), !data_.IsEof()) {
      ids += data_.ReadFieldAsVariant(*data_.Fields()[0], record.get()).ToAnsi();
    }
    return ids;
  }

  void ExpectPassing(std::initializer_list<std::pair<std::u16string_view, std::string_view>> cases) {
    for (const auto& [filter, ids] : cases) EXPECT_EQ(Passing(filter), ids) << WideToUtf8(filter);
  }

  // Declared before data_, so the format settings are in force while the store is built and until
  // it has been destroyed.
  const ScopedFormatSettings settings_;
  TMemData data_;
};

TEST_F(Filter, ComparesNumbersAndNeverOrdersNull) {
  // Row 4 fails each ordering comparison with its null Price but passes the negative ones, <> and
  // NOT IN. Commas in a list are optional, as in (1, 3 4).
  ExpectPassing({
      {u"Price = 2", "2"},
      {u"Price<>2", "134"},
      {u"Price>1.5", "2"},
      {u"Price>=+1.5", "12"},
      {u"Price<1.5", "3"},
      {u"Price<=-10", "3"},
      {u"Id > price", "3"},
      {u"2 < Id", "34"},
      {u"Price IS NULL", "4"},
      {u"Price is not null", "123"},
      {u"Price BETWEEN -10 AND 1.5", "13"},
      {u"Id NOT BETWEEN 2 AND 3", "14"},
      {u"Id IN (1, 3 4)", "134"},
      {u"Price NOT IN (-10, 1.5)", "24"},
      {u"Big = -9007199254740993", "1"},
      {u"t.Paid = 1", "13"},
      {u"t.Paid = FALSE", "2"},
  });
}

TEST_F(Filter, AndBindsTighterThanOr) {
  // Read from left to right, the fourth filter would give "2"; with AND first, Id = 1 passes by
  // itself and the result is "12". NOT takes only the comparison next to it, and the AND inside
  // BETWEEN belongs to the range.
  ExpectPassing({
      {u" ", "1234"},
      {u"TRUE", "1234"},
      {u"FALSE", ""},
      {u"Id = 1 OR Id = 2 AND Id > 1", "12"},
      {u"(Id = 1 OR Id = 2) AND Id > 1", "2"},
      {u"Id > 1 AND Id < 3 OR Id = 4", "24"},
      {u"NOT Id = 1 AND Id < 4", "23"},
      {u"NOT (Id = 1 OR Id = 2) AND Id BETWEEN 1 AND 3", "3"},
  });
}

TEST_F(Filter, TextsMatchAsPatterns) {
  // = and IN treat a text as a pattern just as LIKE does, with % or * for a run and _ for one
  // character. Matching respects case unless LOWER or UPPER evens it out. NOT LIKE lets the null
  // name of row 4 pass, and numbers are matched as text: 1.5 and -10 both contain a 1.
  ExpectPassing({
      {u"Name = 'Jo%'", "1"},
      {u"Name LIKE \"J_nes\"", "12"},
      {u"Name NOT LIKE 'J*'", "34"},
      {u"Name LIKE 'j%'", ""},
      {u"LOWER(Name) LIKE 'j%'", "12"},
      {u"UPPER(Name) = UPPER('janes')", "2"},
      {u"Name > 'Janes'", "13"},
      {u"Name = 'O''Brien'", "3"},
      {u"Name IN ('O''Brien', 'Ja%')", "23"},
      {u"Price LIKE '%1%'", "13"},
      {u"Note = 'me%'", "1"},
      {u"Name IS NULL", "4"},
  });
}

TEST_F(Filter, DatesAndNumbersAreWrittenByTheLocaleExceptInLists) {
  const ScopedFormatSettings foreign(ForeignFormatSettings());
  // The foreign settings put the day first and use a decimal comma. Inside a list the comma has to
  // separate items, so numbers there take a point: (1,2) is two ids, not 1.2.
  ExpectPassing({
      {u"[it's  in] > '15.01.2020'", "23"},
      {u"'01.02.2019'=[it's  in]", "1"},
      {u"Price = 1,5", "1"},
      {u"Price IN (1.5,2) AND Price > 1,7", "2"},
      {u"Id IN (1,2)", "12"},
  });
}

TEST_F(Filter, AnEvaluationErrorReachesTheCallerUnlessItIsShortCircuited) {
  // 'soon' is no date, but that shows only when the comparison is evaluated; the left side settles
  // both results first.
  ExpectPassing({{u"TRUE OR [it's  in] > 'soon'", "1234"}, {u"FALSE AND [it's  in] > 'soon'", ""}});
  EXPECT_THROW(Passing(u"[it's  in] > 'soon'"), Exception);
}

TEST_F(Filter, ABadTextLeavesNoTree) {
  for (const auto* text : {u"Id",
                           u"Id =",
                           u"Id = 1 Id",
                           u"(Id = 1",
                           u"Id = 1 OR",
                           u"Id = -Id",
                           u"Id IS 1",
                           u"NULL = Id",
                           u"Id NOT = 1",
                           u"Id IN ()",
                           u"Id IN (1",
                           u"Id IN 1",
                           u"Id IN (Id)",
                           u"Id IN (-'a')",
                           u"Id BETWEEN 1 AND -5",
                           u"Id NOT BETWEEN Id AND 5",
                           u"LOWER Name = 'a'",
                           u"LOWER(1) = 'a'",
                           u"t. = 1",
                           u"[Id"}) {
    // Starting from a valid filter shows that a bad text also removes the tree of the one before
    // it.
    data_.SetFilterExpression(u"FALSE");
    EXPECT_EQ(FailureOf([&] { data_.SetFilterExpression(text); }), kSyntaxError) << WideToUtf8(text);
    EXPECT_FALSE(data_.IsFiltered());
  }
  EXPECT_EQ(FailureOf([&] { data_.SetFilterExpression(u"No.such = 1"); }), u"Field No.such not found");
  // Brackets make one name of everything inside, so the "or" is not taken as an operator and the
  // error names the whole field.
  EXPECT_EQ(FailureOf([&] { data_.SetFilterExpression(u"[a or b] = 1"); }), u"Field a or b not found");
}

TEST_F(Filter, TheTextOutlivesACloseAndIsParsedOnOpening) {
  data_.SetFilterExpression(u"Id = 1");
  data_.Close();
  EXPECT_FALSE(data_.IsFiltered());
  EXPECT_EQ(data_.GetFilterText(), u"Id = 1");
  data_.Open();
  EXPECT_TRUE(data_.IsFiltered());

  data_.Close();
  // While the store is closed the text is only kept, so the error appears on opening, and the
  // store then stays closed.
  data_.SetFilterExpression(u"Id =");
  EXPECT_EQ(FailureOf([&] { data_.Open(); }), kSyntaxError);
  EXPECT_FALSE(data_.IsOpen());
}

TEST_F(Filter, TheRootTellsWhetherACalculatedFieldIsUsed) {
  AddField(u"Total", fdtInt32).Kind = fknCalculated;
  TFilter filter(data_);
  // The flag travels up from the comparison with Total to the OR at the root. Parsing is enough
  // for it; no row is read.
  for (const auto& [text, uses] : {std::pair(u"Id = 1 OR Total = 2", true), {u"Id = 1", false}}) {
    filter.Text = text;
    filter.Parse();
    EXPECT_EQ(filter.Root()->UsesCalcFields, uses);
  }
}

TEST_F(Filter, NestingIsLimitedButChainsAreNot) {
  constexpr int kLimit = TCondition::kMaxNesting;
  // Only parentheses and NOT count as depth here; the OR and AND around them do not, so exactly
  // kLimit levels still parse. A chain of 50,000 ORs is accepted, while 100,000 open parentheses
  // end in a syntax error instead of exhausting the stack.
  EXPECT_EQ(Passing(Repeated(u"FALSE OR TRUE AND (", kLimit) + u"Id = 2" + Repeated(u")", kLimit)), "2");
  EXPECT_EQ(FailureOf([&] { Passing(Repeated(u"NOT ", kLimit + 1) + u"TRUE"); }), kSyntaxError);
  EXPECT_EQ(FailureOf([&] { Passing(Repeated(u"(", 100'000)); }), kSyntaxError);
  EXPECT_EQ(Passing(Repeated(u"FALSE OR ", 50'000) + u"Id = 3"), "3");
}

TEST(LikeMatch, KnowsRunsSingleCharactersAndTheEscapedUnderscore) {
  const struct {
    std::u16string_view text, pattern;
    bool matches;
  } cases[] = {
      {u"", u"", true},           {u"", u"%*", true},     {u"", u"_", false},       {u"a", u"", false},
      {u"abc", u"ab", false},     {u"ab", u"abc", false}, {u"aab", u"%ab", true},   {u"abcabd", u"a%b_", true},
      {u"abcabd", u"a%c", false}, {u"%b", u"%", true},    {u"a_b", u"a\\_b", true}, {u"axb", u"a\\_b", false},
      {u"a\\b", u"a\\b", true},   {u"\\x", u"\\%", true}, {u"a\\", u"a\\", true},   {u"x_y_", u"%\\_", true},
  };
  for (const auto& c : cases) EXPECT_EQ(LikeMatch(c.text, c.pattern), c.matches) << WideToUtf8(c.pattern);
}

TEST(LikeMatch, ManyRunsNeitherExplodeNorRecurse) {
  // The text has no b, so plain backtracking would try a vast number of ways to share out the 100
  // runs before giving up. The second case would go 50,000 calls deep if each run recursed.
  EXPECT_FALSE(LikeMatch(Repeated(u"a", 200), Repeated(u"%a", 100) + u"b"));
  EXPECT_TRUE(LikeMatch(Repeated(u"ba", 50'000), Repeated(u"%a", 50'000)));
}

}  // namespace
}  // namespace quillon
