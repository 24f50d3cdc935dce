/*
 * Translates Windows date and time pictures and strftime formats into one pattern language. Both
 * translators walk their input once and feed a PatternBuilder, which takes fields as they are and
 * decides for each literal character whether it becomes the placeholder, gets quotes or passes
 * unchanged. The builder's state carries over from character to character: the first mark after a
 * field fixes the separator for the rest.
 */
#include "platform/locale_patterns.h"

#include <algorithm>

#include "platform/text.h"

namespace quillon {
namespace {

// Puts a pattern together from fields and from characters that must come out as they are.
class PatternBuilder {
 public:
  explicit PatternBuilder(char16_t placeholder) : placeholder_(placeholder) {}

  void AddField(std::u16string_view field) {
    result_.Pattern += field;
    has_field_ |= !field.empty();
  }

  void AddLiteral(char16_t c) {
    // With '/' as placeholder, "dd.MM.yyyy" becomes "dd/mm/yyyy" with the separator '.'. In
    // "dd.MM-yyyy" the '-' differs from the separator already chosen, so it stays: "dd/mm-yyyy".
    const bool can_separate = placeholder_ != 0 && has_field_ && std::u16string_view(u"./-:").find(c) != kNotFound;
    if (can_separate && result_.Separator == 0) result_.Separator = c;
    if (can_separate && c == result_.Separator) {
      result_.Pattern += placeholder_;
    } else if (IsAsciiLetter(c) || std::u16string_view(u"/:'\"").find(c) != kNotFound) {
      // Unquoted, these characters would be read as fields, separators or the start of a
      // quotation. A double quote cannot stand within its own kind, so it goes between single
      // ones.
      const char16_t quote = c == u'"' ? u'\'' : u'"';
      result_.Pattern += {quote, c, quote};
    } else {
      result_.Pattern += c;
    }
  }

  // Parts that were left out can leave blanks at the ends: "%H:%M:%S %Z" gives "hh:nn:ss" only
  // after trimming.
  LocalePattern Result() const { return {std::u16string(Trim(result_.Pattern)), result_.Separator}; }

 private:
  static constexpr size_t kNotFound = std::u16string_view::npos;

  const char16_t placeholder_;
  LocalePattern result_;
  bool has_field_ = false;
};

// The letters of a picture, and the fields for runs of one, two, three and more of them.
struct PictureLetter {
  char16_t letter;
  std::u16string_view fields[4];
};

// Case matters here: 'M' is the month and 'm' the minute, which the pattern writes as 'n'. The
// letter 'g' has empty fields, so it is swallowed without counting as a field before a separator.
constexpr PictureLetter kPictureLetters[] = {
    {u'd', {u"d", u"dd", u"ddd", u"dddd"}},       {u'M', {u"m", u"mm", u"mmm", u"mmmm"}},
    {u'y', {u"yyyy", u"yyyy", u"yyyy", u"yyyy"}}, {u'g', {}},
    {u'h', {u"h", u"hh", u"hh", u"hh"}},          {u'H', {u"h", u"hh", u"hh", u"hh"}},
    {u'm', {u"n", u"nn", u"nn", u"nn"}},          {u's', {u"s", u"ss", u"ss", u"ss"}},
    {u't', {u"AMPM", u"AMPM", u"AMPM", u"AMPM"}},
};

struct Conversion {
  char16_t letter;
  std::u16string_view text;
};

constexpr Conversion kFieldConversions[] = {
    {u'Y', u"yyyy"}, {u'y', u"yyyy"}, {u'm', u"mm"},  {u'b', u"mmm"},  {u'h', u"mmm"},  {u'B', u"mmmm"},
    {u'd', u"dd"},   {u'e', u"d"},    {u'a', u"ddd"}, {u'A', u"dddd"}, {u'H', u"hh"},   {u'I', u"hh"},
    {u'k', u"h"},    {u'l', u"h"},    {u'M', u"nn"},  {u'S', u"ss"},   {u'p', u"AMPM"}, {u'P', u"AMPM"},
};

constexpr Conversion kCompoundConversions[] = {
    {u'D', u"%m/%d/%y"}, {u'F', u"%Y-%m-%d"}, {u'T', u"%H:%M:%S"}, {u'R', u"%H:%M"}, {u'r', u"%I:%M:%S %p"},
};

// Conversions without a counterpart, such as the time zone, are left out.
void AddStrftime(PatternBuilder& builder, std::u16string_view format) {
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') {
      builder.AddLiteral(format[i]);
      continue;
    }
    // Skips flags and modifiers, so that "%-d" and "%Od" are both read as "%d". A format that ends
    // before its conversion letter ends the translation.
    i = format.find_first_not_of(u"-_0^#EO", i + 1);
    if (i == format.npos) return;
    for (const auto& [letter, text] : kFieldConversions) {
      if (letter == format[i]) builder.AddField(text);
    }
    // The texts in this table use only field conversions, so the recursion goes one level deep. It
    // shares the builder, and with it the separator found so far.
    for (const auto& [letter, text] : kCompoundConversions) {
      if (letter == format[i]) AddStrftime(builder, text);
    }
  }
}

}  // namespace

LocalePattern PatternFromWindowsPicture(std::u16string_view picture, char16_t placeholder) {
  PatternBuilder builder(placeholder);
  bool quoted = false;
  while (!picture.empty()) {
    const char16_t c = picture.front();
    const auto* entry = std::ranges::find(kPictureLetters, c, &PictureLetter::letter);
    size_t length = 1;
    // Within quotes a doubled apostrophe is one literal apostrophe, so this test must come before
    // the one that ends the quotation.
    if (quoted && picture.starts_with(u"''")) {
      builder.AddLiteral(c);
      length = 2;
    } else if (c == u'\'') {
      quoted = !quoted;
    } else if (quoted || entry == std::end(kPictureLetters)) {
      builder.AddLiteral(c);
    } else {
      // A run of one letter is a single field, and a run longer than four counts as four. At the
      // end of the picture the search finds nothing, and the minimum turns that into the remaining
      // length.
      length = std::min(picture.find_first_not_of(c), picture.size());
      builder.AddField(entry->fields[std::min<size_t>(length, 4) - 1]);
    }
    picture.remove_prefix(length);
  }
  return builder.Result();
}

LocalePattern PatternFromStrftime(std::u16string_view format, char16_t placeholder) {
  PatternBuilder builder(placeholder);
  AddStrftime(builder, format);
  return builder.Result();
}

std::u16string WithoutSeconds(std::u16string_view pattern) {
  // For "hh:nn:ss AMPM" the cut runs from 5 to 8 and leaves "hh:nn AMPM".
  const size_t start = pattern.find(u":s");
  if (start == pattern.npos) return std::u16string(pattern);
  const size_t end = std::min(pattern.find_first_not_of(u's', start + 1), pattern.size());
  return Concat(pattern.substr(0, start), pattern.substr(end));
}

}  // namespace quillon
