#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "common/lexem_list.h"

namespace quillon {

class Encoding;
class TTextStreamReader;

// The codes of the lexemes that no table lists. A table's codes are positive.
enum TLexemKind : int {
  lxkEnd = 0,
  lxkSymbol = -102,
  lxkIdent = -103,  // also a quoted one, whose text has its quotes
  lxkNumber = -105,
  lxkString = -106,
  lxkBlank = -107,
  lxkComment = -108,
};

enum TSymbolCode : int {
  lxsExclamation = 1,
  lxsDoubleQuote = 2,
  lxsHash = 3,
  lxsDollar = 4,
  lxsPercent = 5,
  lxsAmpersand = 6,
  lxsQuote = 7,
  lxsLeftParen = 8,
  lxsRightParen = 9,
  lxsAsterisk = 10,
  lxsPlus = 11,
  lxsComma = 12,
  lxsMinus = 13,
  lxsPoint = 14,
  lxsSlash = 15,
  lxsColon = 16,
  lxsSemicolon = 17,
  lxsLess = 18,
  lxsEqual = 19,
  lxsGreater = 20,
  lxsQuestion = 21,
  lxsAt = 22,
  lxsLeftBracket = 23,
  lxsBackslash = 24,
  lxsRightBracket = 25,
  lxsCaret = 26,
  lxsUnderscore = 27,
  lxsBackquote = 28,
};

// The keywords: lxb for those of TParser, lxw for those of TSQLParser.
enum TLexemCode : int {
  lxbAnd = 29,
  lxbNot = 30,
  lxbOr = 31,
  lxwAll = 100,
  lxwAnd = 101,
  lxwAs = 102,
  lxwBegin = 103,
  lxwBy = 104,
  lxwCase = 105,
  lxwCommit = 106,
  lxwDelete = 108,
  lxwDesc = 109,
  lxwDistinct = 110,
  lxwElse = 111,
  lxwEnd = 112,
  lxwExecute = 113,
  lxwFetch = 114,
  lxwFor = 115,
  lxwFrom = 116,
  lxwFull = 117,
  lxwGroup = 118,
  lxwHaving = 119,
  lxwInner = 120,
  lxwInsert = 121,
  lxwInto = 123,
  lxwIs = 124,
  lxwJoin = 125,
  lxwLeft = 126,
  lxwLimit = 127,
  lxwLock = 128,
  lxwMinus = 129,
  lxwNot = 130,
  lxwOffset = 131,
  lxwOn = 132,
  lxwOr = 134,
  lxwOrder = 135,
  lxwOuter = 137,
  lxwRelease = 142,
  lxwReturning = 143,
  lxwRight = 144,
  lxwRollback = 145,
  lxwSavepoint = 146,
  lxwSelect = 147,
  lxwSet = 148,
  lxwThen = 149,
  lxwTo = 150,
  lxwTransaction = 151,
  lxwUnion = 152,
  lxwUpdate = 153,
  lxwWhen = 154,
  lxwWhere = 155,
  lxwWith = 156,
  lxwValues = 157,
};

const TLexemList& BaseSymbolLexems();
const TLexemList& BaseKeywordLexems();

// Splits a text into lexemes. A dialect derives from it, sets its tables in its constructor and overrides what it reads
// differently. Reading a lexeme does not allocate. A string, quoted identifier or comment that is not closed runs to
// the end of the text; a character that belongs to no lexeme raises an Exception.
//
// Positions count UTF-16 code units from 0. The lexer keeps its own copy of the text, and the views that it hands out
// stay valid until ResetText() or its end. Over a stream it keeps only a window of the text: positions other than
// StreamPosition() then count from the window's start, and they and the views last until the next read.
class TParser {
 public:
  explicit TParser(std::u16string_view text);

  // Reads `size` bytes, or all for -1, from where `stream` stands. A null `encoding` is the ANSI one. Both must outlive
  // the lexer.
  TParser(std::istream& stream, const Encoding* encoding, int64_t size = -1);

  TParser(const TParser&) = delete;
  TParser& operator=(const TParser&) = delete;
  virtual ~TParser();

  bool OmitBlanks = true;
  bool OmitComments = false;
  bool UppercaseKeywords = true;
  bool QuotedStrings = false;  // whether the text of a string has its quotes
  char16_t DecimalSeparator = u'.';

