/*
 * Adapts the general lexer to filter expressions by giving it their symbols and keywords, and by
 * changing how quotes are read. The constructor stores only pointers to the two lists, which are
 * function statics and so outlast the call.
 */
#include "common/store/bool_parser.h"

#include "platform/lasting.h"
#include "platform/scope_exit.h"

namespace quillon {
namespace {

const TLexemList& FilterSymbolLexems() {
  static const Lasting lexems{TLexemList{
      {flxEqual, u"="},
      {flxGreater, u">"},
      {flxLess, u"<"},
      {flxGreaterEqual, u">="},
      {flxLessEqual, u"<="},
      {flxNotEqual, u"<>"},
      {flxLeftParen, u"("},
      {flxRightParen, u")"},
      {flxMinus, u"-"},
      {flxPlus, u"+"},
      {flxLeftBracket, u"["},
      {flxRightBracket, u"]"},
  }};
  return lexems.Value;
}

const TLexemList& FilterKeywordLexems() {
  static const Lasting lexems{TLexemList{
      {flxAnd, u"AND"},
      {flxFalse, u"FALSE"},
      {flxIs, u"IS"},
      {flxLike, u"LIKE"},
      {flxNot, u"NOT"},
      {flxNull, u"NULL"},
      {flxOr, u"OR"},
      {flxTrue, u"TRUE"},
      {flxIn, u"IN"},
      {flxLower, u"LOWER"},
      {flxUpper, u"UPPER"},
      {flxBetween, u"BETWEEN"},
  }};
  return lexems.Value;
}

}  // namespace

TBoolParser::TBoolParser(std::u16string_view text) : TParser(text) {
  symbol_lexems_ = &FilterSymbolLexems();
  keyword_lexems_ = &FilterKeywordLexems();
}

std::u16string TBoolParser::ReadBracketedName() {
  // Set before the lexer moves on, so that the apostrophe in [driver's age] does not start a
  // string that swallows the bracket.
  const ScopedValue quotes_as_text(QuotesAsText, true);
  const size_t start = LexemEnd();
  SkipToCode(flxRightBracket);
  return std::u16string(CopyText(start, LexemStart() - start));
}

void TBoolParser::SkipToQuoteEnd(char16_t quote) {
  TParser::SkipToQuoteEnd(quote);
  // In 'it''s' the first stop is at the quote after t; another follows, so both are passed and the
  // search goes on to the last quote.
  while (quote == u'\'' && CharAt(Pos() + 1) == quote) {
    Advance(2);
    TParser::SkipToQuoteEnd(quote);
  }
}

}  // namespace quillon
