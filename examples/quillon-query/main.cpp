// quillon-query [Name=Value]... (SQL | --metadata COMMAND)...
//
// Loads the driver from beside this program, connects with the parameters, runs each text and prints its rows. The
// engine is the compiled-in one unless GetDriverFunc=getSQLDriverSQLite is given. A metadata command reads the
// catalogue: --metadata "GetTables % Table View".

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <span>

#include "host/host.h"
#include "platform/code_page.h"
#include "platform/system.h"

namespace quillon::host {
namespace {

using Row = std::vector<std::string>;

constexpr const char* kUsage = "usage: quillon-query [Name=Value]... (SQL | --metadata COMMAND)...";

struct Request {
  std::string Text;
  bool IsMetaData = false;
};

struct Arguments {
  Parameters Connection;
  std::vector<Request> Requests;  // none when the command line is wrong
};

// An '=' after a blank belongs to SQL, as in "PRAGMA user_version=1".
Arguments ParseArguments(std::span<char*> words) {
  Arguments arguments;
  bool is_metadata = false;
  for (const char* word : words) {
    const std::string text = ToUtf8(AnsiToWide(word));
    const size_t end = text.find_first_of("= \t\r\n");
    if (text == "--metadata") {
      is_metadata = true;
    } else if (!is_metadata && arguments.Requests.empty() && end != text.npos && text[end] == '=') {
      arguments.Connection.emplace_back(text.substr(0, end), text.substr(end + 1));
    } else {
      arguments.Requests.push_back({text, std::exchange(is_metadata, false)});
    }
  }
  if (is_metadata) return {};
  // Of two parameters with one name, the driver takes the first.
  arguments.Connection.emplace_back("GetDriverFunc", "getSQLDriverSQLiteDirect");
  return arguments;
}

void PrintLine(std::ostream& stream, std::string_view line) { stream << WideToAnsi(ToUtf16(line)) << '\n'; }

size_t WidthOf(std::string_view text) { return ToUtf16(text).size(); }

// The first row is the heading.
void PrintTable(std::vector<Row> rows) {
  std::vector<size_t> widths(rows.front().size());
  for (const Row& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], WidthOf(row[i]));
  }
  Row& rule = *rows.emplace(rows.begin() + 1);
  for (const size_t width : widths) rule.emplace_back(width, '-');

  for (const Row& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line.append(widths[i] - WidthOf(row[i]) + 2, ' ');
    }
    PrintLine(std::cout, line);
  }
}

std::vector<Row> ReadTable(const Reader& reader) {
  std::vector<Row> rows(1);
  for (const Column& column : reader.Columns()) rows.front().push_back(column.Name);
  const auto columns = static_cast<int32_t>(rows.front().size());
  while (reader.Next()) {
    Row& row = rows.emplace_back();
    for (int32_t i = 0; i < columns; ++i) row.push_back(reader.Text(i).value_or("NULL"));
  }
  return rows;
}

void Run(const Arguments& arguments) {
  const Library library(std::filesystem::path(ExecutablePath()).replace_filename(QUILLON_LIBRARY_NAME).u16string());
  const Driver driver(library, arguments.Connection);
  const Connection connection(driver);
  connection.Connect(arguments.Connection);

  const Command command(connection);
  const MetaDataCommand metadata(connection);
  bool first = true;
  for (const auto& [text, is_metadata] : arguments.Requests) {
    const Reader reader = is_metadata ? metadata.Execute(text) : command.Execute(text);
    if (!reader) continue;
    if (!std::exchange(first, false)) PrintLine(std::cout, "");
    PrintTable(ReadTable(reader));
  }
}

}  // namespace
}  // namespace quillon::host

int main(int argc, char** argv) {
  using namespace quillon::host;
  try {
    const Arguments arguments = ParseArguments({argv + 1, argv + argc});
    if (arguments.Requests.empty()) {
      PrintLine(std::cerr, kUsage);
      return 2;
    }
    Run(arguments);
    return 0;
  } catch (const std::exception& failure) {
    PrintLine(std::cerr, failure.what());
    return 1;
  }
}
