/*
 * Checks the queries about the running process, the system's random source and the lifetime of
 * loaded libraries. IsLoaded searches the process's module list and so confirms from outside what
 * SharedLibrary reports about itself.
 */
#include "platform/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/shared_library.h"
#include "platform/text.h"

namespace quillon {
namespace {

bool IsLoaded(std::u16string_view part_of_name) {
  return std::ranges::any_of(LoadedModuleNames(), [&](const std::u16string& name) {
    // Names that contain a path are passed over. The part searched for must be in lower case,
    // since the module name is lowered first.
    return name.find_first_of(u"/\\") == name.npos && LowerCase(name).find(part_of_name) != name.npos;
  });
}

TEST(System, KnowsTheRunningProgram) {
  const std::filesystem::path program = ExecutablePath();
  EXPECT_TRUE(std::filesystem::is_regular_file(program));
  EXPECT_EQ(program.stem(), "platform_tests");
  EXPECT_EQ(OwnModulePath(), ExecutablePath());
  EXPECT_FALSE(RunsInsideLibrary());
  EXPECT_TRUE(IsLoaded(u"platform_tests"));
  EXPECT_FALSE(IsWindows9x());
}

TEST(System, RandomBytesFillTheWholeBufferAndDiffer) {
  TBytes first(1000), second(1000);
  FillFromSystemRandom(first);
  FillFromSystemRandom(second);
  // Comparing the tails catches a fill that stops early, which would leave both ends as they were
  // constructed.
  EXPECT_FALSE(std::equal(first.end() - 16, first.end(), second.end() - 16));
}

TEST(SharedLibraries, StayLoadedAsLongAsTheyAreHeld) {
  SharedLibrary library(u"sqlite3.dll");
  ASSERT_TRUE(library);
  EXPECT_TRUE(IsLoaded(u"sqlite3"));
  EXPECT_GE(library.Find<int()>("sqlite3_libversion_number")(), 3'000'000);
  EXPECT_EQ(library.Find<int()>("no_such_function"), nullptr);
  // Assigning an empty library releases the held one, so pointers obtained from Find must not be
  // called after this.
  library = SharedLibrary();
  EXPECT_FALSE(IsLoaded(u"sqlite3"));
}

TEST(SharedLibraries, OneThatIsMissingHasNoFunctions) {
  using namespace std::literals;
  // The sv suffix keeps the embedded zero character. Without it the last name would end at
  // sqlite3.dll and load.
  for (const std::u16string_view name : {u""sv, u"no-such-library"sv, u"no/such/folder.dll"sv, u"sqlite3.dll\0x"sv}) {
    const SharedLibrary library(name);
    EXPECT_FALSE(library);
    // The process itself has malloc, so a lookup that fell back to the whole program would find
    // it.
    EXPECT_EQ(library.Find<void()>("malloc"), nullptr);
  }
}

}  // namespace
}  // namespace quillon
