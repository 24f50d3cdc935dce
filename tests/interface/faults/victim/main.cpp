// The process that the tests kill. It tells them how far it has come in lines of one number.
//
//   victim write FILE KEY            commits one round of changes after the other
//   victim rekey FILE KEY NEW_KEY    stops rekeys of copies of the file, each at another point

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "interface/faults/faulty_disk.h"
#include "interface/keyed_file.h"

namespace quillon::host {
namespace {

// A victim does not outlive a test that has failed to kill it.
constexpr std::chrono::minutes kLifetime(1);

void Report(int number) {
  std::printf("%d\n", number);
  if (std::fflush(stdout) != 0) std::_Exit(EXIT_FAILURE);
}

// Each round adds its number to the table `rounds` and to every row of t, and is reported once it is committed.
[[noreturn]] void WriteRounds(const KeyedFile& file, const std::string& key) {
  const Connection connection = file.Open(key);
  Exec(connection, "PRAGMA wal_autocheckpoint=50");
  for (int round = std::stoi(Query(connection, "SELECT count(*) FROM rounds")) + 1;; ++round) {
    DbxHandle transaction = nullptr;
    connection.Check(connection.dbx.DBXConnection_BeginTransaction(connection, &transaction, 0));
    Exec(connection, "INSERT INTO rounds VALUES (" + std::to_string(round) + ")");
    Exec(connection, "UPDATE t SET round = " + std::to_string(round));
    connection.Check(connection.dbx.DBXConnection_Commit(connection, transaction));
    Report(round);
  }
}

// Rekeys the copy FILE<n> up to its n-th change, and from there, never to return, goes on with the next copy. So one
// kill finds a rekey at every point. The number that is reported is that of the one copy whose rekey has ended.
[[noreturn]] void StopRekeys(const KeyedFile& file, const std::string& key, const std::string& new_key, int n) {
  const KeyedFile copy{file.driver, file.name + std::to_string(n)};
  std::filesystem::copy_file(file.Path(), copy.Path());
  const FaultyVfs disk([&](int change) {
    if (change == n) StopRekeys(file, key, new_key, n + 1);
    return false;
  });
  const Connection connection = copy.Rekey(key, new_key);
  Report(n);
  std::this_thread::sleep_for(kLifetime);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace
}  // namespace quillon::host

int main(int argc, char** argv) {
  using namespace quillon::host;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const Driver driver(SharedDriverLibrary(), DriverParameters(Engine::kDirect));
  InstallFaultyDisk(driver);
  const KeyedFile file{driver, arguments.at(1)};
  if (arguments.at(0) == "write") WriteRounds(file, arguments.at(2));
  StopRekeys(file, arguments.at(2), arguments.at(3), 0);
}
