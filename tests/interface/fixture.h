#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "host/host.h"
#include "support/temp_folder.h"

// What the tests of the built library share. They know the driver only through its C header.
namespace quillon::host {

enum class Engine { kClient, kDirect };

void PrintTo(Engine engine, std::ostream* stream);

// The library under test: its file, and the one instance that stays loaded.
std::u16string LibraryFile();
const Library& SharedDriverLibrary();

// What DBXLoader_GetDriver() needs to make a driver of that mode.
Parameters DriverParameters(Engine engine);

// The remaining rows, as in "1|a; 2|NULL".
std::string Rows(const Reader& reader);

// These two run a text on a command of their own.
void Exec(const Connection& connection, std::string_view sql);
std::string Query(const Connection& connection, std::string_view sql);

// The message of the Failure that `action` raises, or a text that says it raised none. A status without a message reads
// "Status <number>".
template <typename Action>
std::string Refusal(Action&& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "(no failure)";
}

// A driver in the test's mode, and a folder for databases.
class HostTest : public testing::TestWithParam<Engine> {
 protected:
  // To a new database in memory, unless `parameters` name another.
  Connection Connect(Parameters parameters = {}) const;

  // To the test's one file, which is made if need be.
  Connection ConnectToFile(Parameters parameters = {}) const;
  std::string DatabaseFile() const { return ToUtf8(folder.File(u"test.db")); }

  const Library& dbx = SharedDriverLibrary();
  const TempFolder folder;
  Driver driver{dbx, DriverParameters(GetParam())};
};

// Makes `Suite`, which is HostTest or derives from it, run its TEST_Ps with a client library and with the compiled-in
// engine.
#define QUILLON_IN_BOTH_MODES(Suite)                                                   \
  INSTANTIATE_TEST_SUITE_P(, Suite, testing::Values(Engine::kClient, Engine::kDirect), \
                           testing::PrintToStringParamName())

}  // namespace quillon::host
