/*
 * Turns the name and text of a connection parameter into an option id and a typed value.
 * FindDriverOption() walks DriverOptionList to the first row that fits the name, and ValueOf()
 * then reads the text as that row's kind demands. Options whose value is a word rather than a
 * number go through a converter, which looks the word up in a small table of its own. A name
 * without a row is no error and yields a default TOptionSetting.
 */
#include "dbx/driver_options.h"

#include <algorithm>
#include <span>

#include "common/access/qx_transaction.h"
#include "crypto/encryption_algorithm.h"
#include "platform/text.h"

namespace quillon {
namespace {

// Decides how ValueOf() reads the text of an option.
enum TOptionValueKind : uint8_t { ovkString = 0, ovkInteger = 1, ovkBoolean = 2, ovkConverted = 3 };

struct TOption {
  std::u16string_view Name;
  TOptionValueKind Kind;
  int32_t OptionId;
  // Required for ovkConverted, where ValueOf() calls it without a null test; the other kinds leave
  // it unused.
  int32_t (*Converter)(std::u16string_view text) = nullptr;
  bool MatchInKey = false;  // also matches a parameter whose name contains this one's, in the same case
};

struct TNamedValue {
  std::u16string_view Name;
  int32_t Value;
};

// Compares without regard to case and returns `otherwise` for a name that is not listed, so a
// misspelt value does not raise.
int32_t ValueByName(std::span<const TNamedValue> values, std::u16string_view name, int32_t otherwise) {
  const auto found = std::ranges::find_if(values, [name](const auto& value) { return SameText(value.Name, name); });
  return found == values.end() ? otherwise : found->Value;
}

int32_t ConvertTransIsolation(std::u16string_view text) {
  static constexpr TNamedValue kLevels[] = {
      {u"RepeatableRead", ilcRepeatableRead}, {u"DirtyRead", ilcDirtyRead}, {u"Snapshot", ilcSnapshot}};
  // ReadCommitted needs no row, because it is also the result for every unlisted text. "snapshot"
  // gives ilcSnapshot, while "ReadCommitted" and an empty text both give ilcReadCommitted.
  return ValueByName(kLevels, text, ilcReadCommitted);
}

int32_t ConvertEncryptionAlgorithm(std::u16string_view text) {
  static constexpr TNamedValue kAlgorithms[] = {
      {u"TripleDES", eaTripleDES}, {u"Blowfish", eaBlowfish}, {u"AES128", eaAES128}, {u"AES192", eaAES192},
      {u"AES256", eaAES256},       {u"Cast128", eaCast128},   {u"RC4", eaRC4}};
  // As with the isolation level, an unknown name is not reported: it selects CodecAlgorithmNone.
  return ValueByName(kAlgorithms, text, CodecAlgorithmNone);
}

// The first row that matches wins. An id without a name is that of an option which has no effect on SQLite.
constexpr TOption DriverOptionList[] = {
    {u"HostName", ovkString, 10},
    {u"RoleName", ovkString, 3},
    {u"WaitOnLocks", ovkBoolean, 4},
    {u"CommitRetain", ovkBoolean, 5},
    {u"AutoCommit", ovkBoolean, 0},
    {u"BlockingMode", ovkBoolean, 1},
    {u"ServerCharSet", ovkString, 15},
    {u"TransIsolation", ovkConverted, 6, ConvertTransIsolation, /*MatchInKey=*/true},
    {u"SqlDialect", ovkInteger, 16},
    {u"OS Authentication", ovkBoolean, 20},
    {u"Server Port", ovkString, 23},
    {u"Multiple Transaction", ovkBoolean, 22},
    {u"Trim Char", ovkBoolean, cxoTrimChar},
    {u"Custom String", ovkString, 31},
    {u"Connection Timeout", ovkInteger, 32},
    {u"VendorLib", ovkString, cxoVendorLib},
    {u"VendorLibOSx", ovkString, 105},
    {u"LongStrings", ovkBoolean, cxoLongStrings},
    {u"EnableBCD", ovkBoolean, cxoEnableBCD},
    {u"Reconnect", ovkBoolean, cxoReconnect},
    {u"TraceletHost", ovkString, cxoTraceletHost},
    {u"TraceletPort", ovkInteger, cxoTraceletPort},
    {u"EnableLargeint", ovkBoolean, cxoEnableLargeint},
    {u"IPVersion", ovkString, 110},
    {u"InternalName", ovkString, 201},
    {u"UseQuoteChar", ovkBoolean, cxoUseQuoteChar},
    {u"FetchAll", ovkBoolean, cxoFetchAll},
    {u"CharLength", ovkInteger, 203},
    {u"Prepared", ovkBoolean, cxoPrepared},
    {u"ParamPrefix", ovkBoolean, cxoParamPrefix},
    {u"TrimFixedChar", ovkBoolean, cxoTrimFixedChar},
    {u"TrimVarChar", ovkBoolean, cxoTrimVarChar},
    {u"Charset", ovkString, 204},
    {u"IntegerPrecision", ovkInteger, 205},
    {u"SmallIntPrecision", ovkInteger, 206},
    {u"FloatPrecision", ovkInteger, 207},
    {u"BCDPrecision", ovkString, 208},
    {u"UnknownNumberScale", ovkInteger, 217},
    {u"EnableBoolean", ovkBoolean, 304},
    {u"UseUnicode", ovkBoolean, cxoUseUnicode},
    {u"UseUnicodeMemo", ovkBoolean, 210},
    {u"UnicodeEnvironment", ovkBoolean, 211},
    {u"UseDateParams", ovkBoolean, 212},
    {u"ClobAsWideMemo", ovkBoolean, 213},
    {u"UnicodeClobParams", ovkBoolean, 214},
    {u"HomeName", ovkString, 215},
    {u"UnicodeAsNational", ovkBoolean, 216},
    {u"CommandTimeout", ovkInteger, 306},
    {u"Command Timeout", ovkInteger, 306},
    {u"RequiredFields", ovkString, 307},
    {u"OptimizedNumerics", ovkBoolean, 401},
    {u"BooleanDomainFields", ovkBoolean, 402},
    {u"LockTimeout", ovkInteger, 403},
    {u"ForceUsingDefaultPort", ovkBoolean, 404},
    {u"ForceUnloadClientLibrary", ovkBoolean, 405},
    {u"WireCompression", ovkBoolean, 406},
    {u"SchemaName", ovkString, cxoSchemaName},
    {u"OIDAsLargeObject", ovkBoolean, 501},
    {u"ExtendedFieldsInfo", ovkBoolean, cxoExtendedFieldsInfo},
    {u"UnknownAsString", ovkBoolean, cxoUnknownAsString},
    {u"SSLMode", ovkString, 504},
    {u"SSLCACert", ovkString, 505},
    {u"SSLCert", ovkString, 506},
    {u"SSLKey", ovkString, 507},
    {u"SSLCipherList", ovkString, 508},
    {u"UnpreparedExecute", ovkBoolean, 509},
    {u"DetectParamTypes", ovkBoolean, 510},
    {u"CursorWithHold", ovkBoolean, 511},
    {u"SkipTransError", ovkBoolean, 512},
    {u"ProtocolVersion", ovkString, 513},
    {u"ApplicationName", ovkString, 514},
    {u"UuidWithBraces", ovkBoolean, 515},
    {u"ASCIIDataBase", ovkBoolean, cxoASCIIDataBase},
    {u"BusyTimeout", ovkInteger, cxoBusyTimeout},
    {u"EnableSharedCache", ovkBoolean, cxoEnableSharedCache},
    {u"EncryptionKey", ovkString, cxoEncryptionKey},
    {u"NewEncryptionKey", ovkString, cxoNewEncryptionKey},
    {u"ReadUncommitted", ovkBoolean, cxoReadUncommitted},
    {u"DeferredBlobRead", ovkBoolean, 607},
    {u"DeferredArrayRead", ovkBoolean, 608},
    {u"Direct", ovkBoolean, 609},
    {u"ForceCreateDatabase", ovkBoolean, cxoForceCreateDatabase},
    {u"EncryptionAlgorithm", ovkConverted, cxoEncryptionAlgorithm, ConvertEncryptionAlgorithm},
    {u"ForeignKeys", ovkBoolean, cxoForeignKeys},
    {u"DateFormat", ovkString, cxoDateFormat},
    {u"TimeFormat", ovkString, cxoTimeFormat},
    {u"EnableLoadExtension", ovkBoolean, cxoEnableLoadExtension},
    {u"NullForZeroDelphiDate", ovkBoolean, cxoNullForZeroDate},
    {u"AttachDBFileName", ovkString, 311},
    {u"UseDescribeParams", ovkBoolean, 312},
};

// Blanks around integers and Booleans are dropped, but strings and converted values get the text
// exactly as given, since blanks may belong to a string such as a key.
Variant ValueOf(const TOption& option, std::u16string_view text) {
  switch (option.Kind) {
    case ovkString:
      return text;
    case ovkInteger:
      // " 30 " gives 30, whereas "30s" raises, and the exception passes through FindDriverOption()
      // to its caller.
      return StrToInt(Trim(text));
    case ovkBoolean:
      // Anything but the word itself is false, so "1" and "yes" switch an option off.
      return SameText(Trim(text), u"True");
    case ovkConverted:
      // Leaves the switch for the converter call below, which also gives the function a return on
      // the path after the switch.
      break;
  }
  return option.Converter(text);
}

}  // namespace

// The text is converted only after a row has matched, so a malformed number under an unknown name
// does no harm. Two rows may share an id, as "CommandTimeout" and "Command Timeout" do, which
// makes them spellings of one option.
TOptionSetting FindDriverOption(std::u16string_view name, std::u16string_view text) {
  for (const TOption& option : DriverOptionList) {
    // The whole name is compared without regard to case, but the search inside a longer name is
    // case-sensitive. "Sample TransIsolation" therefore matches the TransIsolation row,
    // "transisolation" matches it too, and "Sample transisolation" does not.
    if (SameText(name, option.Name) || (option.MatchInKey && name.find(option.Name) != name.npos)) {
      return {option.OptionId, ValueOf(option, text)};
    }
  }
  return {};
}

}  // namespace quillon
