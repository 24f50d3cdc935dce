#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "platform/variant.h"

namespace quillon {

// The options that a connection acts on or is asked for. It accepts every other id too, and ignores it.
enum TConnectionOptionId : int32_t {
  cxoAutoCommit = 0,
  cxoServerVersion = 8,
  cxoCallback = 9,  // this and its value are addresses, as unsigned integers
  cxoDatabaseName = 11,
  cxoCallbackInfo = 12,
  cxoTrimChar = 25,
  cxoQualifiedName = 26,
  cxoSchemaName = 28,
  cxoObjectName = 29,
  cxoQuotedObjectName = 30,
  cxoLongStrings = 101,
  cxoEnableBCD = 102,
  cxoTrimFixedChar = 103,
  cxoVendorLib = 104,
  cxoReconnect = 106,
  cxoTraceletHost = 107,
  cxoTraceletPort = 108,
  cxoEnableLargeint = 109,
  cxoTrimVarChar = 111,
  cxoNullForZeroDate = 112,
  cxoUseQuoteChar = 202,
  cxoUseUnicode = 209,
  cxoFetchAll = 301,
  cxoPrepared = 302,
  cxoParamPrefix = 303,
  cxoIsSQLAzureEdition = 310,
  cxoExtendedFieldsInfo = 502,
  cxoUnknownAsString = 503,
  cxoASCIIDataBase = 601,
  cxoBusyTimeout = 602,
  cxoEnableSharedCache = 603,
  cxoEncryptionKey = 604,
  cxoNewEncryptionKey = 605,
  cxoReadUncommitted = 606,
  cxoForceCreateDatabase = 610,
  cxoEncryptionAlgorithm = 611,
  cxoForeignKeys = 612,
  cxoDateFormat = 613,
  cxoTimeFormat = 614,
  cxoEnableLoadExtension = 615,
};

template <typename Pointer>
Variant AddressOption(Pointer address) {
  return uint64_t{std::bit_cast<uintptr_t>(address)};
}

struct TOptionSetting {
  int32_t OptionId = 0;  // 0 when the parameter is no option
  Variant Value;         // a text, an integer or a Boolean, as the option has it
};

// The option that a connection parameter stands for. Only "True", in any case, is true. A text that is no integer where
// one is needed raises EConvertError.
TOptionSetting FindDriverOption(std::u16string_view name, std::u16string_view text);

}  // namespace quillon
