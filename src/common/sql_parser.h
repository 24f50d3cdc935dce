#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "common/parser.h"
#include "platform/object.h"

namespace quillon {

const TLexemList& SQLSymbolLexems();
const TLexemList& SQLKeywordLexems();
const TClauseList& SQLClauseCodes();

// Whether `code` is that of a keyword of SQL or of one of its dialects.
constexpr bool IsSQLKeyword(int code) { return code >= lxwAll; }

// The lexer for SQL: strings in single quotes, identifiers in double ones, "--" comments. Only * , . / : ; = ( ) @ ?
// have codes of their own; every other symbol is lxkSymbol.
class TSQLParser : public TParser {
 public:
  explicit TSQLParser(std::u16string_view text);
  TSQLParser(std::istream& stream, const Encoding* encoding, int64_t size = -1);

  bool IsClauseLexem(int code) const;

  virtual bool IsNonStringLexem(int code) const { return code != lxkString; }
  virtual bool IsSelectModifier(int code) const { return code == lxwAll || code == lxwDistinct; }
  virtual bool DialectFlagA() const { return false; }
  virtual bool IsNullWord(std::u16string_view text) const { return text == u"NULL"; }
  virtual bool DialectFlagB() const { return false; }

 protected:
  bool IsIdentChar(char16_t c) const override;
  bool IsStringQuote(char16_t c) const override { return c == u'\''; }
  bool IsIdentQuote(char16_t c) const override { return c == u'"'; }
  bool IsLineCommentStart(char16_t c, size_t position) override;

  const TClauseList* clause_codes_ = &SQLClauseCodes();

 private:
  void ConfigureLexer();
};

// Makes a dialect's lexer over a text.
using TSQLParserClass = Factory<TSQLParser, std::u16string_view>;

}  // namespace quillon
