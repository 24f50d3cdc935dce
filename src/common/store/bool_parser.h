#pragma once

#include <string>
#include <string_view>

#include "common/parser.h"

namespace quillon {

// The symbols and keywords of TBoolParser. The other symbols, such as ',', '.' and ';', are lxkSymbol.
enum TFilterLexemCode : int {
  flxEqual = 1,
  flxGreater = 2,
  flxLess = 3,
  flxGreaterEqual = 4,
  flxLessEqual = 5,
  flxNotEqual = 6,
  flxLeftParen = 7,
  flxRightParen = 8,
  flxMinus = 9,
  flxPlus = 10,
  flxLeftBracket = 11,
  flxRightBracket = 12,
  flxAnd = 13,
  flxFalse = 14,
  flxIs = 15,
  flxLike = 16,
  flxNot = 17,
  flxNull = 18,
  flxOr = 19,
  flxTrue = 20,
  flxIn = 21,
  flxLower = 22,
  flxUpper = 23,
  flxBetween = 24,
};

// The lexer for filter expressions and sort orders. A doubled single quote does not end a string, and stays doubled in
// its text.
class TBoolParser : public TParser {
 public:
  explicit TBoolParser(std::u16string_view text);

  // Called after a '[': reads up to and including the ']', or to the end, and returns what stood between.
  std::u16string ReadBracketedName();

  bool QuotesAsText = false;  // no character starts a string

 protected:
  bool IsStringQuote(char16_t c) const override { return !QuotesAsText && TParser::IsStringQuote(c); }
  void SkipToQuoteEnd(char16_t quote) override;
};

}  // namespace quillon
