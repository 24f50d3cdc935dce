/*
 * Translates type codes between the host and the framework. Both directions share one table, but
 * each first handles the cases that the table cannot express: several host types that collapse
 * into one framework type, and framework types whose host type depends on the connection. A search
 * that finds no row ends in FailUnknownType().
 */
#include "dbx/dbx_types.h"

#include <algorithm>

#include "dbx/host.h"
#include "platform/exceptions.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quillon {
namespace {

struct TTypePair {
  TDataTypeCode DataType;
  TDbxType DbxType;
};

// Searched from either side, and the first matching row wins. The order counts where a host type
// appears twice: xtVarBytes comes back as fdtVarBytes because that row precedes fdtExtVarBytes.
constexpr TTypePair kToHost[] = {
    {fdtString, {xtZString}},
    {fdtExtString, {xtZString}},
    {fdtWideString, {xtWideString, xsWide}},
    {fdtExtWideString, {xtWideString, xsWide}},
    {fdtInt8, {xtInt8}},
    {fdtInt16, {xtInt16}},
    {fdtInt32, {xtInt32}},
    {fdtInt64, {xtInt64}},
    {fdtUInt8, {xtUInt8}},
    {fdtUInt16, {xtInt16}},
    {fdtUInt32, {xtUInt32}},
    {fdtSingle, {xtSingle}},
    {fdtFloat, {xtFloat}},
    {fdtCurrency, {xtFloat, xsMoney}},
    {fdtBCD, {xtFmtBcd}},
    {fdtFMTBCD, {xtBcd}},
    {fdtDate, {xtDate}},
    {fdtTime, {xtTime}},
    {fdtDateTime, {xtDateTime}},
    {fdtBoolean, {xtBoolean}},
    {fdtBytes, {xtBytes}},
    {fdtVarBytes, {xtVarBytes}},
    {fdtExtVarBytes, {xtVarBytes}},
    {fdtBlob, {xtBlob, xsBinary}},
    {fdtMemo, {xtBlob, xsMemo}},
    {fdtWideMemo, {xtBlob, xsWide}},
    {fdtVariant, {xtVariant}},
    {fdtObject, {xtAdt}},
    {fdtReference, {xtRef}},
    {fdtArray, {xtArray}},
    {fdtTable, {xtTable}},
    {fdtCursor, {xtCursor}},
};

[[noreturn]] void FailUnknownType(int32_t number) {
  FailAssertion(Concat(u"Unknown data type (", IntToStr(number), u")"));
}

}  // namespace

TDataTypeCode DbxTypeToDataType(TDbxType type) {
  // Unsigned and single types widen or lose their sign here, so a round trip can change the type:
  // fdtUInt32 goes out as xtUInt32 and returns as fdtInt32.
  switch (type.Type) {
    case xtZString:
      return type.SubType == xsWide ? fdtWideString : fdtString;
    case xtWideString:
      return fdtWideString;
    case xtInt8:
      return fdtInt8;
    case xtInt16:
    case xtUInt16:
    case xtUInt8:
      return fdtInt16;
    case xtInt32:
    case xtUInt32:
      return fdtInt32;
    case xtInt64:
      return fdtInt64;
    case xtSingle:
      return fdtFloat;
    case xtFloat:
      return type.SubType == xsMoney ? fdtCurrency : fdtFloat;
    case xtBcd:
    case xtFmtBcd:
      return fdtFMTBCD;
    case xtTimeStamp:
      return fdtDateTime;
    case xtBlob:
      if (type.SubType == xsMemo) return fdtMemo;
      // A subtype other than memo or wide, including none, makes a plain blob.
      return type.SubType == xsWide ? fdtWideMemo : fdtBlob;
  }
  // The others map to and fro alike.
  const auto pair = std::ranges::find(kToHost, type.Type, [](const TTypePair& row) { return row.DbxType.Type; });
  if (pair == std::end(kToHost)) FailUnknownType(type.Type);
  return pair->DataType;
}

// Lets a caller test a type first, since DataTypeToDbxType() fails on one without a row.
bool HasDbxType(TDataTypeCode type) { return std::ranges::count(kToHost, type, &TTypePair::DataType) > 0; }

TDbxType DataTypeToDbxType(TDataTypeCode type, int32_t host_version, bool large_int) {
  // Comes before the version test, so it holds for old and new hosts alike.
  if (type == fdtInt64 && !large_int) return {xtFmtBcd};
  if (IsOldHost(host_version)) {
    // A signed 16-bit integer holds both ranges, -128 to 127 and 0 to 255.
    if (type == fdtInt8 || type == fdtUInt8) return {xtInt16};
    if (type == fdtSingle) return {xtFloat};
  }
  const auto pair = std::ranges::find(kToHost, type, &TTypePair::DataType);
  if (pair == std::end(kToHost)) FailUnknownType(type);
  return pair->DbxType;
}

}  // namespace quillon
