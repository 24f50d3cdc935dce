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

}  // namespace quillon
