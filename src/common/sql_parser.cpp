/*
 * Adapts the lexer of TParser to SQL by giving it other tables and other answers about characters,
 * while the scanning itself stays in the base class. The constructors set the tables before the
 * first read, and IsClauseLexem() then sorts the codes that reads return.
 */
#include "common/sql_parser.h"

#include <algorithm>

#include "platform/lasting.h"

namespace quillon {
namespace {

// Begins a clause in a dialect that gives a keyword this code.
constexpr int kDialectClauseCode = 122;

}  // namespace

const TLexemList& SQLSymbolLexems() {
  // All entries are single characters, so "<=" comes as two lexemes, lxkSymbol and lxsEqual. The
  // parentheses must stay listed, because SkipToAnyCode() counts depth by their codes.
  static const Lasting lexems{TLexemList{
      {lxsAsterisk, u"*"},
      {lxsComma, u","},
      {lxsPoint, u"."},
      {lxsSlash, u"/"},
      {lxsColon, u":"},
      {lxsSemicolon, u";"},
      {lxsEqual, u"="},
      {lxsLeftParen, u"("},
      {lxsRightParen, u")"},
      {lxsAt, u"@"},
      {lxsQuestion, u"?"},
  }};
  return lexems.Value;
}

const TLexemList& SQLKeywordLexems() {
  // Codes here must not be below lxwAll, or IsSQLKeyword() would deny them. AND, OR and NOT have
  // lxw codes here, not the lxb ones of the base table.
  static const Lasting lexems{TLexemList{
      {lxwAll, u"ALL"},
      {lxwAnd, u"AND"},
      {lxwAs, u"AS"},
      {lxwBegin, u"BEGIN"},
      {lxwBy, u"BY"},
      {lxwCase, u"CASE"},
      {lxwCommit, u"COMMIT"},
      {lxwDelete, u"DELETE"},
      {lxwDesc, u"DESC"},
      {lxwDistinct, u"DISTINCT"},
      {lxwElse, u"ELSE"},
      {lxwEnd, u"END"},
      {lxwExecute, u"EXECUTE"},
      {lxwFetch, u"FETCH"},
      {lxwFor, u"FOR"},
      {lxwFrom, u"FROM"},
      {lxwFull, u"FULL"},
      {lxwGroup, u"GROUP"},
      {lxwHaving, u"HAVING"},
      {lxwInner, u"INNER"},
      {lxwInsert, u"INSERT"},
      {lxwInto, u"INTO"},
      {lxwIs, u"IS"},
      {lxwJoin, u"JOIN"},
      {lxwLeft, u"LEFT"},
      {lxwLimit, u"LIMIT"},
      {lxwLock, u"LOCK"},
      {lxwMinus, u"MINUS"},
      {lxwNot, u"NOT"},
      {lxwOffset, u"OFFSET"},
      {lxwOn, u"ON"},
      {lxwOr, u"OR"},
      {lxwOrder, u"ORDER"},
      {lxwOuter, u"OUTER"},
      {lxwRelease, u"RELEASE"},
      {lxwReturning, u"RETURNING"},
      {lxwRight, u"RIGHT"},
      {lxwRollback, u"ROLLBACK"},
      {lxwSavepoint, u"SAVEPOINT"},
      {lxwSelect, u"SELECT"},
      {lxwSet, u"SET"},
      {lxwThen, u"THEN"},
      {lxwTo, u"TO"},
      {lxwTransaction, u"TRANSACTION"},
      {lxwUnion, u"UNION"},
      {lxwUpdate, u"UPDATE"},
      {lxwWhen, u"WHEN"},
      {lxwWhere, u"WHERE"},
      {lxwWith, u"WITH"},
      {lxwValues, u"VALUES"},
  }};
  return lexems.Value;
}

const TClauseList& SQLClauseCodes() {
  // No entry of SQLKeywordLexems() has kDialectClauseCode, so it matches only with a dialect's own
  // keyword table.
  static const Lasting codes{
      TClauseList{lxwWhere, lxwGroup, lxwHaving, lxwUnion, kDialectClauseCode, lxwMinus, lxwOrder}};
  return codes.Value;
}

// The base constructor has already set its own tables and the locale's separator; this call
// replaces them.
TSQLParser::TSQLParser(std::u16string_view text) : TParser(text) { ConfigureLexer(); }

TSQLParser::TSQLParser(std::istream& stream, const Encoding* encoding, int64_t size) : TParser(stream, encoding, size) {
  ConfigureLexer();
}

void TSQLParser::ConfigureLexer() {
  symbol_lexems_ = &SQLSymbolLexems();
  keyword_lexems_ = &SQLKeywordLexems();
  // Independent of the locale: with a comma as separator, the list "1,2" would be read as one
  // number.
  DecimalSeparator = u'.';
}

bool TSQLParser::IsClauseLexem(int code) const {
  // Searches through the pointer, so a derived class can supply its own list.
  return std::ranges::find(*clause_codes_, code) != clause_codes_->end();
}

// These two may also begin a name, so "#tmp" is a single lxkIdent.
bool TSQLParser::IsIdentChar(char16_t c) const { return TParser::IsIdentChar(c) || c == u'#' || c == u'$'; }

// Replaces the base rule, so "//" is two slashes here; a single '-' goes on to be read as a
// symbol.
bool TSQLParser::IsLineCommentStart(char16_t c, size_t position) { return c == u'-' && CharAt(position + 1) == u'-'; }

}  // namespace quillon
