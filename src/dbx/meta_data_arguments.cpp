/*
 * Splits the text after a metadata command's word into names and type words. The dotted parts are
 * gathered from the front but taken off the back, so the object's name is found first and a
 * missing schema or catalog stays unset.
 */
#include "dbx/meta_data_arguments.h"

#include <algorithm>
#include <utility>

#include "sqlite/sql_token.h"

namespace quillon {
namespace {

constexpr size_t kMaxNameParts = 4;
constexpr size_t kMaxTypeWords = 4;

// In brackets or backquotes a percent sign is a name like any other.
constexpr std::u16string_view kAnyName[] = {u"%", u"\"%\"", u"'%'"};

std::u16string UnquoteName(const SqlToken& name) { return name.Text(); }

std::optional<std::u16string> TakeLast(std::vector<SqlToken>& parts) {
  if (parts.empty()) return std::nullopt;
  std::u16string last = UnquoteName(parts.back());
  parts.pop_back();
  return last;
}

std::u16string TakeName(std::vector<SqlToken>& parts) {
  // This must look at the token before TakeLast removes it, and at its source, which still has the
  // quotes.
  const bool any = parts.empty() || std::ranges::count(kAnyName, parts.back().Source) > 0;
  std::optional<std::u16string> name = TakeLast(parts);
  return any ? std::u16string() : std::move(*name);
}

}  // namespace

TMetaDataArguments SplitMetaDataArguments(TParser& parser, std::u16string_view text, NameEnding ending) {
  parser.ResetText(text);
  const std::vector<SqlToken> tokens = ReadTokens(parser);
  auto token = tokens.begin();

  std::vector<SqlToken> parts;
  while (token != tokens.end()) {
    // Parts beyond the fourth are still read past, so that in a.b.c.d.e TABLE the e does not
    // become a type word.
    if (parts.size() < kMaxNameParts) parts.push_back(*token);
    if (++token == tokens.end() || token->Code != lxsPoint) break;
    ++token;
  }

  TMetaDataArguments arguments;
  for (; token != tokens.end() && arguments.TypeWords.size() < kMaxTypeWords; ++token) {
    arguments.TypeWords.push_back(token->Text());
  }
  if (ending == NameEnding::kMember) {
    // One part cannot name both an object and its member, so both names stay empty.
    if (parts.size() < 2) return arguments;
    arguments.SecondName = TakeName(parts);
  }
  arguments.Name = TakeName(parts);
  arguments.Schema = TakeLast(parts);
  arguments.Catalog = TakeLast(parts);
  return arguments;
}

}  // namespace quillon
