/*
 * Splits a text, or a stream read in pieces, into lexemes. ReadCode() drops used text from the
 * window, marks the place for StepBack() and lets ScanLexem() choose a scanner by the characters
 * at the cursor. The scanner moves cursor_ and returns a code with a view of source_, or with the
 * table's spelling of a keyword. Over a stream, looking at a character may append to source_ and
 * move its storage, so a lexeme's view is taken only after the scanner has looked ahead.
 */
#include "common/parser.h"

#include <algorithm>

#include "common/encoding.h"
#include "common/text_stream_reader.h"
#include "platform/format_settings.h"
#include "platform/lasting.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quillon {
namespace {

bool IsLineEnd(char16_t c) { return c == u'\n' || c == u'\r'; }

// Reached by a character that no test in ScanLexem() claims, such as a zero character.
[[noreturn]] void RaiseUnknownSymbol(char16_t c) {
  throw Exception(Concat(u"Parser: The unknown symbol $", IntToHex(c, 4), u"  '", std::u16string_view(&c, 1), u"'"));
}

}  // namespace

const TLexemList& BaseSymbolLexems() {
  static const Lasting lexems{TLexemList{
      {lxsExclamation, u"!"},  {lxsDoubleQuote, u"\""}, {lxsHash, u"#"},        {lxsDollar, u"$"},
      {lxsPercent, u"%"},      {lxsAmpersand, u"&"},    {lxsQuote, u"'"},       {lxsLeftParen, u"("},
      {lxsRightParen, u")"},   {lxsAsterisk, u"*"},     {lxsPlus, u"+"},        {lxsComma, u","},
      {lxsMinus, u"-"},        {lxsPoint, u"."},        {lxsSlash, u"/"},       {lxsColon, u":"},
      {lxsSemicolon, u";"},    {lxsLess, u"<"},         {lxsEqual, u"="},       {lxsGreater, u">"},
      {lxsQuestion, u"?"},     {lxsAt, u"@"},           {lxsLeftBracket, u"["}, {lxsBackslash, u"\\"},
      {lxsRightBracket, u"]"}, {lxsCaret, u"^"},        {lxsUnderscore, u"_"},  {lxsBackquote, u"`"},
  }};
  return lexems.Value;
}

const TLexemList& BaseKeywordLexems() {
  static const Lasting lexems{TLexemList{{lxbAnd, u"AND"}, {lxbNot, u"NOT"}, {lxbOr, u"OR"}}};
  return lexems.Value;
}

TParser::TParser(std::u16string_view text) : source_(text) { ConfigureLexer(); }

TParser::TParser(std::istream& stream, const Encoding* encoding, int64_t size)
    : reader_(std::make_unique<TTextStreamReader>(stream, encoding ? *encoding : Encoding::DefaultInstance(), size)) {
  ConfigureLexer();
}

// Defined here, where TTextStreamReader is complete, because unique_ptr needs the full type to
// delete it.
TParser::~TParser() = default;

void TParser::ConfigureLexer() { DecimalSeparator = LocaleFormatSettings().DecimalSeparator; }

void TParser::Rewind() {
  cursor_ = mark_ = {};
  window_offset_ = 0;
  lexem_start_ = 0;
  code_ = lxkBlank;
  text_ = {};
  if (reader_) {
    // The reader delivers the text again from its start, so the window must be empty; a plain text
    // stays in source_.
    source_.clear();
    reader_->Rewind();
  }
}

void TParser::ResetText(std::u16string_view text) {
  source_ = text;
  // Must come before Rewind(), which with a reader would clear the new text.
  reader_.reset();
  Rewind();
}

std::u16string_view TParser::CopyText(size_t start, size_t length) const {
  // substr() raises out_of_range for a start past the end, hence the min; it cuts the length by
  // itself.
  return std::u16string_view(source_).substr(std::min(start, source_.size()), length);
}

int TParser::ReadCode() {
  // Cleared first because CompactWindow() may erase what the view shows. When ScanLexem() raises,
  // Text() stays empty and Code() keeps its former value.
  text_ = {};
  if (reader_) CompactWindow();
  // Marked after compaction, so that StepBack() returns to a place counted from the window's new
  // start.
  mark_ = cursor_;
  const TLexem lexem = ScanLexem();
  text_ = lexem.Text;
  code_ = lexem.Code;
  return code_;
}

