#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/parser.h"

namespace quillon {

// A lexeme as SQLite sees it: a doubled quote does not end a quoted name or a string.
struct SqlToken {
  int Code = lxkEnd;
  std::u16string_view Source;  // with its quotes; a view into the lexer's text

  bool IsQuoted() const;

  // The source without its quotes.
  std::u16string Text() const;
};

// All that the lexer has left.
std::vector<SqlToken> ReadTokens(TParser& lexer);

// Drops the first and the last character of a quoted name or string, and makes every doubled quote inside a single one.
// Brackets have no doubled form.
std::u16string Dequoted(std::u16string_view quoted);

}  // namespace quillon
