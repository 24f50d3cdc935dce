// Times the same work through the built library, bare SQLite and the SQLite ODBC driver, and prints the ratios.
//
//   compare FOLDER [WORD]    keeps its databases in FOLDER, and runs only the lines that contain WORD

#include <sqlite3.h>

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "growth.h"
#include "race.h"

namespace quillon::bench {
namespace {

enum Option { kTuned = 1, kFetchAllOff = 2, kPascalHost = 4 };

// Gives the thread, for the length of a scope, the floating-point settings of a program written in Pascal, whose
// run-time library unmasks invalid operation, division by zero and overflow: every contender then runs under them.
class PascalSettings {
 public:
  PascalSettings() {
    std::fegetenv(&saved_);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  ~PascalSettings() { std::fesetenv(&saved_); }
  PascalSettings(const PascalSettings&) = delete;
  PascalSettings& operator=(const PascalSettings&) = delete;

 private:
  std::fenv_t saved_{};
};

struct Line {
  std::string_view Name;
  Work Task;
  Detail Column;
  int Options;
  double Limit = 0;
};

constexpr Line kLines[] = {
    {"tuned: inserts", Work::kInserts, Detail::kVarChar, kTuned, 1.5},
    {"tuned: scan, FetchAll off", Work::kScan, Detail::kVarChar, kTuned | kFetchAllOff, 2.0},
    {"tuned: scan, FetchAll on", Work::kScan, Detail::kVarChar, kTuned, 3.0},
    {"tuned: look-ups, scattered keys", Work::kScatteredLookUps, Detail::kVarChar, kTuned, 1.35},
    {"tuned: look-ups, keys in order", Work::kOrderedLookUps, Detail::kVarChar, kTuned},
    {"default options: inserts", Work::kInserts, Detail::kVarChar, 0},
    {"default options: scan", Work::kScan, Detail::kVarChar, 0},
    {"default options: look-ups", Work::kScatteredLookUps, Detail::kVarChar, 0},
    {"default options: TEXT scan", Work::kScan, Detail::kText, 0},
    {"default options: new-text look-ups", Work::kNewTextLookUps, Detail::kVarChar, 0},
    {"Pascal host: inserts", Work::kInserts, Detail::kVarChar, kPascalHost},
    {"Pascal host: scan", Work::kScan, Detail::kVarChar, kPascalHost},
    {"Pascal host: look-ups", Work::kScatteredLookUps, Detail::kVarChar, kPascalHost},
    {"Pascal host: TEXT inserts", Work::kInserts, Detail::kText, kPascalHost},
    {"Pascal host: TEXT scan", Work::kScan, Detail::kText, kPascalHost},
    {"UseUnicode: inserts", Work::kInserts, Detail::kWideVarChar, kTuned},
    {"UseUnicode: scan, FetchAll off", Work::kScan, Detail::kWideVarChar, kTuned | kFetchAllOff},
    {"TEXT: inserts", Work::kInserts, Detail::kText, kTuned},
    {"TEXT: scan, FetchAll off", Work::kScan, Detail::kText, kTuned | kFetchAllOff},
    {"TEXT: scan, FetchAll on", Work::kScan, Detail::kText, kTuned},
    {"DATETIME: inserts", Work::kInserts, Detail::kDateTime, kTuned},
    {"DATETIME: scan, FetchAll off", Work::kScan, Detail::kDateTime, kTuned | kFetchAllOff},
    {"BLOB: inserts", Work::kInserts, Detail::kBlob, kTuned},
    {"BLOB: scan, FetchAll off", Work::kScan, Detail::kBlob, kTuned | kFetchAllOff},
};

constexpr const char* kCiphers[] = {"AES128", "AES192", "AES256", "Blowfish", "Cast128", "RC4", "TripleDES"};

host::Parameters ParametersOf(int options, Detail detail) {
  host::Parameters parameters;
  if (options & kTuned) parameters = {{"Prepared", "True"}, {"EnableLargeint", "True"}};
  if (options & kFetchAllOff) parameters.emplace_back("FetchAll", "False");
  if (detail == Detail::kWideVarChar) parameters.emplace_back("UseUnicode", "True");
  return parameters;
}

class Comparison {
 public:
  Comparison(std::filesystem::path folder, std::string_view word) : folder_(std::move(folder)), word_(word) {}

