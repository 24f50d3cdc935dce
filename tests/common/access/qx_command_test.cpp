#include <gtest/gtest.h>

#include "common/access/scripted_provider.h"
#include "common/store/blob.h"
#include "support/failure.h"

namespace quillon {
namespace {

TEST(ParamMarkers, BecomeQuestionMarksWithOneParameterEach) {
  const struct {
    std::u16string_view sql, rewritten, names;
  } cases[] = {
      {u":p and :p", u"? and ?", u"p;p;"},
      {u"f(:from, :@x, :1abc, :2+1)", u"f(?, ?, ?, ?+1)", u"FROM;@x;1abc;2;"},
      {u":\"my p\" /* :c */", u"? /* :c */", u"my p;"},
      {u"'a:b', x := 1, a::b, : p, :", u"'a:b', x := 1, a::b, : p, :", u""},
  };
  ScriptedCommand command;
  for (const auto& c : cases) {
    command.SetSQL(c.sql);
    EXPECT_EQ(command.SQL(), c.rewritten);
    ASSERT_EQ(command.ParamsInfo().size(), command.Params().size());
    std::u16string names;
    for (const TVdParamInfo& marker : command.ParamsInfo()) {
      names += marker.ParamDesc->GetName() + u';';
      // StartPosition counts from 1, hence the subtraction.
      EXPECT_EQ(command.SQL()[marker.StartPosition - 1], u'?');
    }
    EXPECT_EQ(names, c.names);
  }
  // With no list to fill, the marker becomes the prefix and the name instead of a question mark.
  EXPECT_EQ(command.ParseSQL(u"x = :a", nullptr, u"new."), u"x = new.a");
}

TEST(ParamMarkers, FindTheCallersParametersWhenNoneAreCreated) {
  ScriptedCommand command;
  command.SetPropValue(pidCreateParamDescs, false);
  command.AddParam().SetName(u"P");
  command.SetSQL(u":p, :q");
  // The marker ":p" finds the parameter "P", so the lookup ignores case; ":q" has no match and
  // stays null.
  EXPECT_EQ(command.ParamsInfo()[0].ParamDesc, &command.Params().GetItem(0));
  EXPECT_EQ(command.ParamsInfo()[1].ParamDesc, nullptr);

  EXPECT_EQ(FailureOf<EAssertionFailed>([&] { command.SetSQL(u":q"); }), u"Assertion failure");
  // The failed call leaves neither the old text nor the new one.
  EXPECT_EQ(command.SQL(), u"");

  // Switching creation on is enough to make the parameter "q"; the text is not set again.
  command.SetPropValue(pidCreateParamDescs, true);
  EXPECT_EQ(command.Params().GetItem(0).GetName(), u"q");
}

TEST(Command, ClassifiesAStatementByItsFirstWord) {
  const struct {
    std::u16string_view sql;
    TStatementKind kind;
  } cases[] = {
      {u"/* x */ select a from t", skSelect},
      {u"SELECT (SELECT a FROM b)", skSelectNoFrom},
      {u"SELECT x INTO y FROM t", skSelectInto},
      {u"WITH c AS (SELECT 1) SELECT 2", skSelect},
      {u"insert into t values (1) returning id", skInsert},
      {u"update t set a = 1", skUpdate},
      {u"delete from t", skDelete},
      {u"create table t as select 1", skOther},
  };
  ScriptedCommand command;
  for (const auto& c : cases) {
    command.SetSQL(c.sql);
    command.DetectStatementKind();
    EXPECT_EQ(command.StatementKind(), c.kind) << testing::PrintToString(std::u16string(c.sql));
  }
}

TEST(Batch, RunsWholeOrIsUndone) {
  const struct {
    bool in_transaction;
    std::u16string_view sql;
    int iterations;
    std::u16string_view log, failure;
  } cases[] = {
      {false, u"delete :a", 2, u"begin;delete ?;commit;", u"(no failure)"},
      {false, u"delete bad :a", 2, u"begin;delete bad ?;rollback;", u"bad statement"},
      {true, u"delete :a", 2, u"begin;savepoint;delete ?;", u"(no failure)"},
      {true, u"delete bad :a", 2, u"begin;savepoint;delete bad ?;rollback to;", u"bad statement"},
      {false, u"delete :a", 3, u"", u"Invalid batch parameters count"},
      {false, u"select :a", 2, u"", u"The SQL statement is not allowable for a bulk operation"},
  };
  for (const auto& c : cases) {
    ScriptedConnection connection;
    if (c.in_transaction) connection.GetInternalTransaction().StartTransaction();
    ScriptedCommand command;
    command.SetConnection(&connection);
    command.SetSQL(c.sql);
    // Three values and an offset of 1 leave room for two iterations. Three would need a fourth
    // value, and that case expects an empty log: the check comes before any transaction starts.
    command.Params().GetItem(0).SetValue(Variant::Array({1, 2, 3}));

    EXPECT_EQ(FailureOf([&] { command.ExecuteBatch(c.iterations, 1); }), c.failure);
    EXPECT_EQ(connection.Log, c.log);
  }
}

TEST(Param, WorksOnTheCallersArrayWithinItsBounds) {
  Variant values = Variant::Array({1, Variant::Null(), 3});
  TParamDesc param;
  // The parameter refers to `values` instead of copying it, so the 30 written below shows up in
  // the caller's array.
  param.SetValue(Variant::ByRef(values));
  EXPECT_FALSE(param.IsNull());
  EXPECT_TRUE(param.IsItemNull(1));
  param.SetItemValue(2, 30);
  EXPECT_EQ(values.Elements()->back().ToInt32(), 30);

  for (const int index : {-1, 3}) {
    EXPECT_EQ(FailureOf<ERangeError>([&] { param.GetItemValue(index); }), u"Array index out of range");
  }
  param.SetValue(7);  // the array size stays 3
  // Both indexes lie within the array size, yet fail because the value is no longer an array.
  for (const int index : {0, 1}) {
    EXPECT_EQ(FailureOf<ERangeError>([&] { param.GetItemValue(index); }), u"Array index out of range");
  }
}

TEST(Param, KeepsItsBlobsAliveAndNullsThemByClearing) {
  const auto blob = MakeRef<TBlob>(false);
  blob->WriteAllBytes(AsBytes("abc"));
  {
    TParamDesc param;
    param.SetDataType(fdtBlob);
    param.SetValue(Variant::Array({Variant(), Variant()}));
    param.SetItemObject(1, blob);
    param.SetItemObject(1, blob);
    // One reference is the local `blob` and one the parameter's: setting the same object twice
    // must not add another.
    EXPECT_EQ(blob->RefCount(), 2);
    EXPECT_FALSE(param.IsItemNull(1));

    param.SetItemNull(1, true);
    EXPECT_TRUE(param.IsItemNull(1));
    // Nulling empties the blob but keeps the object in its item, so the reference is released only
    // when `param` goes out of scope.
    EXPECT_EQ(param.GetItemObject(1), blob.get());
  }
  EXPECT_EQ(blob->RefCount(), 1);
}

}  // namespace
}  // namespace quillon
