/*
 * Checks the texts that a trace shows for an execution with one parameter and for a connect. The
 * first depends on locale and code page, the second must keep keys out of the trace.
 */
#include "dbx/trace_texts.h"

#include <gtest/gtest.h>

#include "common/store/blob.h"
#include "dbx/lite_cursor.h"
#include "platform/text.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

// The local reference ends on return, so the variant has to keep the blob alive by itself.
Variant Blob(std::string_view bytes) {
  const Ref<TBlob> blob = MakeRef<TBlob>(/*is_unicode=*/false);
  blob->WriteAllBytes(AsBytes(bytes));
  return SharedObjectToVariant(*blob);
}

TEST(TraceTexts, AParameterShowsItsTypeDirectionAndValue) {
  // These settings account for the comma in "1,5" and the dotted date. The code page lets "it's
  // é", seven bytes in UTF-8, count as the six characters of String[6].
  const ScopedFormatSettings settings(ForeignFormatSettings());
  const ScopedCodePage code_page(kUtf8CodePage);
  // Narrow strings are shown with a length and in quotes, wide ones bare, and an empty wide string
  // without any value. Blobs and memos show only their size, even where a memo's value is a plain
  // string.
  const struct {
    TDataTypeCode type;
    TParamDirectionCode direction;
    Variant value;
    std::u16string_view line;
  } cases[] = {
      {fdtString, pdrInput, std::string("it's é"), u"(String[6],IN) = 'it's é'"},
      {fdtString, pdrInput, std::string(), u"(String[0],IN) = ''"},
      {fdtString, pdrOutput, Variant::Null(), u"(String,OUT) = <NULL>"},
      {fdtWideString, pdrInputOutput, u"abc", u"(WideString,IN/OUT) = abc"},
      {fdtWideString, pdrInput, u"", u"(WideString,IN)"},
      {fdtUnknown, pdrUnknown, {}, u"(Unknown) = <NULL>"},
      {fdtInt64, pdrResult, int64_t{-5}, u"(Int64,RESULT) = -5"},
      {fdtFloat, pdrInput, 1.5, u"(Float,IN) = 1,5"},
      {fdtBoolean, pdrInput, true, u"(Boolean,IN) = True"},
      {fdtDateTime, pdrInput, Variant::Date(43'796.5), u"(DateTime,IN) = 27.11.2019"},
      {fdtBlob, pdrInput, Blob("12345"), u"(Blob,IN) = <BLOB:5>"},
      {fdtMemo, pdrInput, Blob("123"), u"(Memo,IN) = <MEMO:3>"},
      {fdtWideMemo, pdrInput, Blob("1234"), u"(WideMemo,IN) = <MEMO:4>"},
      {fdtBlob, pdrInput, Variant::Null(), u"(Blob,IN) = <NULL>"},
      {fdtMemo, pdrInput, u"ab", u"(Memo,IN) = <MEMO:2>"},
      {fdtCursor, pdrInput, 1, u"(Cursor,IN)"},
      {fdtVariant, pdrInput, 7, u"(Unknown parameter data type (33),IN) = 7"},
  };
  for (const auto& c : cases) {
    // A new cursor for each case keeps the added parameter the first one, shown as :1. No
    // connection is needed to build the text.
    TLiteCursor cursor(150);
    cursor.SetSQL(u"SELECT ?");
    TParamDesc& param = cursor.ProviderCommand().AddParam();
    param.SetDataType(c.type);
    param.SetDirection(c.direction);
    param.SetValue(c.value);
    EXPECT_EQ(cursor.ExecuteEvent().Text, Concat(u"Execute: SELECT :1\r\n:1 ", c.line, u" \r\n"));
  }
}

// Only the query of a `file:` URI is masked, so the `&` in the plain path stays. The value after
// `textkey=` is hidden whole, past its second `=` and the `#`. An escaped name such as `%6Bey` is
// masked too, and so is a part without `=`, which may be the rest of a key that contained `&`.
TEST(TraceTexts, AUriShowsNoValueThatMayBeAKey) {
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {uR"(\\?\C:\a&b.db)", uR"(\\?\C:\a&b.db)"},
      {u"file:a.db", u"file:a.db"},
      {u"file:a.db?mode=ro&cache=shared&", u"file:a.db?mode=ro&cache=shared&"},
      {u"file:a.db?key=secret&mode=ro", u"file:a.db?key=***&mode=ro"},
      {u"FILE:a.db?hexkey=00ff&textkey=se=cr#et", u"FILE:a.db?hexkey=***&textkey=***"},
      {u"file:a.db?%6Bey=sec&ret", u"file:a.db?%6Bey=***&***"},
  };
  for (const auto& [database, shown] : cases) {
    EXPECT_EQ(ConnectionTraceText(mekConnect, u"me", database),
              Concat(u"Connect: user \"me\", server \"", shown, u"\""));
  }
}

}  // namespace
}  // namespace quillon
