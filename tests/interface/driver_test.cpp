/*
 * Obtains drivers through the loader and directly from the exported factories, and checks which
 * engine mode results, how long it lasts and when everything is released. All handles to a living
 * driver are the same object with a count of references, so the first request fixes the mode and
 * the last close frees it for another choice. Further tests pass wrong handles to the exports,
 * follow error messages from object to object, and use the driver from several threads. The last
 * one loads and unloads a copy of the library again and again while watching the heap.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "interface/fixture.h"
#include "interface/heap.h"
#include "platform/system.h"

namespace quillon::host {
namespace {

// Only the compiled-in engine needs no library.
bool IsDirect(const Driver& driver) {
  // Names a library that does not exist, so the connect succeeds just in the mode that never loads
  // one. The connection is a temporary, which leaves no additional reference on the driver.
  return Refusal([&] {
           Connection(driver).Connect({{"Database", ":memory:"}, {"VendorLib", "missing"}});
         }) == "(no failure)";
}

// A driver that a factory handed out itself, as a host that does without the loader gets it.
class FactoryDriver : public Handle {
 public:
  // One pointer type serves both factories, as they have the same signature. A failing factory
  // makes Check end the construction.
  FactoryDriver(const Library& library, decltype(&::getSQLDriverSQLite) factory) : Handle(library) {
    Check(factory(nullptr, nullptr, &handle_));
  }
};

TEST(Loader, RefusesAnythingButTheExactNameOfAFactory) {
  const Library& dbx = SharedDriverLibrary();
  // DBXBase_Close is a real export, but no factory, and must not be called as one. The second text
  // differs from a factory's name in case alone.
  for (const DbxChar* value : {u"", u"getsqldriversqlite", u"DBXBase_Close", static_cast<const DbxChar*>(nullptr)}) {
    const DbxChar* name = u"GetDriverFunc";
    // Any address that is not null will do: the test shows that a refusal leaves the output as it
    // was.
    DbxHandle driver = &name;
    EXPECT_EQ(dbx.DBXLoader_GetDriver(1, &name, &value, nullptr, &driver), dsNotSupported);
    EXPECT_EQ(driver, &name);
  }
}

TEST(Loader, TheFirstFactoryFixesTheModeUntilTheLastReferenceIsClosed) {
  const Library& dbx = SharedDriverLibrary();
  // The key is found without regard to case, and the first of two entries counts: "ignored" would
  // be refused if it were tried.
  Driver first(dbx, {{"getdriverfunc", "getSQLDriverSQLiteDirect"}, {"GetDriverFunc", "ignored"}});
  // Asks for the other mode, but receives the driver that exists already, in its direct mode.
  Driver second(dbx, DriverParameters(Engine::kClient));
  FactoryDriver third(dbx, dbx.getSQLDriverSQLite);
  EXPECT_EQ(third, first);
  EXPECT_EQ(third, second);

  first.Close();
  third.Close();
  // Two of three references are closed, and the mode still holds.
  EXPECT_TRUE(IsDirect(second));
  second.Close();
  // With the last reference gone the mode is open again. This driver is a temporary, closed at the
  // end of the statement, so the factory below decides anew.
  EXPECT_FALSE(IsDirect(Driver(dbx, DriverParameters(Engine::kClient))));

  const FactoryDriver direct(dbx, dbx.getSQLDriverSQLiteDirect);
  EXPECT_TRUE(IsDirect(Driver(dbx, DriverParameters(Engine::kClient))));
}

// The same count covers both factories and the loader. The client factory comes first, so the
// driver stays in client mode through the later requests for direct, until all three references
// are closed.
TEST(Loader, TheDriverOutlivesAllButTheLastCloseOfWhatEveryExportHandedOut) {
  const Library& dbx = SharedDriverLibrary();
  FactoryDriver client(dbx, dbx.getSQLDriverSQLite);
  FactoryDriver direct(dbx, dbx.getSQLDriverSQLiteDirect);
  ASSERT_EQ(direct, client);

  client.Close();
  {
    const Driver loaded(dbx, DriverParameters(Engine::kDirect));
    EXPECT_EQ(loaded, direct);
    EXPECT_FALSE(IsDirect(loaded));
  }
  direct.Close();
  EXPECT_TRUE(IsDirect(Driver(dbx, DriverParameters(Engine::kDirect))));
}

// A host that mixes the loader and a factory keeps the types of the version that the loader told.
TEST(Loader, AFactoryLeavesTheHostVersionAsTheLoaderSetIt) {
  const Library& dbx = SharedDriverLibrary();
  const struct {
    const char* loader;
    int32_t type;
  } cases[] = {{"Driver150.bpl", xtFmtBcd}, {"Driver110.bpl", xtBcd}};
  for (const auto& c : cases) {
    const Driver loaded(dbx, {{"GetDriverFunc", "getSQLDriverSQLiteDirect"}, {"DriverPackageLoader", c.loader}});
    // Takes a second reference to the same driver. The factory is told no version, and the column
    // type below shows that it does not reset the one from the loader.
    const FactoryDriver made(dbx, dbx.getSQLDriverSQLite);
    ASSERT_EQ(made, loaded);
    const Connection connection(loaded);
    connection.Connect({{"Database", ":memory:"}});
    const Command command(connection);
    EXPECT_EQ(command.Execute("CREATE TABLE t (a BIGINT); SELECT a FROM t").Columns()[0].Type, c.type) << c.loader;
  }
}

TEST(Loader, OnlyTheOldestHostIsToldThatABigintIsAPlainBcd) {
  const struct {
    const char* loader;
    // Odd names are sorted as well, not refused: "Driver.bpl" gets the type of 110, while
    // "DriverX0.bpl" and "0.bpl" get that of 140.
    int32_t type;
  } cases[] = {{"Driver110.bpl", xtBcd},    {"Driver.bpl", xtBcd},      {"", xtBcd},
               {"Driver140.bpl", xtFmtBcd}, {"DriverX0.bpl", xtFmtBcd}, {"0.bpl", xtFmtBcd}};
  for (const auto& c : cases) {
    const Driver driver(SharedDriverLibrary(),
                        {{"GetDriverFunc", "getSQLDriverSQLiteDirect"}, {"DriverPackageLoader", c.loader}});
    const Connection connection(driver);
    connection.Connect({{"Database", ":memory:"}});
    const Command command(connection);
    EXPECT_EQ(command.Execute("CREATE TABLE t (a BIGINT); SELECT a FROM t").Columns()[0].Type, c.type) << c.loader;
  }
}

using Handles = HostTest;
QUILLON_IN_BOTH_MODES(Handles);

TEST_P(Handles, TheDriverTellsItsVersionAndHalvesWhatDoesNotFit) {
  DbxChar version[16];
  driver.Check(dbx.DBXDriver_GetVersion(driver, version, 15));
  const std::string whole = ToUtf8(version);
  // Three parts with dots between them, each at least one character. That makes five or more, so
  // the length of 4 below is too short.
  EXPECT_THAT(whole, testing::MatchesRegex("..*\\...*\\...*"));
  // A length equal to the text is enough, as the terminator is not counted in it.
  driver.Check(dbx.DBXDriver_GetVersion(driver, version, static_cast<int32_t>(whole.size())));
  EXPECT_EQ(ToUtf8(version), whole);
  // A text that does not fit is cut to half the length given: 4 / 2 = 2 characters.
  driver.Check(dbx.DBXDriver_GetVersion(driver, version, 4));
  EXPECT_EQ(ToUtf8(version), whole.substr(0, 2));
}

TEST_P(Handles, ANullHandleOrOneOfAnotherKindIsRefused) {
  const Connection connection = Connect();
  const Command command(connection);
  const Reader reader = command.Execute("SELECT 1");

  DbxHandle out = nullptr;
  int32_t number = 0;
  int64_t length = 0;
  DbxChar text[8];
  const struct {
    std::function<DbxStatus(DbxHandle)> call;
    // The handles for which the call is meant. All others in the loop below, null included, have
    // to give the refusal. An empty list means that no handle is served, and a refusal of dsOk
    // that the call accepts anything and does nothing with it.
    std::vector<DbxHandle> served;
    DbxStatus refusal = dsInvalidHandle;
  } cases[] = {
      {[&](DbxHandle h) { return dbx.DBXDriver_CreateConnection(h, &out); }, {driver}},
      {[&](DbxHandle h) { return dbx.DBXConnection_Connect(h, 0, nullptr, nullptr); }, {connection}},
      {[&](DbxHandle h) { return dbx.DBXConnection_SetCallbackEvent(h, nullptr, nullptr); }, {connection}},
      {[&](DbxHandle h) { return dbx.DBXConnection_BeginTransaction(h, &out, 0); }, {connection}},
      {[&](DbxHandle h) { return dbx.DBXConnection_GetVendorProperty(h, u"Database", text, 7); }, {connection}},
      {[&](DbxHandle h) { return dbx.DBXCommand_Prepare(h, u"SELECT 1", 0); }, {command}},
      {[&](DbxHandle h) { return dbx.DBXCommand_Execute(h, &out); }, {command}},
      {[&](DbxHandle h) { return dbx.DBXCommand_CreateParameterRow(h, &out); }, {command}},
      {[&](DbxHandle h) { return dbx.DBXWritableRow_SetInt32(h, 0, 1); }, {command}},
      {[&](DbxHandle h) { return dbx.DBXReader_Next(h); }, {reader}},
      {[&](DbxHandle h) { return dbx.DBXRow_GetObjectTypeName(h, 0, text, 0); }, {reader}},
      {[&](DbxHandle h) { return dbx.DBXRow_GetInt32(h, 0, &number, &number); }, {command, reader}},
      {[&](DbxHandle h) { return dbx.DBXRow_GetByteLength(h, 0, &length, &number); },
       {command, reader},
       dsNotSupported},
      {[&](DbxHandle h) { return dbx.DBXRow_GetTimeStampOffset(h, 0, text, &number); }, {}},
      {[&](DbxHandle h) { return dbx.DBXConnection_GetMetaData(h, nullptr); }, {}, dsNotSupported},
      {[&](DbxHandle h) { return dbx.DBXCommand_SetRowSetSize(h, 10); }, {}, dsOk},
      {[&](DbxHandle h) { return dbx.DBXCommand_SetMaxBlobSize(h, 10); }, {}, dsOk},
      {[&](DbxHandle h) { return dbx.DBXBase_Close(h); }, {driver, connection, command, reader}},
      {[&](DbxHandle h) { return dbx.DBXBase_GetErrorMessage(h, 0, text); }, {driver, connection, command, reader}},
  };
  for (const auto& c : cases) {
    for (const DbxHandle handle : std::initializer_list<DbxHandle>{nullptr, driver, connection, command, reader}) {
      // Served handles are skipped, not called. Otherwise the row for DBXBase_Close would close
      // the handles that later rows and the fixture still use.
      if (std::ranges::count(c.served, handle) == 0) {
        EXPECT_EQ(c.call(handle), c.refusal) << "case " << &c - cases;
      }
    }
  }
}

TEST_P(Handles, AMessageOfAnyLengthStaysOnItsObjectUntilTheNextFailure) {
  const Connection connection = Connect();
  const Command command(connection);
  // Longer than 65,535, so a length kept in 16 bits would cut the message.
  const std::string name(70'000, 'x');
  EXPECT_EQ(Refusal([&] { command.Execute("SELECT * FROM " + name); }), "no such table: " + name);

  const Reader reader = command.Execute("SELECT 1");
  // A success does not clear the message, and the reader reports that of its command. The
  // connection and the driver have none of their own.
  EXPECT_EQ(command.Message(), "no such table: " + name);
  EXPECT_EQ(reader.Message(), command.Message());
  EXPECT_EQ(connection.Message(), "");
  EXPECT_EQ(driver.Message(), "");

  // Room for a single character: with no message to give, the call must not write even a
  // terminator.
  DbxChar untouched = u'x';
  driver.Check(dbx.DBXBase_GetErrorMessage(driver, dsFailed, &untouched));
  driver.Check(dbx.DBXBase_GetErrorMessage(MetaDataCommand(connection), dsFailed, &untouched));
  EXPECT_EQ(untouched, u'x');
}

using DriverThreads = HostTest;
QUILLON_IN_BOTH_MODES(DriverThreads);

TEST_P(DriverThreads, ShareTheDriverWhileItComesAndGoes) {
  // Gives up the fixture's own reference, which would otherwise keep the driver alive. Now it is
  // destroyed and made again whenever no thread happens to hold it.
  driver.Close();
  // The threads use the fixture through this. A jthread joins when destroyed, so all have ended
  // before the test returns.
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([this] {
      for (int round = 0; round < 20; ++round) {
        // The driver is a temporary and closed at the end of this statement, so the connection has
        // to keep alive what it needs.
        const Connection connection(Driver(dbx, DriverParameters(GetParam())));
        connection.Connect({{"Database", ":memory:"}});
        DbxHandle transaction = nullptr;
        EXPECT_EQ(dbx.DBXConnection_BeginTransaction(connection, &transaction, 0), dsOk);
        EXPECT_EQ(Query(connection, "SELECT 6 * 7"), "42");
      }
    });
  }
}

using Unloading = HostTest;
QUILLON_IN_BOTH_MODES(Unloading);

TEST_P(Unloading, TheLibraryLeavesNothingBehind) {
  // To the system a copy is another library than the one that the other tests keep loaded.
  const std::u16string name = u"copy.dll";
  std::filesystem::copy_file(LibraryFile(), folder.File(name));
  const auto is_loaded = [&] { return std::ranges::count(LoadedModuleNames(), name) != 0; };

  constexpr int kRounds = 100;
  constexpr int kWarmUp = 10;
  int64_t heap_before = 0;
  for (int round = 0; round < kRounds; ++round) {
    // The first ten rounds are left out, since they may allocate things that are kept once and for
    // all. Rounds 10 to 99 are measured, 90 in number.
    if (round == kWarmUp) heap_before = HeapBytesInUse();
    {
      // Declared first and therefore destroyed last: the connection and the driver are closed
      // while the code of the library is still loaded.
      const Library library(folder.File(name));
      const Driver own_driver(library, DriverParameters(GetParam()));
      const Connection connection(own_driver);
      connection.Connect({{"Database", ":memory:"}});
      ASSERT_EQ(Query(connection, "SELECT 'é', 1.5"), "é|1.5");
      // Goes through a failure too, so that the memory of a message counts in the balance.
      ASSERT_EQ(Refusal([&] { Exec(connection, "DROP TABLE t"); }), "no such table: t");
      ASSERT_TRUE(is_loaded());
    }
    // A reference left over would keep the module loaded, and the following rounds would no longer
    // test a fresh load.
    ASSERT_FALSE(is_loaded());
  }
  // The growth is averaged over the 90 measured rounds, and what the runtime itself keeps per load
  // is allowed for.
  EXPECT_LE((HeapBytesInUse() - heap_before) / (kRounds - kWarmUp), RuntimeBytesPerLoad());
}

}  // namespace
}  // namespace quillon::host
