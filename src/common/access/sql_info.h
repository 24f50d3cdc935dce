#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/sql_parser.h"

namespace quillon {

class TQxTablesInfo;

// What a database does to the letters of a name without quotes.
enum TIdentifierCase : uint8_t { icUpper = 0, icLower = 1, icMixed = 2 };

// The canonical forms of a name. The first two give an unquoted name the dialect's case.
enum class NameForm {
  kQuotedIfNeeded,  // a name that came in quotes keeps them
  kUnquoted,
  kExactQuoted,
  kExactQuotedIfNeeded,  // quotes that the name does not need are removed
};

// The parts of a dotted name, each with its quotes.
struct TSQLObjectInfo {
  std::u16string Name;
  std::u16string Schema;
  std::u16string Catalog;
};

// One item of a select list: a column, or an expression.
struct TQxColumnInfo {
  std::u16string Name;
  std::u16string Table;
  std::u16string Alias;
  std::u16string Expression;
  int TableIndex = -1;
};

// The rules of an SQL dialect for names, and what can be read off a SELECT with them. It has no state.
class TSQLInfo {
 public:
  // Without a `parser_class`, the two Parse operations cannot be used.
  explicit TSQLInfo(TSQLParserClass parser_class) : parser_class_(parser_class) {}
  virtual ~TSQLInfo() = default;

  virtual char16_t LeftQuote() const { return u'"'; }
  virtual char16_t RightQuote() const { return u'"'; }
  virtual char16_t ParamMarkerChar() const { return u':'; }
  virtual TIdentifierCase IdentifierCase() const { return icMixed; }
  virtual bool StartsRowsStatement(int /*code*/) const { return false; }
  virtual bool SupportsReturning() const { return false; }
  virtual bool ReservedDialectFlag() const { return true; }

  // Quoting only encloses: it escapes nothing, and so does not make outside input safe to put into SQL.
  virtual bool IsQuoted(std::u16string_view name) const;
  virtual bool NeedsQuoting(std::u16string_view name) const;
  virtual std::u16string QuoteWith(std::u16string_view name, char16_t left, char16_t right) const;
  std::u16string Quote(std::u16string_view name) const { return QuoteWith(name, LeftQuote(), RightQuote()); }
  std::u16string QuoteIfNeeded(std::u16string_view name) const;
  virtual std::u16string Unquote(std::u16string_view name) const;

  // Each dotted part is brought into the form on its own.
  virtual std::u16string CanonicalName(std::u16string_view name, NameForm form) const;
  virtual std::u16string CanonicalNameWith(std::u16string_view name, char16_t left, char16_t right,
                                           NameForm form) const;

  // Takes the last three parts.
  virtual TSQLObjectInfo SplitObjectName(std::u16string_view name) const;

  // Adds the tables in the FROM list of the outermost SELECT.
  virtual void ParseTablesInfo(std::u16string_view sql, TQxTablesInfo& tables) const;
  virtual std::vector<TQxColumnInfo> ParseSelectColumns(std::u16string_view sql) const;

  virtual std::u16string JoinNames(std::span<const std::u16string> names, bool canonical,
                                   std::u16string_view separator) const;

  // Splits at ',' and ';', and drops the empty pieces.
  virtual std::vector<std::u16string> SplitNameList(std::u16string_view text, bool canonical) const;

 protected:
  virtual bool FirstCharForcesQuotes(char16_t c, TIdentifierCase identifier_case) const;
  virtual bool NextCharForcesQuotes(char16_t c, TIdentifierCase identifier_case) const;
  virtual bool AllowsAsBeforeAlias() const { return true; }
  virtual bool SkipsTableModifier() const { return false; }

  // The lexer stands on the lexeme after the name, and is to stand on the first one that the hook has no use for.
  virtual void AfterColumnName(TSQLParser&) const {}
  virtual void AfterTableName(TSQLParser&, std::u16string& /*table*/) const {}

 private:
  std::u16string CanonicalPart(std::u16string_view part, char16_t left, char16_t right, NameForm form) const;
  std::unique_ptr<TSQLParser> NewParser(std::u16string_view sql) const;
  void ReadTableList(TSQLParser& parser, TQxTablesInfo& tables) const;
  void ReadTableReference(TSQLParser& parser, TQxTablesInfo& tables) const;
  TQxColumnInfo ReadSelectItem(TSQLParser& parser) const;

  TSQLParserClass parser_class_;
};

using TSQLInfoClass = Factory<TSQLInfo, TSQLParserClass>;

// The general dialect, without a lexer.
const TSQLInfo& SQLInfoInstance();

}  // namespace quillon
