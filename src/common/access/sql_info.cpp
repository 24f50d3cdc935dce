/*
 * Applies a database's identifier rules to names: when they need quotes, which case unquoted ones
 * take, and how dotted names and name lists come apart. The public name functions meet in
 * CanonicalPart(), which treats one part at a time after the dots outside quotes have been found.
 * The quote characters and the identifier case come from LeftQuote(), RightQuote() and
 * IdentifierCase().
 */
#include "common/access/sql_info.h"

#include <algorithm>

#include "platform/collation.h"
#include "platform/lasting.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr size_t kNotFound = std::u16string_view::npos;

bool IsLetterOfCase(char16_t c, TIdentifierCase identifier_case) {
  // With icUpper just A to Z pass and with icLower just a to z; another case setting lets both
  // through. Letters outside ASCII fail, so names holding them get quoted.
  return (identifier_case != icLower && c >= u'A' && c <= u'Z') ||
         (identifier_case != icUpper && c >= u'a' && c <= u'z');
}

// The dot that ends the first part of a name.
size_t FindPartEnd(std::u16string_view name, char16_t left, char16_t right) {
  if (!name.starts_with(left)) return name.find(u'.');
  const char16_t closing[] = {right, u'.'};
  const size_t found = name.find(closing, 1, std::size(closing));
  // Dots inside quotes are passed over by looking for the closing quote and dot together. In
  // [a.b].c that pair is found at 4, so the part ends at the dot at 5.
  return found == kNotFound ? kNotFound : found + 1;
}

}  // namespace

bool TSQLInfo::FirstCharForcesQuotes(char16_t c, TIdentifierCase identifier_case) const {
  // Stricter than the rule for later characters: a digit, a dollar sign or an underscore in front
  // forces quotes, but further on it does not.
  return !IsLetterOfCase(c, identifier_case);
}

bool TSQLInfo::NextCharForcesQuotes(char16_t c, TIdentifierCase identifier_case) const {
  return c != u'$' && c != u'_' && !IsDigit(c) && !IsLetterOfCase(c, identifier_case);
}

bool TSQLInfo::IsQuoted(std::u16string_view name) const {
  // The length test keeps a lone quote character, which is both front and back, from passing as a
  // quoted name.
  return name.size() > 1 && name.front() == LeftQuote() && name.back() == RightQuote();
}

bool TSQLInfo::NeedsQuoting(std::u16string_view name) const {
  if (name.empty()) return false;
  const TIdentifierCase identifier_case = IdentifierCase();
  return FirstCharForcesQuotes(name.front(), identifier_case) ||
         std::ranges::any_of(name.substr(1), [&](char16_t c) { return NextCharForcesQuotes(c, identifier_case); });
}

std::u16string TSQLInfo::QuoteWith(std::u16string_view name, char16_t left, char16_t right) const {
  // A name already in quotes is returned unchanged, so quoting twice does not nest.
  return IsQuoted(name) ? std::u16string(name) : Concat(std::u16string{left}, name, std::u16string{right});
}

std::u16string TSQLInfo::QuoteIfNeeded(std::u16string_view name) const {
  return NeedsQuoting(name) ? Quote(name) : std::u16string(name);
}

std::u16string TSQLInfo::Unquote(std::u16string_view name) const {
  return std::u16string(IsQuoted(name) ? name.substr(1, name.size() - 2) : name);
}

std::u16string TSQLInfo::CanonicalName(std::u16string_view name, NameForm form) const {
  return CanonicalNameWith(name, LeftQuote(), RightQuote(), form);
}

std::u16string TSQLInfo::CanonicalNameWith(std::u16string_view name, char16_t left, char16_t right,
                                           NameForm form) const {
  std::u16string result;
  // Each pass takes one part and its dot; the last part, which has no dot, is added after the
  // loop. Empty parts keep their dots, so a..b stays a..b.
  for (size_t end; (end = FindPartEnd(name, left, right)) != kNotFound; name.remove_prefix(end + 1)) {
    result += CanonicalPart(name.substr(0, end), left, right, form);
    result += u'.';
  }
  return result + CanonicalPart(name, left, right, form);
}

std::u16string TSQLInfo::CanonicalPart(std::u16string_view part, char16_t left, char16_t right, NameForm form) const {
  if (part.empty()) return {};
  if (form == NameForm::kExactQuoted) return QuoteWith(part, left, right);

  std::u16string name(part);
  if (form == NameForm::kExactQuotedIfNeeded) {
    // The exact form keeps the case and drops the quotes first, so that they return just where
    // needed: under icUpper, a quoted EMP comes out bare and a bare emp comes out quoted.
    name = Unquote(name);
  } else if (IdentifierCase() != icMixed && !IsQuoted(name)) {
    // Case is folded just for unquoted names, since quotes make the case significant. Under
    // icUpper, emp becomes EMP and then needs no quotes.
    name = IdentifierCase() == icUpper ? LocaleUpperCase(name) : LocaleLowerCase(name);
  }
  if (form == NameForm::kUnquoted) return Unquote(name);
  // A name still in quotes counts as needing them, because its quote character is not a letter,
  // and QuoteWith() then leaves it alone.
  return NeedsQuoting(name) ? QuoteWith(name, left, right) : name;
}

TSQLObjectInfo TSQLInfo::SplitObjectName(std::u16string_view name) const {
  TSQLObjectInfo info;
  // Parts are taken from the right, so a.b.c gives Name c, Schema b and Catalog a, and a single
  // part is the Name. Parts beyond the third are ignored.
  for (std::u16string* part : {&info.Name, &info.Schema, &info.Catalog}) {
    size_t start = name.size();
    for (bool quoted = false; start > 0 && (quoted || name[start - 1] != u'.'); --start) {
      // The scan runs backwards, so it enters a quoted part at the right quote and leaves it at
      // the left one; dots in between do not split.
      if (name[start - 1] == (quoted ? LeftQuote() : RightQuote())) quoted = !quoted;
    }
    *part = name.substr(start);
    if (start == 0) break;
    name = name.substr(0, start - 1);
  }
  return info;
}

std::u16string TSQLInfo::JoinNames(std::span<const std::u16string> names, bool canonical,
                                   std::u16string_view separator) const {
  std::u16string result;
  for (const std::u16string& name : names) {
    // The address tells the first entry from later ones, so no separator is put in front, even if
    // names repeat.
    if (&name != names.data()) result += separator;
    result += canonical ? CanonicalName(name, NameForm::kQuotedIfNeeded) : name;
  }
  return result;
}

std::vector<std::u16string> TSQLInfo::SplitNameList(std::u16string_view text, bool canonical) const {
  std::vector<std::u16string> names;
  for (size_t start = 0, end = 0; start < text.size(); start = end + 1) {
    // With no separator left, end becomes the text's length, which also ends the loop. The text a;
    // b,,c gives a, b and c, as the empty piece is dropped.
    end = std::min(text.find_first_of(u",;", start), text.size());
    const std::u16string_view piece = Trim(text.substr(start, end - start));
    std::u16string name = canonical ? CanonicalName(piece, NameForm::kUnquoted) : std::u16string(piece);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

const TSQLInfo& SQLInfoInstance() {
  // Built on the first call; C++ makes a local static's initialization happen once even if several
  // threads arrive together.
  static const Lasting instance{TSQLInfo(nullptr)};
  return instance.Value;
}

}  // namespace quillon
