/*
 * Tests the list of strings with numbers in its unsorted and sorted modes, and the lexeme list
 * used by the parsers. The mode decides what FindKey reports for a missing key: -1 when unsorted,
 * the place to insert it when sorted.
 */
#include "common/int_value_string_list.h"

#include <gtest/gtest.h>

#include "common/lexem_list.h"
#include "support/failure.h"

namespace quillon {
namespace {

// Turns the result into a pair, which can be compared and printed by the test macros.
std::pair<bool, int> Search(const TIntValueStringList& list, std::u16string_view key) {
  const auto [found, index] = list.FindKey(key);
  return {found, index};
}

std::u16string KeysOf(const TIntValueStringList& list) {
  std::u16string keys;
  for (int i = 0; i < list.GetCount(); ++i) keys += list.GetKey(i) + u" ";
  return keys;
}

TEST(IntValueStringList, UnsortedKeepsDuplicatesAndFindsTheFirst) {
  TIntValueStringList list;
  EXPECT_EQ(Search(list, u"a"), std::pair(false, -1));
  EXPECT_EQ(list.AddPair(u"b", 1), 0);
  EXPECT_EQ(list.AddPair(u"a", 2), 1);
  EXPECT_EQ(list.AddPair(u"A", 3), 2);
  EXPECT_EQ(Search(list, u"A"), std::pair(true, 1));
  // Removes "a", so that "A" with its value 3 moves down to index 1.
  list.DeleteAt(1);
  EXPECT_EQ(list.GetValue(1), 3);
  EXPECT_THROW(list.GetKey(2), EListError);
  EXPECT_THROW(list.DeleteAt(2), EListError);
  EXPECT_THROW(list.InsertPair(3, u"c", 0), EListError);
}

TEST(IntValueStringList, SortedFoldsAsciiOnlyAndRefusesDuplicates) {
  TIntValueStringList source;
  for (const auto* key : {u"SELECT", u"é", u"from", u"É"}) source.AddPair(key, 0);
  TIntValueStringList list;
  // Sorting is switched on while the list is empty, and AssignFrom keeps it on although its source
  // is unsorted.
  list.SortPairs();
  EXPECT_EQ(Search(list, u"a"), std::pair(false, 0));

  list.AssignFrom(source);
  // Assigning a list to itself must not clear it first.
  list.AssignFrom(list);
  EXPECT_EQ(Search(list, u"Select"), std::pair(true, 1));
  // "group" would go between "from" and "SELECT", hence 1.
  EXPECT_EQ(Search(list, u"group"), std::pair(false, 1));
  EXPECT_EQ(FailureOf([&] { list.AddPair(u"From", 1); }), u"String \"From\" is already in the list");
  // É and é differ because only ASCII letters are folded. They follow in the order of their code
  // units.
  EXPECT_EQ(KeysOf(list), u"from SELECT É é ");
}

TEST(LexemList, ExtendsACopyAndFollowsLaterChanges) {
  const TLexemList base{{1, u"TO"}, {2, u"AS"}};
  TLexemList list(base, {{3, u"ADD"}});
  EXPECT_EQ(list.GetValue(list.FindLexem(u"add")), 3);
  EXPECT_EQ(base.FindLexem(u"add"), -1);

  list.AddPair(u"ALTER", 4);
  // The new longest word, ALTER, must raise the maximum, and lookups must find words from the
  // base, the extension and the later addition.
  EXPECT_EQ(list.MaxLength(), 5u);
  EXPECT_EQ(list.GetValue(list.FindLexem(u"Alter")), 4);
  EXPECT_EQ(list.GetValue(list.FindLexem(u"to")), 1);
}

}  // namespace
}  // namespace quillon
