/*
 * Repeats one short visit to a database, failing its first allocation, then its second and so on,
 * until a visit gets through without a failure. Each pass restores the file, runs the visit under
 * FailingMalloc, and then opens the file with a new driver. The visit notes how far it came in
 * HasConnected and HasInserted, and these decide which key and how many rows the file must have.
 */
#include "interface/faults/faulty_disk.h"
#include "interface/faults/posix/failing_malloc.h"
#include "interface/keyed_file.h"

namespace quillon::host {
namespace {

constexpr std::u16string_view kNote = u"a note that is too long to be kept inside a string, café";

// A handle that a call of the interface is to fill in.
class NewHandle : public Handle {
 public:
  NewHandle() : Handle(SharedDriverLibrary()) {}

  DbxHandle* Out() { return &handle_; }
};

// One short visit to a database. It calls the interface directly, so that every allocation is the library's.
class Visit {
 public:
  Visit(Engine engine, const Parameters& parameters) : loading_(DriverParameters(engine)), connecting_(parameters) {}

  // A step that fails is tried once more, on the handles that there are. Returns whether the last one has succeeded.
  bool Run() {
    const auto twice = [this](bool (Visit::*step)()) { return (this->*step)() || (this->*step)(); };
    // The assignments record the outcome of the last try, and the first step that fails twice
    // skips the rest.
    const bool done = (HasConnected = twice(&Visit::Connect)) && (HasInserted = twice(&Visit::Insert)) &&
                      twice(&Visit::Select) && twice(&Visit::ListColumns);
    // Goes from the command up to the driver that the others were made from. It also runs after a
    // failed step, and still under the failing allocator, so closing has to cope with a lack of
    // memory too.
    for (Handle* handle : {&command_, &connection_, &driver_}) handle->Close();
    return done;
  }

  bool HasConnected = false;
  bool HasInserted = false;

 private:
  // A failure must leave a message on `keeper`.
  bool Ok(DbxHandle keeper, DbxStatus status) const {
    // Even when memory has run out, the only other status allowed is dsFailed, with a message that
    // is not empty. A null keeper stands for the loader's call, which has no handle to ask yet.
    if (status == dsOk) return true;
    EXPECT_EQ(status, dsFailed);
    int32_t length = 0;
    EXPECT_TRUE(!keeper || (dbx_.DBXBase_GetErrorMessageLength(keeper, status, &length) == dsOk && length > 0));
    return false;
  }

  // A handle that exists is kept and its creation skipped, so a second try makes just what is
  // missing and then connects on the same handle.
  bool Connect() {
    return (driver_ || Ok(nullptr, dbx_.DBXLoader_GetDriver(loading_.Count(), loading_.Names.data(),
                                                            loading_.Values.data(), nullptr, driver_.Out()))) &&
           (connection_ || Ok(driver_, dbx_.DBXDriver_CreateConnection(driver_, connection_.Out()))) &&
           Ok(connection_, dbx_.DBXConnection_Connect(connection_, connecting_.Count(), connecting_.Names.data(),
                                                      connecting_.Values.data()));
  }

  // Only the last call adds the row, so a retry may safely repeat all those before it. If that
  // call failed after storing its row, the retry would add another, which Select() and the final
  // count would notice.
  bool Insert() {
    NewHandle reader;
    return (command_ || Ok(connection_, dbx_.DBXConnection_CreateCommand(connection_, u"Dbx.SQL", command_.Out()))) &&
           Ok(command_, dbx_.DBXCommand_ExecuteImmediate(command_, u"PRAGMA synchronous=OFF", reader.Out())) &&
           Ok(command_, dbx_.DBXCommand_Prepare(command_, u"INSERT INTO notes VALUES (?, x'010203')", 1)) &&
           Ok(command_,
              dbx_.DBXParameterRow_SetParameterType(command_, 0, nullptr, 0, drInput, xtWideString, xsNone, 0, 0, 0)) &&
           Ok(command_, dbx_.DBXWritableRow_SetWideString(command_, 0, kNote.data(), kNote.size())) &&
           Ok(command_, dbx_.DBXCommand_Execute(command_, reader.Out()));
  }

  bool Select() {
    NewHandle reader;
    DbxChar note[100] = {};
    int64_t length = 0;
    DbxBool is_null = 0;
    if (!Ok(command_, dbx_.DBXCommand_ExecuteImmediate(command_, u"SELECT * FROM notes", reader.Out())) ||
        !Ok(reader, dbx_.DBXReader_Next(reader)) || !Ok(reader, dbx_.DBXRow_GetWideString(reader, 0, note, &is_null)) ||
        !Ok(reader, dbx_.DBXRow_GetByteLength(reader, 1, &length, &is_null))) {
      return false;
    }
    EXPECT_TRUE(note == kNote);
    EXPECT_EQ(length, 3);
    // The one row has been read above, so none may follow.
    return HasRowsLeft(reader, 0);
  }

