// How TSQLiteCommand finds the named markers of a text, and tells its kind.

#include <algorithm>
#include <optional>

#include "platform/text.h"
#include "sqlite/lite_parser.h"
#include "sqlite/sqlite_command.h"

namespace quillon {
namespace {

bool IsPragmaWithRows(std::u16string_view word) {
  static constexpr std::u16string_view kNames[] = {u"table_info", u"index_list", u"index_info", u"foreign_key_list",
                                                   u"database_list"};
  return std::ranges::any_of(kNames, [word](std::u16string_view name) { return SameText(word, name); });
}

// Reads the name that follows a colon at once, and answers it as it is written.
std::optional<std::u16string_view> ReadMarkerName(TSQLParser& parser) {
  const size_t start = parser.LexemEnd();
  const int code = parser.ReadCode();
  if (parser.LexemStart() != start || (code != lxkIdent && code != lxkNumber && !IsSQLKeyword(code))) {
    parser.StepBack();
    return std::nullopt;
  }
  // To the engine ":1st" is one name.
  if (const size_t end = parser.LexemEnd(); code == lxkNumber) {
    const int next = parser.ReadCode();
    if (parser.LexemStart() != end || (next != lxkIdent && !IsSQLKeyword(next))) parser.StepBack();
  }
  return parser.CopyText(start, parser.LexemEnd() - start);
}

}  // namespace

std::u16string TSQLiteCommand::ParseSQL(std::u16string_view text, TParamDescs* params, std::u16string_view /*prefix*/) {
  Ensure(params != nullptr);
  pragma_rows_ = false;
  statement_kind_ = skOther;
  params_info_.clear();
  if (create_param_descs_) params->clear();

  std::u16string result;
  size_t copied = 0;
  bool in_pragma = false;
  const auto parser = NewParser(text);
  statement_kind_ = KindStartedBy(parser->ReadCode());
  for (int code = parser->Code(); code != lxkEnd; code = parser->ReadCode()) {
    in_pragma = in_pragma || code == lxwPragma;
    pragma_rows_ = pragma_rows_ || (in_pragma && IsPragmaWithRows(parser->Text()));
    if (code != lxsColon) continue;

    const size_t name_start = parser->LexemEnd();
    if (const auto name = ReadMarkerName(*parser)) {
      result += text.substr(copied, name_start - copied);
      RecordMarker(*params, *name, result);
      copied = parser->LexemEnd();
    }
  }
  if (pragma_rows_) statement_kind_ = skRowsStatement;
  return result.append(text.substr(copied));
}

// `result` ends with the marker's colon, and is given the name that the engine is to know it by.
void TSQLiteCommand::RecordMarker(TParamDescs& params, std::u16string_view name, std::u16string& result) {
  std::u16string engine_name = GetSQLInfo().Unquote(name);
  std::ranges::replace(engine_name, u' ', u'_');

  TParamDesc* param = params.FindByName(engine_name);
  if (!param && create_param_descs_) {
    param = &AddParam();
    param->SetName(engine_name);
  }
  const auto start = static_cast<int32_t>(result.size());
  result += engine_name;
  AddParamInfo(engine_name, start, param, static_cast<int32_t>(result.size()) + 1);
}

void TSQLiteCommand::DetectStatementKind() {
  statement_kind_ = skOther;
  const auto parser = NewParser(SQL());
  const int verb = parser->SkipToAnyCode(
      {lxwCreate, lxwAlter, lxwWith, lxwSelect, lxwPragma, lxwInsert, lxwUpdate, lxwDelete, lxwDrop});
  statement_kind_ = verb == lxwCreate ? skCreate : verb == lxwDrop ? skDrop : KindStartedBy(verb);
  while (verb == lxwPragma && parser->ReadCode() != lxkEnd) {
    if (IsPragmaWithRows(parser->Text())) statement_kind_ = skRowsStatement;
  }
}

}  // namespace quillon
