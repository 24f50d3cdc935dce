/*
 * Maps the numbered options of the host to fields of the connection and properties of its
 * provider, and vendor property names to those same numbers. Simple switches are set through a
 * table, and options that need more are handled in a switch statement after it. Reading is
 * separate and covers fewer options, the rest giving Empty.
 */
#include <algorithm>

#include "dbx/qx_sql_connection.h"

namespace quillon {
namespace {

struct TSwitchOption {
  TConnectionOptionId Id;
  bool TQxSQLConnection::*Field;
};

// Two ids may share a field, as cxoTrimChar and cxoTrimFixedChar do; the one set last then
// decides.
constexpr TSwitchOption kSwitches[] = {
    {cxoAutoCommit, &TQxSQLConnection::AutoCommit},
    {cxoTrimChar, &TQxSQLConnection::TrimFixedChar},
    {cxoLongStrings, &TQxSQLConnection::LongStrings},
    {cxoEnableBCD, &TQxSQLConnection::EnableBCD},
    {cxoTrimFixedChar, &TQxSQLConnection::TrimFixedChar},
    {cxoReconnect, &TQxSQLConnection::Reconnect},
    {cxoEnableLargeint, &TQxSQLConnection::EnableLargeint},
    {cxoTrimVarChar, &TQxSQLConnection::TrimVarChar},
    {cxoNullForZeroDate, &TQxSQLConnection::NullForZeroDate},
    {cxoUseQuoteChar, &TQxSQLConnection::UseQuoteChar},
    {cxoFetchAll, &TQxSQLConnection::FetchAll},
    {cxoPrepared, &TQxSQLConnection::Prepared},
};

struct TVendorProperty {
  std::u16string_view Name;
  TConnectionOptionId Id;
};

// Names are compared exactly, including case, and several may lead to one id. A name whose id
// GetOption() does not answer reads as empty.
constexpr TVendorProperty kVendorProperties[] = {
    {u"ProductVersion", cxoServerVersion}, {u"Database", cxoDatabaseName},
    {u"UnicodeEncoding", cxoUseUnicode},   {u"UseUnicode", cxoUseUnicode},
    {u"UseQuoteChar", cxoUseQuoteChar},    {u"SchemaName", cxoSchemaName},
    {u"ParamPrefix", cxoParamPrefix},      {u"IsSQLAzureEdition", cxoIsSQLAzureEdition},
};

template <typename Pointer>
Pointer AddressIn(const Variant& option) {
  // The address travels as a 64-bit integer. It is narrowed to uintptr_t first, because bit_cast
  // needs both types to have the same size.
  return std::bit_cast<Pointer>(static_cast<uintptr_t>(option.ToUInt64()));
}

// Encloses each of the dot-separated parts in `quote`.
std::u16string QuoteQualifiedName(std::u16string_view name, char16_t quote) {
  // An empty name stays empty instead of becoming a pair of quotes.
  if (name.empty()) return {};
  std::u16string quoted(1, quote);
  for (const char16_t c : name) {
    if (c == u'.') {
      // A dot closes one part and opens the next: with a double quote, a.b becomes "a"."b".
      quoted += {quote, c, quote};
    } else {
      quoted += c;
    }
  }
  return quoted += quote;
}

}  // namespace

void TQxSQLConnection::SetOption(int32_t id, const Variant& value) {
  const auto option = std::ranges::find(kSwitches, id, &TSwitchOption::Id);
  if (option != std::end(kSwitches)) this->*option->Field = value.ToBool();

  switch (id) {
    case cxoAutoCommit:
      // The table has already set the field, so this passes on the new value.
      provider_connection_->SetPropValue(pidAutoCommit, AutoCommit);
      break;
    case cxoCallback:
      TraceCallback = AddressIn<DbxTraceCallback>(value);
      break;
    case cxoCallbackInfo:
      TraceCallbackInfo = AddressIn<void*>(value);
      break;
    case cxoQualifiedName:
      QualifiedName = value.ToText();
      // One leading dot is dropped, so .orders becomes orders. Left in place, it would be quoted
      // as an empty first part: ""."orders".
      if (QualifiedName.starts_with(u'.')) QualifiedName.erase(0, 1);
      break;
    case cxoVendorLib:
      VendorLib = value.ToText();
      break;
    case cxoTraceletHost:
    case cxoTraceletPort:
      SetTraceletOption(id, value);
      break;
  }
}

Variant TQxSQLConnection::GetOption(int32_t id) const {
  switch (id) {
    case cxoServerVersion:
      return provider_connection_->GetServerVersion();
    case cxoCallback:
      return AddressOption(TraceCallback);
    case cxoCallbackInfo:
      return AddressOption(TraceCallbackInfo);
    case cxoDatabaseName:
      return provider_connection_->GetPropValue(pidDatabase);
    case cxoObjectName:
    case cxoQuotedObjectName:
      // Both getters are virtual, so a derived connection can decide on quoting whatever the
      // UseQuoteChar field says. The two ids give the same answer.
      return GetUseQuoteChar() ? QuoteQualifiedName(QualifiedName, GetQuoteChar()) : QualifiedName;
    case cxoUseQuoteChar:
      return BoolToStr(UseQuoteChar);
    default:
      return {};
  }
}

std::u16string TQxSQLConnection::GetVendorProperty(std::u16string_view name) const {
  const auto property = std::ranges::find(kVendorProperties, name, &TVendorProperty::Name);
  // GetOption() is virtual, so a derived connection can give values to names that read as empty
  // here.
  return property == std::end(kVendorProperties) ? u"" : GetOption(property->Id).ToText();
}

}  // namespace quillon
