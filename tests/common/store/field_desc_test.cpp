/*
 * Checks how the fields of a record layout are looked up, renamed and copied. Each test builds a
 * small OneRecord, works on its descriptors and compares names, flags or the address of the
 * descriptor found; no field value is written.
 */
#include "common/store/field_desc.h"

#include <gtest/gtest.h>

#include "common/store/one_record.h"
#include "support/failure.h"

namespace quillon {
namespace {

TEST(FieldDescs, ATopLevelNameWinsOverChildAndActualNames) {
  OneRecord data;
  TFieldDesc& alias = AddFieldTo(data, {fdtInt32}, u"Alias");
  TFieldDesc& child = AddFieldTo(data, {fdtInt32}, u"id");
  TFieldDesc& top = AddFieldTo(data, {fdtInt32}, u"ID");
  alias.ActualName = u"id";
  child.IsChild = true;

  // All three fields answer to "id", as case is ignored, so the address found shows the rank: a
  // top-level name first, then an ActualName, then a child's name.
  EXPECT_EQ(data.LookupField(u"id"), &top);
  top.FieldName = u"other";
  EXPECT_EQ(data.LookupField(u"Id"), &alias);
  alias.ActualName = u"other";
  EXPECT_EQ(data.LookupField(u"Id"), &child);
  EXPECT_EQ(FailureOf([&] { data.Fields().FieldByName(u"x"); }), u"Field x not found");
  EXPECT_THROW(data.Fields().DescAt(3), EListError);
}

TEST(FieldDescs, TheFirstFieldOfANameKeepsIt) {
  const struct {
    std::vector<std::u16string> given, unique;
  } cases[] = {
      {{u"ID", u"b", u"id", u"Id"}, {u"ID", u"b", u"id_1", u"Id_2"}},
      {{u"ID", u"id", u"Id", u"id_1"}, {u"ID", u"id_2", u"Id_3", u"id_1"}},
      {{u"b", u"a", u"b", u"a"}, {u"b", u"a", u"b_1", u"a_1"}},
      {{u"", u""}, {u"_0", u"_1"}},
      {{u"a", u"", u"a"}, {u"a", u"_0", u"a_1"}},
      {{u"ä", u"ä", u"Ä"}, {u"ä", u"ä_1", u"Ä_2"}},
  };
  // Suffixes count per name and skip names in use: in the second row id_1 belongs to the last
  // field, so "id" becomes id_2 and "Id" becomes Id_3. Empty names start at _0.
  for (const auto& c : cases) {
    OneRecord data;
    for (const auto& name : c.given) AddFieldTo(data, {fdtInt32}, name);
    MakeUniqueFieldNames(data.Fields());
    std::vector<std::u16string> names;
    for (const auto& field : data.Fields()) names.push_back(field->FieldName);
    EXPECT_EQ(names, c.unique);
  }
}

TEST(FieldDesc, ACopyTakesItsTypeFlagsFromItsOwnOwner) {
  struct WithObjects : TTypeClasses {
    bool IsObjectType(TDataTypeCode type) const override { return type == fdtObject; }
  } with_objects;
  OneRecord data{{fdtObject}};
  data.Field().SourceIndex = 4;
  TFieldDesc copy(with_objects);
  // The flags come from IsObjectType of each descriptor's owner, so fdtObject is complex only in
  // the copy.
  copy.AssignFrom(data.Field());

  EXPECT_FALSE(data.Field().ComplexFlag());
  EXPECT_TRUE(copy.ObjectFlag() && copy.SharedObjectFlag() && copy.ComplexFlag());
  EXPECT_EQ(copy.FieldName, u"F");
  EXPECT_EQ(copy.SourceIndex, -1);
}

}  // namespace
}  // namespace quillon