  bool ListColumns() {
    NewHandle command;
    NewHandle reader;
    // The table has two columns, note and data, hence the two rows expected.
    return Ok(connection_, dbx_.DBXConnection_CreateCommand(connection_, u"Dbx.MetaData", command.Out())) &&
           Ok(connection_, dbx_.DBXCommand_ExecuteImmediate(command, u"GetColumns notes.%", reader.Out())) &&
           HasRowsLeft(reader, 2);
  }

  // Counts down to zero: with 2 expected, two reads give 1 and 0, and then the data must end. Any
  // other status than the end is a failure of the step, not a wrong count.
  bool HasRowsLeft(DbxHandle reader, int rows) const {
    DbxStatus status;
    while ((status = dbx_.DBXReader_Next(reader)) == dsOk) --rows;
    if (status != dsEndOfData) return Ok(reader, status);
    EXPECT_EQ(rows, 0);
    return true;
  }

  const Library& dbx_ = SharedDriverLibrary();
  const ParameterArrays loading_;
  const ParameterArrays connecting_;
  NewHandle driver_;
  NewHandle connection_;
  NewHandle command_;
};

struct Scenario {
  std::string name;
  Engine engine;
  bool lasts;
  std::string journal_mode;
  Parameters parameters;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// With the compiled-in engine the file is encrypted, and the connect changes its key.
class OutOfMemory : public testing::TestWithParam<Scenario> {
 protected:
  OutOfMemory() {
    const Driver driver = NewDriver();
    if (is_direct) InstallFaultyDisk(driver);
    const KeyedFile file{driver, name};
    Exec(file.Open(old_key),
         "PRAGMA journal_mode=" + GetParam().journal_mode + "; CREATE TABLE notes(note VARCHAR(80), data BLOB)");
    // The connection used above was a temporary and is closed by now. In WAL mode its closing has
    // brought the log into the file, so these bytes are the complete database.
    original = ReadFileBytes(file.Path());
    parameters = file.With(old_key, GetParam().parameters);
    parameters.emplace_back("UseUnicode", "True");
    if (is_direct) parameters.emplace_back("NewEncryptionKey", new_key);
  }

  // There is none between the checks, so that a visit makes its own.
  static Driver NewDriver() { return {SharedDriverLibrary(), DriverParameters(GetParam().engine)}; }

  // Also checks that no lock is left behind.
  void ExpectFileAsReported(const Visit& visit) const {
    const Driver driver = NewDriver();
    // A visit that could not connect must have left the old key in force, and one that did must
    // have changed it. BEGIN EXCLUSIVE fails if any lock remains; "ok|1" stands for an intact file
    // with the inserted row.
    EXPECT_EQ(Query(KeyedFile{driver, name}.Open(visit.HasConnected ? new_key : old_key),
                    "BEGIN EXCLUSIVE; SELECT *, (SELECT count(*) FROM notes) FROM pragma_integrity_check"),
              visit.HasInserted ? "ok|1" : "ok|0");
  }

  const SharedLibrary client{u"sqlite3.dll"};  // stays loaded, to save time
  // The order of these members matters: the keys are derived from is_direct, and the name from the
  // folder.
  const bool is_direct = GetParam().engine == Engine::kDirect;
  const std::string old_key = is_direct ? "old" : "";
  const std::string new_key = is_direct ? "new" : "";
  const TempFolder folder;
  const std::string name = ToUtf8(folder.File(u"test.db"));
  TBytes original;
  Parameters parameters;
};

// AddressSanitizer finds what leaks.
TEST_P(OutOfMemory, AtAnyAllocationFailsACallAndLeavesTheFileAsReported) {
  int allowed = 0;
  // A visit with 150 allocations would fail in the passes 0 to 149 and get through in pass 150,
  // which ends the loop.
  for (bool has_failed = true; has_failed && !HasFailure(); ++allowed) {
    SCOPED_TRACE(allowed);
    WriteFileBytes(name, original);
    // Built before the fault is armed, so that the allocations for its parameters neither count
    // nor fail.
    Visit visit(GetParam().engine, parameters);
    bool done = false;
    {
      const FailingMalloc fault(allowed, GetParam().lasts);
      done = visit.Run();
      // Has to be asked while the fault lives; leaving the block then lets the checks below
      // allocate freely.
      has_failed = fault.HasFailed();
    }
    // After a single failure the second try has to succeed. Only a lasting one excuses a visit
    // that is not done.
    EXPECT_TRUE(done || (has_failed && GetParam().lasts));
    EXPECT_NO_THROW(ExpectFileAsReported(visit));
  }
  // Proves that the failures reached the library: otherwise the first pass would succeed and end
  // the loop at 1.
  EXPECT_GT(allowed, 100);
}

const Scenario kScenarios[] = {
    {"DirectOnce", Engine::kDirect, /*lasts=*/false, "delete", {}},
    {"DirectForGood", Engine::kDirect, /*lasts=*/true, "wal", {{"Prepared", "True"}, {"FetchAll", "True"}}},
    {"ClientOnce", Engine::kClient, /*lasts=*/false, "delete", {{"Prepared", "True"}, {"FetchAll", "False"}}},
};

INSTANTIATE_TEST_SUITE_P(, OutOfMemory, testing::ValuesIn(kScenarios), testing::PrintToStringParamName());

}  // namespace
}  // namespace quillon::host