int TParser::SkipToCode(int code, bool balance) {
  if (balance) return SkipToAnyCode({code});
  while (ReadCode() != code && code_ != lxkEnd) {
  }
  return code_;
}

int TParser::SkipToAnyCode(std::initializer_list<int> codes, bool stop_at_unbalanced) {
  int64_t depth = 0;
  while (ReadCode() != lxkEnd) {
    // Compared before the depth changes, so a parenthesis can itself be sought. A search for a
    // comma in "(a, b), c" passes the first one, at depth 1, and stops at the second.
    if (depth == 0 && std::ranges::find(codes, code_) != codes.end()) break;
    if (code_ == lxsLeftParen) ++depth;
    // The decrement stands before the flag, so the depth is kept whether or not the caller wants
    // to stop here.
    if (code_ == lxsRightParen && --depth < 0 && stop_at_unbalanced) break;
  }
  return code_;
}

bool TParser::IsBlankChar(char16_t c) const { return c == u' ' || c == u'\t' || IsLineEnd(c); }

bool TParser::IsSymbolChar(char16_t c) const {
  // The gap between '^' and '`' is '_', which belongs to identifiers.
  return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'^') || c == u'`' ||
         (c >= u'{' && c <= 127);
}

// Everything above 127 counts, so both halves of a surrogate pair stay in one word.
bool TParser::IsIdentChar(char16_t c) const { return IsAsciiLetter(c) || c == u'_' || c > 127; }

bool TParser::IsDigitChar(char16_t c) const { return IsDigit(c); }

bool TParser::IsStringQuote(char16_t c) const { return c == u'\'' || c == u'"'; }

bool TParser::IsIdentQuote(char16_t /*c*/) const { return false; }

bool TParser::IsLineCommentStart(char16_t c, size_t position) { return c == u'/' && CharAt(position + 1) == u'/'; }

bool TParser::EndsLineComment(char16_t c) const { return IsLineEnd(c); }

void TParser::SkipToCharCountingLines(char16_t c) {
  while (HasChar(Pos()) && source_[Pos()] != c) AdvanceCountingLines();
}

void TParser::SkipToQuoteEnd(char16_t quote) {
  if (reader_) {
    SkipToCharCountingLines(quote);
  } else {
    // Without a closing quote find() gives npos, which the min turns into the end of the text.
    cursor_.Pos = std::min(source_.find(quote, Pos()), source_.size());
  }
}

bool TParser::FetchUpTo(size_t position) {
  // One chunk may not reach `position`, so this repeats until it does or the reader has no more.
  while (position >= source_.size()) {
    if (!reader_->AppendChunk(source_)) return false;
  }
  return true;
}

// Waiting until half of the window is used up keeps the copying linear in the length of the text.
void TParser::CompactWindow() {
  if (Pos() <= source_.size() / 2) return;
  source_.erase(0, Pos());
  // Needs the old cursor, so Pos is reset last. With offset 0 and Pos 60 in a window of 100, the
  // offset becomes 60 and Pos 0: the stream position is still 60.
  window_offset_ = StreamPosition();
  cursor_.Pos = 0;
}

bool TParser::LooksAt(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (CharAt(Pos() + i) != text[i]) return false;
  }
  return true;
}

void TParser::AdvanceCountingLines() {
  const char16_t c = source_[cursor_.Pos++];
  if (!IsLineEnd(c)) return;
  // "\r\n" is one line end: in "a\r\nb" Line grows by one and LineStart becomes 3.
  if (c == u'\r' && CharAt(Pos()) == u'\n') Advance();
  ++cursor_.Line;
  cursor_.LineStart = StreamPosition();
}

bool TParser::SkipBlanks() {
  const size_t start = Pos();
  while (IsBlankChar(CharAt(Pos()))) AdvanceCountingLines();
  return Pos() != start;
}

