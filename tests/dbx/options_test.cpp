/*
 * Checks how the name and text of a driver option turn into an option id with a value, and how a
 * connection splits a qualified name and quotes its parts.
 */
#include <gtest/gtest.h>

#include "dbx/driver_options.h"
#include "dbx/lite_connection.h"

namespace quillon {
namespace {

TEST(DriverOptions, NamesAndWordsMatchInAnyCaseButAreNotTrimmed) {
  // An unknown name gives id 0. Only the number tolerates spaces: " 5 " reads as 5, while "
  // aes256" misses its word and gives 7 instead of 4.
  const struct {
    std::u16string_view name, text;
    int32_t id, value;
  } cases[] = {
      {u"transisolation", u"DIRTYREAD", 6, 2},
      {u"Custom TransIsolation2", u"Snapshot", 6, 4},
      {u"TransIsolation", u"other", 6, 0},
      {u"Xtransisolation", u"Snapshot", 0, 0},
      {u"EncryptionAlgorithm", u"aes256", cxoEncryptionAlgorithm, 4},
      {u"EncryptionAlgorithm", u" aes256", cxoEncryptionAlgorithm, 7},
      {u"Command Timeout", u" 5 ", 306, 5},
  };
  for (const auto& c : cases) {
    const TOptionSetting setting = FindDriverOption(c.name, c.text);
    EXPECT_EQ(setting.OptionId, c.id) << "case " << &c - cases;
    EXPECT_EQ(setting.Value.ToInt32(), c.value) << "case " << &c - cases;
  }
}

TEST(ConnectionOptions, EachPartOfTheQualifiedNameIsQuotedOnRequest) {
  TLiteConnection connection(150, EngineMode::kDirect);
  // The empty part before the first dot is dropped from the object name.
  connection.SetOption(cxoQualifiedName, u".main.t");
  EXPECT_EQ(connection.GetOption(cxoObjectName).ToText(), u"main.t");
  connection.SetOption(cxoUseQuoteChar, true);
  EXPECT_EQ(connection.GetOption(cxoQuotedObjectName).ToText(), u"\"main\".\"t\"");
}

}  // namespace
}  // namespace quillon
