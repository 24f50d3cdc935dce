/*
 * Adapts the common SQL lexer to SQLite's dialect. The constructor hands the text to the base
 * class and then points its keyword and clause tables at lists that hold SQLite's words besides
 * the common ones. Both lists are built on first use and serve every parser, which keeps only
 * their addresses. SkipCompoundName adds the one scanning rule that tables cannot express.
 */
#include "sqlite/lite_parser.h"

#include "platform/lasting.h"

namespace quillon {
namespace {

const TLexemList& LiteKeywordLexems() {
  static const Lasting lexems{TLexemList(SQLKeywordLexems(), {{lxwAlter, u"ALTER"},
                                                              {lxwCreate, u"CREATE"},
                                                              {lxwPragma, u"PRAGMA"},
                                                              {lxwTrigger, u"TRIGGER"},
                                                              {lxwDrop, u"DROP"},
                                                              {lxwDefault, u"DEFAULT"},
                                                              {lxwIndex, u"INDEX"},
                                                              {lxwForeign, u"FOREIGN"},
                                                              {lxwTable, u"TABLE"},
                                                              {lxwField, u"FIELD"},
                                                              {lxwAdd, u"ADD"},
                                                              {lxwUnique, u"UNIQUE"},
                                                              {lxwDate, u"DATE"},
                                                              {lxwType, u"TYPE"},
                                                              {lxwCheck, u"CHECK"},
                                                              {lxwUser, u"USER"}})};
  return lexems.Value;
}

// The list is a copy, so adding LIMIT leaves the common clause codes as they are for other
// parsers.
const TClauseList& LiteClauseCodes() {
  static const Lasting codes{[] {
    TClauseList list = SQLClauseCodes();
    list.push_back(lxwLimit);
    return list;
  }()};
  return codes.Value;
}

}  // namespace

TLiteParser::TLiteParser(std::u16string_view text) : TSQLParser(text) { ConfigureLexer(); }

void TLiteParser::ConfigureLexer() {
  keyword_lexems_ = &LiteKeywordLexems();
  clause_codes_ = &LiteClauseCodes();
  comment_markers_overlap_ = false;
}

// A parameter's name may hold "::" and end in a parenthesis with anything inside, as the variables of Tcl do.
bool TLiteParser::SkipCompoundName() {
  if (std::u16string_view(u":@$#").find(CharAt(Pos())) == std::u16string_view::npos) return false;
  // A '#' ends the word even where the identifier test would accept it.
  const auto end_of_word = [this](size_t position) {
    while (CharAt(position) != u'#' && (IsIdentChar(CharAt(position)) || IsDigitChar(CharAt(position)))) ++position;
    return position;
  };
  // Kept to tell at the end whether the name went beyond a plain word. In "$ns::x(1)" the plain
  // word ends at 3, the part after "::" at 6 and the parenthesis at 9, so 9 characters are
  // skipped.
  const size_t plain_end = end_of_word(Pos() + 1);
  size_t end = plain_end;
  while (CharAt(end) == u':' && CharAt(end + 1) == u':') end = end_of_word(end + 2);
  // At least one character must stand between the prefix and the parenthesis. The loop steps past
  // the closing one, or runs to the end of the text if there is none.
  if (end > Pos() + 1 && CharAt(end) == u'(') {
    while (HasChar(end) && CharAt(end++) != u')') continue;
  }
  // A plain name such as ":a" is declined with the position unmoved.
  if (end == plain_end) return false;
  Advance(end - Pos());
  return true;
}

}  // namespace quillon