  // Read the next lexeme; at the end of the text it is lxkEnd, again and again.
  int ReadCode();
  TLexem ReadLexem() { return {ReadCode(), Text()}; }

  // The lexeme read last.
  int Code() const { return code_; }
  std::u16string_view Text() const { return text_; }

  // Where it stands in the text, with its quotes if it has any. The next read begins at LexemEnd().
  size_t LexemStart() const { return lexem_start_; }
  size_t LexemEnd() const { return cursor_.Pos; }

  // Reads up to a lexeme with `code`, which with `balance` must be outside parentheses. Returns `code` or lxkEnd.
  int SkipToCode(int code, bool balance = false);

  // Reads up to one of `codes` outside parentheses, or the end, or, if asked, a ')' that nothing opened. Returns which.
  int SkipToAnyCode(std::initializer_list<int> codes, bool stop_at_unbalanced = false);

  // Goes back to before the last lexeme and what was omitted ahead of it, so that the next read gives it again.
  void StepBack() { cursor_ = mark_; }

  void Rewind();
  void ResetText(std::u16string_view text);

  // The characters consumed since the start of the text.
  int64_t StreamPosition() const { return window_offset_ + static_cast<int64_t>(cursor_.Pos); }

  // The line, from 0, and the position of its first character: now, and before the last read.
  int64_t CurrLine() const { return cursor_.Line; }
  int64_t PrevLine() const { return mark_.Line; }
  int64_t CurrBegLine() const { return cursor_.LineStart - window_offset_; }
  int64_t PrevBegLine() const { return mark_.LineStart - window_offset_; }

  // 0 past the end.
  char16_t CharAt(size_t position) { return HasChar(position) ? source_[position] : u'\0'; }

  // Cut at the end of the text.
  std::u16string_view CopyText(size_t start, size_t length = std::u16string_view::npos) const;

 protected:
  // The ASCII letters belong to identifiers in every dialect, so these are not asked about them.
  virtual bool IsBlankChar(char16_t c) const;
  virtual bool IsSymbolChar(char16_t c) const;
  virtual bool IsIdentChar(char16_t c) const;
  virtual bool IsDigitChar(char16_t c) const;
  virtual bool IsStringQuote(char16_t c) const;
  virtual bool IsIdentQuote(char16_t c) const;

  // `c` is the character at `position`.
  virtual bool IsLineCommentStart(char16_t c, size_t position);
  virtual bool EndsLineComment(char16_t c) const;

  // Advance to the next `c`, or to the end.
  virtual void SkipToCharCountingLines(char16_t c);

  // Called just after the opening `quote`; advances to the character that closes it, or to the end.
  virtual void SkipToQuoteEnd(char16_t quote);

  // Passes an identifier of the dialect that the other rules would split, if one starts here.
  virtual bool SkipCompoundName() { return false; }

  size_t Pos() const { return cursor_.Pos; }
  void Advance(size_t count = 1) { cursor_.Pos += count; }
  bool HasChar(size_t position) { return position < source_.size() || (reader_ && FetchUpTo(position)); }

  // Borrowed: they must outlive the lexer.
  const TLexemList* symbol_lexems_ = &BaseSymbolLexems();
  const TLexemList* keyword_lexems_ = &BaseKeywordLexems();
  std::u16string_view block_comment_start_ = u"/*";
  std::u16string_view block_comment_end_ = u"*/";

  bool comment_markers_overlap_ = true;  // whether "/*/" is a whole comment

 private:
  struct Cursor {
    size_t Pos = 0;
    int64_t Line = 0;
    int64_t LineStart = 0;  // from the start of the text, not of the window
  };

  void ConfigureLexer();
  bool FetchUpTo(size_t position);
  void CompactWindow();
  bool LooksAt(std::u16string_view text);
  void AdvanceCountingLines();
  bool SkipBlanks();
  bool SkipComment();
  void SkipDigits();
  TLexem ScanLexem();
  TLexem ScanWord();
  TLexem ScanNumber();
  TLexem ScanQuoted(int code, bool keep_quotes);
  TLexem ScanSymbol();
  TLexem Scanned(int code) const;

  std::u16string source_;
  std::unique_ptr<TTextStreamReader> reader_;  // null over a text
  int64_t window_offset_ = 0;
  Cursor cursor_;
  Cursor mark_;  // where the last read began
  size_t lexem_start_ = 0;
  int code_ = lxkBlank;
  std::u16string_view text_;
};

}  // namespace quillon
