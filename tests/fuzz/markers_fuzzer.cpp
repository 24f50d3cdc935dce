// An SQL text on its way to the engine: the lexer, NumberParamMarkers(), ParseSQL() and EngineScript. Queries that the
// engine takes as they are must give the same rows afterwards, with every parameter in its place.

#include <optional>
#include <set>

#include "common/qx_functions.h"
#include "dbx/param_markers.h"
#include "fuzz/fuzz.h"
#include "fuzz/sandbox.h"
#include "platform/text.h"
#include "sqlite/engine_script.h"
#include "sqlite/lite_parser.h"
#include "sqlite/sqlite_command.h"

namespace quillon {
namespace {

constexpr int kFirstValue = 1000;

void CheckLexemesCoverText(std::u16string_view sql) {
  TLiteParser lexer(sql);
  lexer.OmitBlanks = false;
  size_t end = 0;
  for (; lexer.ReadCode() != lxkEnd; end = lexer.LexemEnd()) {
    Require(lexer.LexemStart() == end && lexer.LexemEnd() > end, "each lexeme follows the one before");
  }
  Require(end == sql.size(), "the lexemes reach the end");
}

std::string RowsOf(const Oracle::Statement& statement) {
  std::string rows;
  for (int row = 0; row < 3 && sqlite3_step(statement.get()) == SQLITE_ROW; ++row) {
    for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
      rows.append(Oracle::Text(statement, column)).append("|");
    }
  }
  return rows;
}

// Nothing unless the engine takes all of the text, and numbers its first statement as the driver's ordinals do, which
// ignore case. The parameters of the later statements all have one value.
std::optional<std::string> RowsAsGiven(const Oracle& oracle, std::string_view sql) {
  std::string rows;
  for (bool first = true; !sql.empty(); first = false) {
    const size_t size = sql.size();
    const Oracle::Statement statement = oracle.Prepare(sql);
    if (!statement) return sql.size() < size ? std::optional(rows) : std::nullopt;
    if (!sqlite3_stmt_readonly(statement.get()) || sqlite3_stmt_isexplain(statement.get()) ||
        sqlite3_column_count(statement.get()) == 0) {
      return std::nullopt;
    }
    std::set<std::u16string> names;
    for (int number = 1; number <= sqlite3_bind_parameter_count(statement.get()); ++number) {
      const char* name = sqlite3_bind_parameter_name(statement.get(), number);
      if (name && !names.insert(UpperCase(Utf8ToWide(name))).second) return std::nullopt;
      if (number > 20) return std::nullopt;  // or the ordinals might add up to more than the engine takes
      sqlite3_bind_int(statement.get(), number, kFirstValue + (first ? number : 0));
    }
    rows += RowsOf(statement);
  }
  return rows;
}

std::string RowsAsRewritten(const Oracle& oracle, const EngineScript& script) {
  std::string rows;
  const std::string_view text = script.Text();
  for (size_t end = 0, start; (start = script.StatementStart(end)) < text.size();) {
    const bool first = end == 0;
    std::string_view rest = text.substr(start);
    const Oracle::Statement statement = oracle.Prepare(rest);
    Require(statement != nullptr, "the engine takes the rewritten text");
    end = text.size() - rest.size();

    int highest = 0;
    for (const EngineParam& param : script.ParamsBetween(start, end)) {
      highest = std::max(highest, param.Number);
      sqlite3_bind_int(statement.get(), param.Number, kFirstValue + (first ? param.Marker->Ordinal : 0));
    }
    Require(highest == sqlite3_bind_parameter_count(statement.get()), "the markers are the engine's parameters");
    rows += RowsOf(statement);
  }
  return rows;
}

}  // namespace

void Fuzz(FuzzInput& input) {
  static const Oracle oracle;
  input.ChooseLocale();
  const std::u16string sql = input.Text();

  std::optional<EngineScript> script;
  Accepts([&] {
    CheckLexemesCoverText(sql);
    TSQLiteCommand command;
    command.SetSQL(NumberParamMarkers(sql, command.ParserClass()));
    script.emplace(command.SQL(), kUtf8CodePage);
  });

  if (const auto rows = RowsAsGiven(oracle, WideToUtf8(sql))) {
    Require(script.has_value(), "the driver takes what the engine takes");
    Require(RowsAsRewritten(oracle, *script) == *rows, "rewriting changes no row");
  }
}

}  // namespace quillon
