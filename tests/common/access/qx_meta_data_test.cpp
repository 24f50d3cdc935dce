/*
 * Checks how TQxMetaData builds the condition of a catalogue query out of restrictions, using a
 * subclass that fails for each kind of metadata and makes AddRestriction public.
 */
#include "common/access/qx_meta_data.h"

#include <gtest/gtest.h>

#include "common/access/scripted_provider.h"

namespace quillon {
namespace {

// A provider that answers nothing, and shows the means that it is given.
class BareMetaData : public TQxMetaData {
 public:
  BareMetaData() : TQxMetaData(std::make_unique<TQxRecordSet>(std::make_unique<ScriptedCommand>())) {}

  using TQxMetaData::AddRestriction;

  // The overrides have no return statement, so they rely on FailUnsupportedKind never coming back.
  TMemData& GetTables(const TRestrictions&) override { FailUnsupportedKind(); }
  TMemData& GetColumns(const TRestrictions&) override { FailUnsupportedKind(); }
  TMemData& GetProcedures(const TRestrictions&) override { FailUnsupportedKind(); }
  TMemData& GetProcedureParams(const TRestrictions&) override { FailUnsupportedKind(); }
  TMemData& GetIndexes(const TRestrictions&) override { FailUnsupportedKind(); }
  TMemData& GetIndexColumns(const TRestrictions&) override { FailUnsupportedKind(); }
  TMemData& GetConstraints(const TRestrictions&) override { FailUnsupportedKind(); }
};

TEST(QxMetaData, RestrictionsBecomeOneConditionOfQuotedCanonicalNames) {
  const BareMetaData meta_data;
  std::u16string condition;
  // An empty value adds nothing, and neither does a pair of quotes around nothing. The condition
  // thus starts with c, without a leading AND.
  meta_data.AddRestriction(condition, u"a", false, u"");
  meta_data.AddRestriction(condition, u"b", false, u"\"\"");
  // The quotes of the name are removed and its apostrophe is doubled, so that it cannot end the
  // SQL literal early. For d, the flag turns the empty value into IS NULL instead of dropping it.
  meta_data.AddRestriction(condition, u"c", false, u"\"it's\".x");
  meta_data.AddRestriction(condition, u"d", true, u"");
  EXPECT_EQ(condition, u"c = 'it''s.x' AND d IS NULL");
}

}  // namespace
}  // namespace quillon
