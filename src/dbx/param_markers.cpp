/*
 * Names the bare markers in two passes: FindMarkers runs the parser over the whole statement to
 * learn their positions and the numbers already in use, and NumberParamMarkers then copies the
 * text between those positions. All numbers must be known first, since a used one may come after
 * the marker.
 */
#include "dbx/param_markers.h"

#include <set>
#include <vector>

#include "platform/numbers.h"
#include "platform/text.h"

namespace quillon {
namespace {

struct TMarkers {
  std::vector<size_t> BarePositions;
  std::set<std::u16string> NumericNames;
};

TMarkers FindMarkers(std::u16string_view sql, TSQLParserClass parser_class) {
  const std::unique_ptr<TSQLParser> parser = parser_class(sql);
  // Blanks must count as lexemes, or a colon and a number with a space between them would pass for
  // a name.
  parser->OmitBlanks = false;
  parser->DecimalSeparator = u'.';

  TMarkers markers;
  for (int previous = lxkEnd; parser->ReadCode() != lxkEnd; previous = parser->Code()) {
    // A question mark followed by a digit already has its number.
    if (parser->Code() == lxsQuestion && !IsDigit(parser->CharAt(parser->LexemEnd()))) {
      markers.BarePositions.push_back(parser->LexemStart());
    } else if (parser->Code() == lxkNumber && previous == lxsColon) {
      markers.NumericNames.emplace(parser->Text());
    }
  }
  return markers;
}

// Whether the engine would take a text that starts so for the rest of a name before it.
bool ContinuesName(std::u16string_view text) {
  return !text.empty() &&
         (IsAsciiLetter(text[0]) || text[0] > 127 || std::u16string_view(u"_$:(?").find(text[0]) != text.npos);
}

}  // namespace

std::u16string NumberParamMarkers(std::u16string_view sql, TSQLParserClass parser_class) {
  if (sql.find(u'?') == sql.npos) return std::u16string(sql);
  const TMarkers markers = FindMarkers(sql, parser_class);

  std::u16string numbered;
  numbered.reserve(sql.size() + sql.size() / 2);
  size_t copied = 0;
  int64_t number = 0;
  for (const size_t position : markers.BarePositions) {
    // If the text contains :1, the first bare marker becomes :2.
    std::u16string name = IntToStr(++number);
    while (markers.NumericNames.contains(name)) name = IntToStr(++number);
    numbered.append(sql.substr(copied, position - copied)).append(u":").append(name);
    copied = position + 1;
    // Without the space, ?abc would become :1abc, a single name.
    if (ContinuesName(sql.substr(copied))) numbered += u' ';
  }
  numbered.append(sql.substr(copied));
  return numbered;
}

}  // namespace quillon
