#include <cstdlib>
#include <filesystem>

#include "interface/fixture.h"

namespace quillon::host {
namespace {

// A handler that is older than the library runs after the library's static destructors.
[[noreturn]] void CloseTheDriverOnExit(const std::u16string& file) {
  static const Library* library = nullptr;
  static DbxHandle driver = nullptr;
  std::atexit([] {
    DbxHandle connection = nullptr;
    const bool closed = library->DBXDriver_CreateConnection(driver, &connection) == dsOk &&
                        library->DBXBase_Close(connection) == dsOk && library->DBXBase_Close(driver) == dsOk;
    std::_Exit(closed ? 7 : 1);
  });
  const Library loaded(file);
  library = &loaded;
  loaded.getSQLDriverSQLiteDirect(nullptr, nullptr, &driver);
  std::exit(0);
}

TEST(Exit, TheDriverLastsUntilAHostsExitHandlerClosesIt) {
  const TempFolder folder;
  std::filesystem::copy_file(LibraryFile(), folder.File(u"copy.so"));
  EXPECT_EXIT(CloseTheDriverOnExit(folder.File(u"copy.so")), testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace quillon::host
