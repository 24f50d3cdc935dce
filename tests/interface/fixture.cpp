/*
 * Connects the tests to one shared copy of the library and turns the results of their SQL into
 * text.
 */
#include "interface/fixture.h"

namespace quillon::host {

void PrintTo(Engine engine, std::ostream* stream) { *stream << (engine == Engine::kDirect ? "Direct" : "Client"); }

std::u16string LibraryFile() { return ToUtf16(QUILLON_LIBRARY_FILE); }

const Library& SharedDriverLibrary() {
  static const Library library(LibraryFile());
  return library;
}

Parameters DriverParameters(Engine engine) {
  return {{"GetDriverFunc", engine == Engine::kDirect ? "getSQLDriverSQLiteDirect" : "getSQLDriverSQLite"},
          {"DriverPackageLoader", "Driver150.bpl"}};
}

std::string Rows(const Reader& reader) {
  const auto columns = static_cast<int32_t>(reader.Columns().size());
  std::string rows;
  // The separator is empty for the first row alone, and a reader without rows gives an empty text.
  for (const char* separator = ""; reader.Next(); separator = "; ") {
    for (int32_t i = 0; i < columns; ++i) rows += (i == 0 ? separator : "|") + reader.Text(i).value_or("NULL");
  }
  return rows;
}

void Exec(const Connection& connection, std::string_view sql) { Command(connection).Execute(sql); }

// The temporary command lives until Rows has read the last row.
std::string Query(const Connection& connection, std::string_view sql) { return Rows(Command(connection).Execute(sql)); }

Connection HostTest::Connect(Parameters parameters) const {
  // Added last, so that a Database from the caller comes first and wins: from ConnectToFile the
  // list holds the file, then :memory:.
  parameters.emplace_back("Database", ":memory:");
  Connection connection(driver);
  connection.Connect(parameters);
  return connection;
}

Connection HostTest::ConnectToFile(Parameters parameters) const {
  parameters.emplace_back("Database", DatabaseFile());
  parameters.emplace_back("ForceCreateDatabase", "True");
  return Connect(std::move(parameters));
}

}  // namespace quillon::host
