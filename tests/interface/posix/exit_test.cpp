#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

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

// Needs the lexers, the format settings, the case mapping and the driver's instance.
std::string Work(const Driver& driver) {
  const Connection connection(driver);
  connection.Connect({{"Database", ":memory:"}});
  Exec(connection, "CREATE TABLE Été(a VARCHAR(9), b DATETIME, c DECIMAL(9, 2))");
  Exec(connection, "INSERT INTO Été VALUES('é', '2020-02-29 12:30:00', 1.5)");
  return Query(connection, "SELECT * FROM Été WHERE a > '?' ORDER BY a LIMIT 1") +
         Rows(MetaDataCommand(connection).Execute("GetColumns Été.%")) + Refusal([&] { Exec(connection, "DROP x"); });
}

// A host's global object. It is older than any of the library's, so it is destroyed after them.
struct GlobalHost {
  ~GlobalHost() {
    if (Work(*driver) == result) std::fputs("the same result", stderr);
  }

  std::optional<Library> library;
  std::optional<Driver> driver;
  std::string result;
};

[[noreturn]] void WorkAndExit(Engine engine) {
  static GlobalHost host;
  host.driver.emplace(host.library.emplace(LibraryFile()), DriverParameters(engine));
  host.result = Work(*host.driver);
  std::exit(7);
}

TEST(Exit, AGlobalDestructorOfTheHostCanStillWorkAndThenUnload) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Engine engine : {Engine::kClient, Engine::kDirect}) {
    EXPECT_EXIT(WorkAndExit(engine), testing::ExitedWithCode(7), "the same result");
  }
}

}  // namespace
}  // namespace quillon::host
