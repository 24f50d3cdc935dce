#include "sqlite/sql_token.h"

namespace quillon {
namespace {

constexpr bool IsDoubledInside(char16_t quote) { return quote == u'"' || quote == u'\'' || quote == u'`'; }

}  // namespace

bool SqlToken::IsQuoted() const {
  if (Source.size() < 2) return false;
  if (Source.front() == u'[') return Source.back() == u']';
  return IsDoubledInside(Source.front()) && Source.back() == Source.front();
}

std::u16string SqlToken::Text() const { return IsQuoted() ? Dequoted(Source) : std::u16string(Source); }

std::vector<SqlToken> ReadTokens(TParser& lexer) {
  std::vector<SqlToken> tokens;
  while (lexer.ReadCode() != lxkEnd) {
    const size_t start = lexer.LexemStart();
    const char16_t first = lexer.CharAt(start);
    while (IsDoubledInside(first) && lexer.CharAt(lexer.LexemEnd()) == first) lexer.ReadCode();
    tokens.push_back({lexer.Code(), lexer.CopyText(start, lexer.LexemEnd() - start)});
  }
  return tokens;
}

std::u16string Dequoted(std::u16string_view quoted) {
  const char16_t quote = quoted.front();
  const std::u16string_view inner = quoted.substr(1, quoted.size() - 2);
  std::u16string text;
  for (size_t i = 0; i < inner.size(); ++i) {
    text += inner[i];
    if (inner[i] == quote && IsDoubledInside(quote) && inner.substr(i + 1).starts_with(quote)) ++i;
  }
  return text;
}

}  // namespace quillon
