/*
 * Checks that bare question marks become numbered markers, while the rest of the SQL text is kept.
 */
#include "dbx/param_markers.h"

#include <gtest/gtest.h>

#include "sqlite/lite_parser.h"

namespace quillon {
namespace {

TEST(ParamMarkers, OnlyBareQuestionMarksOutsideQuotesAndCommentsAreNumbered) {
  const struct {
    std::u16string_view sql, numbered;
  } cases[] = {
      {u"SELECT ?, '?', ? FROM t -- ?", u"SELECT :1, '?', :2 FROM t -- ?"},
      {u"SELECT [?], 'it''s ?', /*/ ? */ ?", u"SELECT [?], 'it''s ?', /*/ ? */ :1"},
      {u"SELECT ?2, :a, ?", u"SELECT ?2, :a, :1"},
      {u"SELECT ?, ?, :2", u"SELECT :1, :3, :2"},
      {u"SELECT ?a, ? 1", u"SELECT :1 a, :2 1"},
      {u"SELECT \v?", u"SELECT \v:1"},
      {u"SELECT $a(?), :1::b('), ?, '?'", u"SELECT $a(?), :1::b('), :1, '?'"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberParamMarkers(c.sql, Construct<TLiteParser>), c.numbered);
}

}  // namespace
}  // namespace quillon
