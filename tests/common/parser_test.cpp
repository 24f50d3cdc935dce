/*
 * Tests the base parser and the SQL parser, over strings and over streams. Reading advances lexeme
 * by lexeme, and each test compares codes, texts or positions with what the input should give.
 * Settings can be changed between readings, and Rewind starts the same input again. Tests that
 * depend on the decimal separator or the code page set it for their own scope.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/encoding.h"
#include "common/qx_functions.h"
#include "common/sql_parser.h"
#include "common/text_stream_reader.h"
#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

using Lexems = std::vector<std::pair<int, std::string>>;

// Reads up to the end code, which is not included. Texts are kept as UTF-8 so that a failed
// comparison can print them.
Lexems ReadAll(TParser& parser) {
  Lexems lexems;
  while (parser.ReadCode() != lxkEnd) lexems.emplace_back(parser.Code(), WideToUtf8(parser.Text()));
  return lexems;
}

TEST(SqlParser, SplitsTextIntoLexemes) {
  // Keywords are recognised in any case and given in upper case, but sélect is an identifier. A
  // doubled apostrophe yields two string lexemes, and "12." is a number followed by a point.
  // Strings, quoted names and comments that are never closed run to the end of the text.
  const std::pair<std::u16string_view, Lexems> cases[] = {
      {u"", {}},
      {u"SeLeCt sélect\t\"from\"", {{147, "SELECT"}, {lxkIdent, "sélect"}, {lxkIdent, "\"from\""}}},
      {u"x#1 v$a _1", {{lxkIdent, "x#1"}, {lxkIdent, "v$a"}, {lxkIdent, "_1"}}},
      {u"<>=?", {{lxkSymbol, "<"}, {lxkSymbol, ">"}, {19, "="}, {21, "?"}}},
      {u"12.5 12. .5", {{lxkNumber, "12.5"}, {lxkNumber, "12"}, {14, "."}, {14, "."}, {lxkNumber, "5"}}},
      {u"1e5", {{lxkNumber, "1"}, {lxkIdent, "e5"}}},
      {u"'it''s --' ''", {{lxkString, "it"}, {lxkString, "s --"}, {lxkString, ""}}},
      {u"--'a\r\n- //", {{lxkComment, "--'a"}, {lxkSymbol, "-"}, {15, "/"}, {15, "/"}}},
      {u"/* ' **/ /*/ x", {{lxkComment, "/* ' **/"}, {lxkComment, "/*/"}, {lxkIdent, "x"}}},
      {u"'open", {{lxkString, "open"}}},
      {u"'", {{lxkString, ""}}},
      {u"\"open", {{lxkIdent, "\"open"}}},
      {u"/* open *", {{lxkComment, "/* open *"}}},
  };
  // A locale with a decimal comma must not matter here: SQL numbers use the point.
  const ScopedFormatSettings decimal_comma(ForeignFormatSettings());
  for (const auto& [text, lexems] : cases) {
    TSQLParser parser(text);
    EXPECT_EQ(ReadAll(parser), lexems);
    // Reading again at the end gives the end code once more, and the position stays behind the
    // last character.
    EXPECT_EQ(parser.ReadCode(), lxkEnd);
    EXPECT_EQ(parser.LexemEnd(), text.size());
  }
}

TEST(SqlParser, SettingsDecideWhatIsOmittedAndHowTextsRead) {
  TSQLParser parser(u"from /*c*/ 'a'\n");
  parser.OmitComments = true;
  EXPECT_EQ(ReadAll(parser), (Lexems{{lxwFrom, "FROM"}, {lxkString, "a"}}));

  // Rewinding keeps the settings, so the comment is still omitted and the blanks on its two sides
  // appear as separate lexemes.
  parser.Rewind();
  parser.OmitBlanks = false;
  parser.UppercaseKeywords = false;
  parser.QuotedStrings = true;
  EXPECT_EQ(ReadAll(parser),
            (Lexems{{lxwFrom, "from"}, {lxkBlank, " "}, {lxkBlank, " "}, {lxkString, "'a'"}, {lxkBlank, "\n"}}));
}

TEST(SqlParser, KnowsEveryKeywordAndTheClauses) {
  const TLexemList& keywords = SQLKeywordLexems();
  ASSERT_EQ(keywords.GetCount(), 50);
  TSQLParser parser(u"");
  std::u16string clauses;
  for (int i = 0; i < keywords.GetCount(); ++i) {
    // Each keyword, read as a text of its own, must come back with the code that the table gives
    // it, so a keyword that the lookup misses shows up here.
    parser.ResetText(keywords.GetKey(i));
    EXPECT_EQ(parser.ReadCode(), keywords.GetValue(i));
    if (parser.IsClauseLexem(parser.Code())) clauses += keywords.GetKey(i) + u" ";
  }
  EXPECT_EQ(clauses, u"GROUP HAVING MINUS ORDER UNION WHERE ");
}

TEST(Parser, TheBaseDialectHasItsOwnQuotesCommentsAndTheLocalesDecimalSeparator) {
  const ScopedFormatSettings decimal_comma(ForeignFormatSettings());
  // Double quotes enclose a string here, where SQL has a name, and // starts a comment. The # ends
  // the identifier, although SQL accepts it within one.
  TParser parser(u"\"x\" or 1,5 a$#~ //c");
  EXPECT_EQ(ReadAll(parser), (Lexems{{lxkString, "x"},
                                     {31, "OR"},
                                     {lxkNumber, "1,5"},
                                     {lxkIdent, "a$"},
                                     {3, "#"},
                                     {lxkSymbol, "~"},
                                     {lxkComment, "//c"}}));
}

