#include "dbx/lite_command.h"

#include <gtest/gtest.h>

#include <string>

#include "common/store/blob.h"
#include "dbx/lite_connection.h"

namespace quillon {
namespace {

std::string ContentOf(const Variant& value) {
  return std::string(AsChars(dynamic_cast<const TBlob&>(*value.ObjectRef()).ReadAllBytes()));
}

// A memo parameter may take its next value into the blob that it holds, but not while anything else holds that blob.
TEST(LiteCommand, AMemoThatIsStillSharedKeepsItsValue) {
  TLiteConnection connection(150, EngineMode::kDirect);
  TLiteCommand command(connection);
  const TQxSQLParameter memo{.Direction = pdrInput, .DbxType = xtBlob, .SubType = xsMemo};
  ASSERT_EQ(command.SetParameter(0, memo, std::string_view("the first value")), dsOk);
  const TParamDesc& param = command.Cursor().ProviderCommand().Params().GetItem(0);
  const Variant shared = param.GetValue();
  ASSERT_EQ(command.SetParameter(0, memo, std::string_view("second")), dsOk);
  EXPECT_EQ(ContentOf(shared), "the first value");
  EXPECT_EQ(ContentOf(param.GetValue()), "second");
}

}  // namespace
}  // namespace quillon
