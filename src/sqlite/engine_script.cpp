// The text is split into tokens here, and not by TLiteParser, because this has to see just what the engine will see:
// bytes, and names of parameters by its own rules.

#include "sqlite/engine_script.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/exceptions.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr int32_t kHighestNumber = 100'000'000;  // far beyond what an engine accepts

enum class TokenKind { kGap, kSemicolon, kWord, kMarker, kOther };

struct Token {
  TokenKind Kind;
  size_t Length;
};

bool IsBlank(char c) { return static_cast<uint8_t>(c) <= ' '; }

bool IsWordChar(char c) {
  return (UpCase(c) >= 'A' && UpCase(c) <= 'Z') || IsDigit(c) || c == '_' || c == '$' || static_cast<uint8_t>(c) > 127;
}

size_t EndOfRun(std::string_view text, size_t position, bool (*belongs)(char)) {
  while (position < text.size() && belongs(text[position])) ++position;
  return position;
}

// What is not closed runs to the end of the text.
size_t EndAfter(std::string_view text, size_t position, std::string_view closing) {
  const size_t found = text.find(closing, position);
  return found == text.npos ? text.size() : found + closing.size();
}

// A name may hold "::" and end in a parenthesis, as the variables of Tcl do.
Token NamedMarker(std::string_view text) {
  size_t end = EndOfRun(text, 1, IsWordChar);
  while (text.substr(end).starts_with("::")) end = EndOfRun(text, end + 2, IsWordChar);
  if (end == 1) return {TokenKind::kOther, 1};
  return {TokenKind::kMarker, text.substr(end).starts_with('(') ? EndAfter(text, end, ")") : end};
}

// `text` is not empty.
Token FirstToken(std::string_view text) {
  switch (text.front()) {
    case ';':
      return {TokenKind::kSemicolon, 1};
    case '\'':
    case '"':
    case '`':
      return {TokenKind::kOther, EndAfter(text, 1, text.substr(0, 1))};
    case '[':
      return {TokenKind::kOther, EndAfter(text, 1, "]")};
    case '?':
      return {TokenKind::kMarker, EndOfRun(text, 1, IsDigit)};
    case ':':
    case '@':
    case '$':
    case '#':
      return NamedMarker(text);
  }
  if (IsWordChar(text.front())) return {TokenKind::kWord, EndOfRun(text, 1, IsWordChar)};
  if (IsBlank(text.front())) return {TokenKind::kGap, EndOfRun(text, 1, IsBlank)};
  if (text.starts_with("--")) return {TokenKind::kGap, EndAfter(text, 2, "\n")};
  if (text.starts_with("/*")) return {TokenKind::kGap, EndAfter(text, 2, "*/")};
  return {TokenKind::kOther, 1};
}

bool IsWord(std::string_view token, std::string_view keyword) {
  return std::ranges::equal(token, keyword, {}, UpCase<char>);
}

std::string InUpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpCase(c);
  return result;
}

bool IsNumbered(std::string_view marker) { return marker.size() > 1 && marker.front() == '?'; }

// The engine's way of numbering the markers that it meets.
class Numbering {
 public:
  int32_t NumberOf(std::string marker) {
    if (marker == "?") return ++highest_;
    if (!IsNumbered(marker)) {
      const auto [name, is_new] = names_.try_emplace(std::move(marker), highest_ + 1);
      if (is_new) ++highest_;
      return name->second;
    }
    int32_t number = 0;
    for (const char digit : marker.substr(1)) number = std::min(number * 10 + (digit - '0'), kHighestNumber);
    highest_ = std::max(highest_, number);
    return number;
  }

 private:
  std::unordered_map<std::string, int32_t> names_;
  int32_t highest_ = 0;
};

}  // namespace

EngineScript::EngineScript(std::u16string_view sql, CodePage code_page)
    : code_page_(code_page), text_(EncodeText(code_page, sql)) {
  // The engine would stop there, even inside a comment, and might run a statement without its WHERE clause.
  if (sql.find(u'\0') != sql.npos) throw Exception(u"The SQL text holds a zero character");
  FindMarkers();
  AssignOrdinals();

  // In "SELECT :a; SELECT :b, ?1" the engine would take :b and ?1 for one parameter.
  const auto is_numbered = [this](const ParamMarker& marker) { return IsNumbered(TextOf(marker)); };
  if (std::ranges::any_of(markers_, is_numbered) && !std::ranges::all_of(markers_, is_numbered)) NumberAllMarkers();
}

std::string_view EngineScript::TextOf(const ParamMarker& marker) const {
  return std::string_view(text_).substr(marker.Start, marker.Length);
}

// The arguments of a virtual table are not SQL, and so have no markers.
void EngineScript::FindMarkers() {
  bool after_create = false;
  bool in_virtual_table = false;
  for (std::string_view rest = text_; !rest.empty();) {
    const auto [kind, length] = FirstToken(rest);
    const std::string_view token = rest.substr(0, length);
    if (kind == TokenKind::kMarker && !in_virtual_table) {
      markers_.push_back({.Start = text_.size() - rest.size(),
                          .Length = length,
                          .Name = token.front() == '?' ? u"" : DecodeText(code_page_, token.substr(1))});
    }
    if (kind == TokenKind::kSemicolon) in_virtual_table = false;
    if (after_create && IsWord(token, "VIRTUAL")) in_virtual_table = true;
    if (kind != TokenKind::kGap) after_create = IsWord(token, "CREATE");
    rest.remove_prefix(length);
  }
}

// Names of parameters do not differ by case, though to the engine they do.
void EngineScript::AssignOrdinals() {
  Numbering numbering;
  for (ParamMarker& marker : markers_) marker.Ordinal = numbering.NumberOf(InUpperCase(TextOf(marker)));
}

void EngineScript::NumberAllMarkers() {
  std::string numbered;
  size_t copied = 0;
  for (ParamMarker& marker : markers_) {
    numbered.append(text_, copied, marker.Start - copied);
    copied = marker.Start + marker.Length;
    const std::string replacement = '?' + std::to_string(marker.Ordinal);
    marker.Start = numbered.size();
    marker.Length = replacement.size();
    numbered += replacement;
  }
  text_ = numbered.append(text_, copied);
}

size_t EngineScript::StatementStart(size_t position) const {
  while (position < text_.size()) {
    const auto [kind, length] = FirstToken(std::string_view(text_).substr(position));
    if (kind != TokenKind::kGap && kind != TokenKind::kSemicolon) break;
    position += length;
  }
  return position;
}

std::string EngineScript::WordAt(size_t position) const {
  return InUpperCase(std::string_view(text_).substr(position, EndOfRun(text_, position, IsWordChar) - position));
}

std::span<const EngineParam> EngineScript::ParamsBetween(size_t start, size_t end) const {
  if (asked_range_ != std::pair(start, end)) {
    asked_params_ = FindParams(start, end);
    asked_range_ = {start, end};
  }
  return asked_params_;
}

std::vector<EngineParam> EngineScript::FindParams(size_t start, size_t end) const {
  std::vector<EngineParam> params;
  Numbering numbering;
  std::unordered_set<int> seen;
  auto marker = std::ranges::lower_bound(markers_, start, {}, &ParamMarker::Start);
  for (; marker != markers_.end() && marker->Start < end; ++marker) {
    const int number = numbering.NumberOf(std::string(TextOf(*marker)));
    if (seen.insert(number).second) params.push_back({number, &*marker});
  }
  return params;
}

}  // namespace quillon