TEST(Parser, AControlCharacterFailsWhereItStands) {
  TSQLParser parser(u"a \vb");
  EXPECT_EQ(FailureOf([&] { ReadAll(parser); }), u"Parser: The unknown symbol $000B  '\v'");
  // The position stays on the offending character at index 2 and does not move past it.
  EXPECT_EQ(parser.StreamPosition(), 2);
  // The length is passed explicitly so that the zero belongs to the text. It counts as an unknown
  // symbol, not as the end.
  parser.ResetText(std::u16string(u"a\0b", 3));
  EXPECT_THROW(ReadAll(parser), Exception);
}

TEST(Parser, ReportsPositionsAndLinesAndStepsBack) {
  TSQLParser parser(u"a\r\nb\r/*\n*/ 'c' d");
  parser.OmitComments = true;
  parser.SkipToCode(lxkString);
  EXPECT_EQ(parser.LexemStart(), 11u);
  EXPECT_EQ(parser.LexemEnd(), 14u);
  EXPECT_EQ(parser.CurrLine(), 3);
  EXPECT_EQ(parser.CurrBegLine(), 8);

  parser.StepBack();
  // Goes back to the end of b, before the line end and comment that were skipped, and the line
  // number goes back along with it. The next reading therefore gives the string again.
  EXPECT_EQ(parser.StreamPosition(), 4);
  EXPECT_EQ(parser.CurrLine(), 1);
  EXPECT_EQ(parser.ReadLexem().Text, u"c");
  EXPECT_EQ(parser.CopyText(parser.LexemEnd()), u" d");
}

TEST(Parser, SkipsToCodesOutsideParentheses) {
  TSQLParser parser(u"(select (1) from a) from b) into");
  EXPECT_EQ(parser.SkipToCode(lxwFrom), lxwFrom);
  EXPECT_EQ(parser.LexemStart(), 12u);

  parser.Rewind();
  // Skipping parentheses passes over the whole first group, so the second FROM at 20 is found
  // instead of the one at 12.
  EXPECT_EQ(parser.SkipToCode(lxwFrom, true), lxwFrom);
  EXPECT_EQ(parser.LexemStart(), 20u);
  // The closing parenthesis after b has no partner within the search, so it ends the search there.
  // The caller gets its code instead of one of those asked for.
  EXPECT_EQ(parser.SkipToAnyCode({lxwInto, lxwSelect}, true), lxsRightParen);
  EXPECT_EQ(parser.SkipToAnyCode({lxwSelect, lxwInto}), lxwInto);
  EXPECT_EQ(parser.SkipToCode(lxwFrom), lxkEnd);

  parser.Rewind();
  parser.ReadCode();
  // With the opening parenthesis already read, the search passes over "(1)" and stops at the
  // partner, index 18.
  EXPECT_EQ(parser.SkipToCode(lxsRightParen, true), lxsRightParen);
  EXPECT_EQ(parser.LexemStart(), 18u);
}

TEST(Parser, AStreamGivesTheLexemesOfItsTextWhereverChunksEnd) {
  const ScopedCodePage chinese(936);
  // The long runs start at odd offsets, so that chunks end inside their characters.
  const std::u16string run(TTextStreamReader::kChunkSize / 2 + 1, u'中');
  const std::u16string text = u"a  " + run + u" select\r\n 'x" + run + u"' /*" + run + u"*/ 1.5";
  TSQLParser over_text(text);
  const Lexems expected = ReadAll(over_text);

  for (const Encoding* encoding :
       {&Encoding::Utf8Instance(), &Encoding::UnicodeInstance(), &Encoding::AnsiInstance()}) {
    const std::string bytes(AsChars(encoding->WideToBytes(text)));
    // The parser must begin where the stream stands, not at its start, and must stop after the
    // given number of bytes. Otherwise "skip" or "77" would turn up among the lexemes.
    std::istringstream stream("skip" + bytes + "77");
    stream.ignore(4);
    TSQLParser parser(stream, encoding, static_cast<int64_t>(bytes.size()));
    EXPECT_TRUE(ReadAll(parser) == expected);
    // Positions count characters of the decoded text, not bytes of the stream.
    EXPECT_EQ(parser.StreamPosition(), std::ssize(text));
    // Text that has been read is dropped, so what can still be copied is only a small part of a
    // long input.
    EXPECT_LT(parser.CopyText(0).size(), text.size() / 2);
    // Returns to the place where the parser began, after "skip", and decodes the stream from there
    // again.
    parser.Rewind();
    EXPECT_TRUE(ReadAll(parser) == expected);
  }
}

TEST(Parser, AStreamEndsAtItsEndButAFailedOneIsAnError) {
  // The last two bytes start a three-byte character that is cut off; they add no lexeme of their
  // own.
  std::istringstream stream("a 'b\nc' d\xE2\x82");
  TSQLParser parser(stream, &Encoding::Utf8Instance());
  EXPECT_EQ(ReadAll(parser).size(), 3u);
  // The line end inside the string counts as well.
  EXPECT_EQ(parser.CurrLine(), 1);

  parser.Rewind();
  // A stream in this state delivers no bytes, just as at its end, but must be reported instead of
  // passing for an empty text.
  stream.setstate(std::ios::badbit);
  EXPECT_EQ(FailureOf([&] { parser.ReadCode(); }), u"Stream read error");
}

}  // namespace
}  // namespace quillon