bool TParser::SkipComment() {
  if (IsLineCommentStart(source_[Pos()], Pos())) {
    while (HasChar(Pos()) && !EndsLineComment(source_[Pos()])) Advance();
    // The line end is left unread, so that SkipBlanks() counts it.
    return true;
  }
  if (!LooksAt(block_comment_start_)) return false;
  if (!comment_markers_overlap_) Advance(block_comment_start_.size());
  while (HasChar(Pos()) && !LooksAt(block_comment_end_)) AdvanceCountingLines();
  if (HasChar(Pos())) Advance(block_comment_end_.size());
  return true;
}

void TParser::SkipDigits() {
  while (IsDigitChar(CharAt(Pos()))) Advance();
}

TLexem TParser::Scanned(int code) const { return {code, {source_.data() + lexem_start_, Pos() - lexem_start_}}; }

TLexem TParser::ScanLexem() {
  for (;;) {
    // Set here for a blank lexeme and again below, so that omitted blanks are not part of the next
    // one.
    lexem_start_ = Pos();
    if (SkipBlanks() && !OmitBlanks) return Scanned(lxkBlank);
    lexem_start_ = Pos();
    if (!HasChar(Pos())) return Scanned(lxkEnd);
    if (IsAsciiLetter(source_[Pos()])) return ScanWord();
    // Comments are tried before symbols because their markers are made of symbol characters.
    if (!SkipComment()) break;
    if (!OmitComments) return Scanned(lxkComment);
  }
  if (SkipCompoundName()) return Scanned(lxkIdent);
  const char16_t c = source_[Pos()];
  // Asked before IsSymbolChar(), so a character that a dialect puts in both sets begins a word.
  if (IsIdentChar(c)) return ScanWord();
  if (IsDigitChar(c)) return ScanNumber();
  if (!IsSymbolChar(c)) RaiseUnknownSymbol(c);
  if (IsStringQuote(c)) return ScanQuoted(lxkString, QuotedStrings);
  if (IsIdentQuote(c)) return ScanQuoted(lxkIdent, true);
  return ScanSymbol();
}

TLexem TParser::ScanWord() {
  const auto continues = [this](char16_t c) {
    // The comparison with a space ends the word at blanks and at the 0 that CharAt() gives past
    // the end, whatever a dialect answers.
    return IsAsciiLetter(c) || (c > u' ' && (IsIdentChar(c) || IsDigitChar(c) || c == u'$'));
  };
  size_t end = Pos() + 1;
  while (continues(CharAt(end))) ++end;
  cursor_.Pos = end;

  const TLexem word = Scanned(lxkIdent);
  const int item = keyword_lexems_->FindLexem(word.Text);
  if (item < 0) return word;
  const std::u16string_view keyword = keyword_lexems_->GetKey(item);
  return {keyword_lexems_->GetValue(item), UppercaseKeywords ? keyword : word.Text};
}

TLexem TParser::ScanNumber() {
  SkipDigits();
  // The separator needs a digit after it: with '.', "1.5" is one number, but "1.x" gives 1, a
  // point and x.
  if (CharAt(Pos()) == DecimalSeparator && IsDigitChar(CharAt(Pos() + 1))) {
    Advance();
    SkipDigits();
  }
  return Scanned(lxkNumber);
}

TLexem TParser::ScanQuoted(int code, bool keep_quotes) {
  const char16_t quote = source_[cursor_.Pos++];
  const size_t start = Pos();
  SkipToQuoteEnd(quote);
  // Kept before the closing quote is passed. For 'ab' at position 0, start is 1, end is 3 and the
  // cursor ends at 4.
  const size_t end = Pos();
  if (HasChar(end)) Advance();
  return keep_quotes ? Scanned(code) : TLexem{code, CopyText(start, end - start)};
}

// The longest run of symbol characters that the table lists wins.
TLexem TParser::ScanSymbol() {
  int code = lxkSymbol;
  // A symbol that the table does not list is taken alone, as lxkSymbol.
  size_t matched = 1;
  size_t length = 0;
  do {
    // A miss does not end the loop, since a longer run may still be listed.
    const int item = symbol_lexems_->FindLexem(CopyText(Pos(), ++length));
    if (item >= 0) {
      code = symbol_lexems_->GetValue(item);
      matched = length;
    }
  } while (length < symbol_lexems_->MaxLength() && IsSymbolChar(CharAt(Pos() + length)));
  Advance(matched);
  return Scanned(code);
}

}  // namespace quillon