  // The process has one driver at a time, and the ciphers need that of the compiled-in engine.
  void Run() const {
    RunOnSystemEngine(host::Driver(library_, {{"GetDriverFunc", "getSQLDriverSQLite"}}));
    if (IsChosen("ciphers")) RunCiphers(host::Driver(library_, {{"GetDriverFunc", "getSQLDriverSQLiteDirect"}}));
  }

 private:
  bool IsChosen(std::string_view name) const { return name.find(word_) != name.npos; }

  std::string NewFile(std::string_view name) const {
    std::filesystem::remove(folder_ / name);
    return folder_ / name;
  }

  void RunOnSystemEngine(const host::Driver& driver) const {
    std::printf(
        "%d rows in a file, SQLite %s. \"Tuned\", and all below the Pascal host: Prepared and EnableLargeint on.\n"
        "The Pascal host has the default options, and invalid operation, division by zero and overflow unmasked.\n",
        kRows, sqlite3_libversion());
    if (std::ranges::any_of(kLines, [this](const Line& line) { return IsChosen(line.Name); })) RunLines(driver);
    if (IsChosen("memory")) ReportMemory(driver, NewFile("memory.db"));
  }

  void RunLines(const host::Driver& driver) const {
    std::printf("\n%-34s %12s %9s %7s %7s\n", "times bare SQLite", "bare, ns/row", "Quillon", "ODBC", "limit");
    for (const Line& line : kLines) {
      if (IsChosen(line.Name)) RunLine(driver, line);
    }
  }

  void RunLine(const host::Driver& driver, const Line& line) const {
    std::vector<std::unique_ptr<Contender>> contenders;
    contenders.push_back(OpenWithSQLite(NewFile("sqlite.db"), line.Column));
    contenders.push_back(
        OpenWithQuillon(NewFile("quillon.db"), line.Column, driver, ParametersOf(line.Options, line.Column)));
    contenders.push_back(OpenWithOdbc(NewFile("odbc.db"), line.Column, !(line.Options & kFetchAllOff)));
    std::optional<PascalSettings> pascal;
    if (line.Options & kPascalHost) pascal.emplace();
    const std::vector<double> times = Race(contenders, line.Column, line.Task);
    pascal.reset();

    const double ratio = times[1] / times[0];
    std::printf("%-34s %12.0f %9.2f %7.2f", line.Name.data(), times[0], ratio, times[2] / times[0]);
    if (line.Limit != 0) std::printf(" %7.2f%s", line.Limit, ratio > line.Limit ? "  exceeded" : "");
    std::printf("\n");
  }

  std::vector<double> RaceCiphers(const host::Driver& driver, Work work) const {
    const host::Parameters plain = ParametersOf(kTuned | kFetchAllOff, Detail::kVarChar);
    std::vector<std::unique_ptr<Contender>> contenders;
    contenders.push_back(OpenWithQuillon(NewFile("quillon.db"), Detail::kVarChar, driver, plain));
    for (const char* cipher : kCiphers) {
      host::Parameters keyed = plain;
      keyed.insert(keyed.end(), {{"EncryptionAlgorithm", cipher}, {"EncryptionKey", "a password"}});
      contenders.push_back(OpenWithQuillon(NewFile(cipher), Detail::kVarChar, driver, keyed));
    }
    return Race(contenders, Detail::kVarChar, work);
  }

  void RunCiphers(const host::Driver& driver) const {
    const std::vector<double> inserts = RaceCiphers(driver, Work::kInserts);
    const std::vector<double> scans = RaceCiphers(driver, Work::kScan);
    std::printf("\n%-34s %12s %9s\n", "times no cipher, in Direct mode", "inserts", "scan");
    std::printf("%-34s %12.0f %9.0f\n", "no cipher, ns/row", inserts[0], scans[0]);
    for (size_t i = 1; const char* cipher : kCiphers) {
      std::printf("%-34s %12.2f %9.2f\n", cipher, inserts[i] / inserts[0], scans[i] / scans[0]);
      ++i;
    }
  }

  const host::Library library_{host::ToUtf16(QUILLON_LIBRARY_FILE)};
  std::filesystem::path folder_;
  std::string_view word_;
};

}  // namespace
}  // namespace quillon::bench

int main(int argc, char** argv) {
  try {
    if (argc != 2 && argc != 3) throw std::invalid_argument("usage: compare FOLDER [WORD]");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    quillon::bench::Comparison(argv[1], argc == 3 ? argv[2] : "").Run();
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}
