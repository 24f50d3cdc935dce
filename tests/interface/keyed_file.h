#pragma once

#include <filesystem>
#include <string>

#include "interface/fixture.h"

namespace quillon::host {

// A database file and the algorithm that it is opened with. An empty key stands for no encryption.
struct KeyedFile {
  const Driver& driver;
  std::string name;
  std::string algorithm = "AES128";

  std::filesystem::path Path() const { return ToUtf16(name); }

  // `parameters`, and then those that open the file, which is made if need be.
  Parameters With(const std::string& key, Parameters parameters = {}) const;
  Connection Open(const std::string& key, Parameters parameters = {}) const;
  bool Opens(const std::string& key) const;

  // The connection that has given the file its new key.
  Connection Rekey(const std::string& key, const std::string& new_key, Parameters parameters = {}) const;

  // Removes the file with its journal or log.
  void Remove() const;
  // Makes the file afresh, with the sample table.
  void Create(const std::string& key, int rows, const std::string& pragmas = "") const;
  // Whether the file passes the integrity check and has exactly the rows of Create().
  bool HasRows(const std::string& key, int rows) const;
  // Whether a row can be read in the bytes of the file, its journal or its log.
  bool ShowsPlainText() const;
};

// A driver with the compiled-in engine, and a file for it.
class KeyedFileTest : public testing::Test {
 protected:
  KeyedFile FileNamed(const std::string& name) const { return {driver, ToUtf8(folder.File(ToUtf16(name)))}; }

  const TempFolder folder;
  const Driver driver{SharedDriverLibrary(), DriverParameters(Engine::kDirect)};
  KeyedFile file = FileNamed("test.db");
};

}  // namespace quillon::host
