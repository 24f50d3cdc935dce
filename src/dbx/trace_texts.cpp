/*
 * Turns monitor events and parameters into the words of a trace. Constant tables give the names,
 * and a lookup that finds nothing yields an empty text, which is then replaced or left out. A
 * connection's server text passes through WithoutKeys(), which masks URI parameters outside a
 * short list. For a parameter, the type, direction and value texts are made separately, and
 * ParamTraceLine() joins them from a TMsgSQLParam. No state is kept between calls.
 */
#include "dbx/trace_texts.h"

#include <algorithm>

#include "platform/date_time_text.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr std::pair<TMonitorEventKind, std::u16string_view> kOperationNames[] = {
    {mekConnect, u"Connect"}, {mekDisconnect, u"Disconnect"}, {mekStartTransaction, u"Begin transaction"},
    {mekCommit, u"Commit"},   {mekRollback, u"Rollback"},
};

constexpr std::pair<TDataTypeCode, std::u16string_view> kTypeNames[] = {
    {fdtUnknown, u"Unknown"},
    {fdtString, u"String"},
    {fdtWideString, u"WideString"},
    {fdtInt8, u"Int8"},
    {fdtInt16, u"Int16"},
    {fdtInt32, u"Int32"},
    {fdtInt64, u"Int64"},
    {fdtUInt16, u"Word"},
    {fdtFloat, u"Float"},
    {fdtCurrency, u"Currency"},
    {fdtBCD, u"BCD"},
    {fdtFMTBCD, u"FMTBCD"},
    {fdtDate, u"Date"},
    {fdtTime, u"Time"},
    {fdtDateTime, u"DateTime"},
    {fdtBoolean, u"Boolean"},
    {fdtBytes, u"Bytes"},
    {fdtVarBytes, u"VarBytes"},
    {fdtBlob, u"Blob"},
    {fdtMemo, u"Memo"},
    {fdtWideMemo, u"WideMemo"},
    {fdtObject, u"Object"},
    {fdtReference, u"Reference"},
    {fdtArray, u"Array"},
    {fdtTable, u"Table"},
    {fdtCursor, u"Cursor"},
};

constexpr std::pair<TParamDirectionCode, std::u16string_view> kDirectionNames[] = {
    {pdrInput, u"IN"}, {pdrOutput, u"OUT"}, {pdrInputOutput, u"IN/OUT"}, {pdrResult, u"RESULT"}};

// A key's name may be escaped, and a client library may know further ones, so only these show their values.
constexpr std::u16string_view kOpenUriParameters[] = {u"8_3_names", u"cache",  u"immutable", u"mode",
                                                      u"modeof",    u"nolock", u"psow",      u"vfs"};

// Empty when the table has none.
template <typename Key, size_t kCount>
std::u16string_view NameIn(const std::pair<Key, std::u16string_view> (&table)[kCount], Key key) {
  const auto entry = std::ranges::find(table, key, &std::pair<Key, std::u16string_view>::first);
  return entry == std::end(table) ? u"" : entry->second;
}

// Listed names pass unchanged, so "mode=ro" stays. Others keep their name only: "key=abc" becomes
// "key=***". With no equals sign the whole piece may be the secret, so "abc" becomes "***". The
// comparison is exact, so "Mode=ro" is masked too.
std::u16string WithoutSecret(std::u16string_view parameter) {
  const size_t equals = parameter.find(u'=');
  if (parameter.empty() || std::ranges::count(kOpenUriParameters, parameter.substr(0, equals)) != 0) {
    return std::u16string(parameter);
  }
  return equals == parameter.npos ? u"***" : Concat(parameter.substr(0, equals), u"=***");
}

std::u16string WithoutKeys(std::u16string_view database) {
  // Only a text that begins with "file:", in any case and after any blanks, is taken apart;
  // another is shown whole, even with a question mark in it.
  size_t separator = SameText(Trim(database).substr(0, 5), u"file:") ? database.find(u'?') : database.npos;
  std::u16string shown(database.substr(0, separator));
  while (separator != database.npos) {
    const size_t start = separator + 1;
    shown += database[separator];
    separator = database.find(u'&', start);
    // At the last parameter separator is npos, and substr() cuts the huge count down to the rest
    // of the text. Thus "file:a.db?mode=ro&key=x" becomes "file:a.db?mode=ro&key=***".
    shown += WithoutSecret(database.substr(start, separator - start));
  }
  return shown;
}

}  // namespace

TTraceCategory CategoryOf(TMonitorEventKind kind) {
  // By kind; the protocol has two, 7 and 9, that the driver never sends.
  constexpr TTraceCategory kCategories[] = {tcMisc,        tcMisc,        tcConnect,     tcConnect, tcTransaction,
                                            tcTransaction, tcTransaction, tcTransaction, tcPrepare, tcPrepare,
                                            tcExecute,     tcFetch,       tcBlob};
  // The table is indexed by the kind's number, so its order must follow the enumeration. It has 13
  // entries; a kind from 13 up counts as tcMisc.
  return static_cast<size_t>(kind) < std::size(kCategories) ? kCategories[kind] : tcMisc;
}

std::u16string ConnectionTraceText(TMonitorEventKind kind, std::u16string_view user, std::u16string_view server) {
  return Concat(NameIn(kOperationNames, kind), u": user \"", user, u"\", server \"", WithoutKeys(server), u"\"");
}

std::u16string ParamTypeName(TDataTypeCode type) {
  const std::u16string_view name = NameIn(kTypeNames, type);
  return name.empty() ? Concat(u"Unknown parameter data type (", IntToStr(type), u")") : std::u16string(name);
}

// Both tests count: a parameter that is not marked null may still hold an empty Variant.
bool HasTraceValue(const TParamDesc& param) { return !param.IsNull() && param.GetValue().HasValue(); }

std::u16string ParamValueText(const TParamDesc& param) {
  if (!HasTraceValue(param)) return u"<NULL>";
  const Variant& value = param.GetValue();
  switch (param.GetDataType()) {
    case fdtString:
      return Concat(u"'", value.ToText(), u"'");
    case fdtDateTime:
      return FormatDateTime(u"ddddd", value.ToDateTime(), LocaleFormatSettings());
    case fdtBlob:
      // Blobs and memos show their size in place of their contents, such as <BLOB:5>. Types
      // without a case here, fdtWideString and fdtWideMemo among them, are written out in full and
      // without quotes.
      return Concat(u"<BLOB:", UIntToStr(value.ToText().size()), u">");
    case fdtMemo:
      return Concat(u"<MEMO:", UIntToStr(value.ToText().size()), u">");
    default:
      return value.ToText();
  }
}

// Empty for a direction outside the table, such as pdrUnknown; ParamTraceLine() then drops it
// along with its comma.
std::u16string_view ParamDirectionText(TParamDirectionCode direction) { return NameIn(kDirectionNames, direction); }

// Each missing part takes its punctuation with it: ":2 (Int32) = 7" without a direction, ":2 = 7"
// without a type as well, and just ":2" when the value text is empty too.
std::u16string ParamTraceLine(const TMsgSQLParam& param) {
  const bool both = !param.TypeText.empty() && !param.DirectionText.empty();
  const std::u16string type = Concat(param.TypeText, both ? u"," : u"", param.DirectionText);
  std::u16string line = u":" + param.Name;
  if (!type.empty()) line += Concat(u" (", type, u")");
  if (!param.ValueText.empty()) line += Concat(u" = ", param.ValueText);
  return line;
}

}  // namespace quillon
