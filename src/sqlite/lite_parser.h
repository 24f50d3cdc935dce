#pragma once

#include <string_view>

#include "common/sql_parser.h"

namespace quillon {

enum TLiteLexemCode : int {
  lxwAlter = 1000,
  lxwCreate = 1001,
  lxwPragma = 1002,
  lxwTrigger = 1003,
  lxwDrop = 1004,
  lxwDefault = 1005,
  lxwIndex = 1006,
  lxwForeign = 1007,
  lxwTable = 1008,
  lxwField = 1009,
  lxwAdd = 1010,
  lxwUnique = 1011,
  lxwDate = 1012,
  lxwType = 1013,
  lxwCheck = 1014,
  lxwUser = 1015,
};

// The lexer for SQLite's SQL, which also quotes identifiers in brackets and backquotes. It agrees with the engine on
// blanks, comments and the ends of parameters' names, or the two would count different parameter markers.
class TLiteParser : public TSQLParser {
 public:
  explicit TLiteParser(std::u16string_view text);

 protected:
  bool IsBlankChar(char16_t c) const override { return c == u'\f' || c == u'\v' || TSQLParser::IsBlankChar(c); }
  bool EndsLineComment(char16_t c) const override { return c == u'\n'; }
  bool IsIdentQuote(char16_t c) const override { return c == u'"' || c == u'[' || c == u'`'; }
  void SkipToQuoteEnd(char16_t quote) override { TSQLParser::SkipToQuoteEnd(quote == u'[' ? u']' : quote); }
  bool SkipCompoundName() override;

 private:
  void ConfigureLexer();
};

}  // namespace quillon
