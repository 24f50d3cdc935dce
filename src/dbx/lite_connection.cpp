/*
 * Fits the general connection to SQLite by making its provider and translating options into the
 * provider's properties. Connect() sets the client library and the database on the provider before
 * the base class connects. Two options stay in this object for new commands to copy, and those
 * unknown here go to the base class. CheckOptions() tries date and time formats without storing
 * them, and AllowReconnect() decides whether a lost connection may be opened again.
 */
#include "dbx/lite_connection.h"

#include <algorithm>

#include "dbx/lite_command.h"
#include "dbx/lite_meta_data.h"
#include "dbx/tracelet_client.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_error.h"

namespace quillon {
namespace {

// AllowReconnect() refuses an engine error once the attempt number reaches 3.
constexpr int kMaxReconnectAttempts = 3;

struct TProviderOption {
  TConnectionOptionId Id;
  int PropertyId;
};

// SetOption() passes these on unchanged, so an option that needs no more than that takes just a
// row here. GetOption() does not read the table.
constexpr TProviderOption kProviderOptions[] = {
    {cxoUseUnicode, pidUseUnicode},
    {cxoASCIIDataBase, pidASCIIDataBase},
    {cxoBusyTimeout, pidBusyTimeout},
    {cxoEnableSharedCache, pidEnableSharedCache},
    {cxoEncryptionKey, pidEncryptionKey},
    {cxoNewEncryptionKey, pidNewEncryptionKey},
    {cxoReadUncommitted, pidReadUncommitted},
    {cxoForceCreateDatabase, pidForceCreateDatabase},
    {cxoEncryptionAlgorithm, pidEncryptionAlgorithm},
    {cxoForeignKeys, pidForeignKeys},
    {cxoDateFormat, pidDateFormat},
    {cxoTimeFormat, pidTimeFormat},
    {cxoEnableLoadExtension, pidEnableLoadExtension},
};

// CheckOptions() casts the provider back to TSQLiteConnection without a test, so this must go on
// making that class.
std::unique_ptr<TQxConnection> CreateProviderConnection(EngineMode mode) {
  auto connection = std::make_unique<TSQLiteConnection>();
  connection->SetPropValue(pidDirect, mode == EngineMode::kDirect);
  return connection;
}

}  // namespace

TLiteConnection::TLiteConnection(int32_t host_version, EngineMode mode)
    : TQxSQLConnection(host_version, CreateProviderConnection(mode)) {}

// A connect of an open connection keeps the file, and its name, which the connection reports, traces and opens again.
void TLiteConnection::Connect(std::u16string_view server, std::u16string_view user, std::u16string_view password) {
  TQxConnection& provider = ProviderConnection();
  provider.SetPropValue(pidClientLibrary, VendorLib);
  if (!provider.IsConnected()) provider.SetPropValue(pidDatabase, server);
  // Passes on the provider's database and not `server`. If the connection is open on "a.db" and
  // the host asks for "b.db", the base class still gets "a.db".
  TQxSQLConnection::Connect(provider.GetPropValue(pidDatabase).ToText(), user, password);
}

bool TLiteConnection::AllowReconnect(const EQxError& error, int attempt, bool reconnect) const {
  const auto* engine_error = dynamic_cast<const ESQLiteError*>(&error);
  // With reconnecting switched off, or for an error that is not the engine's, the answer passed in
  // stands.
  if (!Reconnect || !engine_error) return reconnect;
  // An active transaction rules out a reconnect, because its uncommitted work ended with the old
  // connection and the new one could not continue it.
  return !connecting_ && attempt < kMaxReconnectAttempts && engine_error->IsConnectionLost() &&
         !ProviderConnection().GetInternalTransaction().GetActive();
}

void TLiteConnection::SetOption(int32_t id, const Variant& value) {
  // The table is searched first, then the two flags kept here are tried; the base class gets what
  // is left.
  const auto option = std::ranges::find(kProviderOptions, id, &TProviderOption::Id);
  if (option != std::end(kProviderOptions)) {
    ProviderConnection().SetPropValue(option->PropertyId, value);
  } else if (id == cxoExtendedFieldsInfo) {
    ExtendedFieldsInfo = value.ToBool();
  } else if (id == cxoUnknownAsString) {
    UnknownAsString = value.ToBool();
  } else {
    TQxSQLConnection::SetOption(id, value);
  }
}

Variant TLiteConnection::GetOption(int32_t id) const {
  switch (id) {
    case cxoUseUnicode:
      // Answers with text, unlike the two flags below, which are returned as Booleans.
      return BoolToStr(ProviderConnection().GetPropValue(pidUseUnicode).ToBool());
    case cxoExtendedFieldsInfo:
      return ExtendedFieldsInfo;
    case cxoUnknownAsString:
      return UnknownAsString;
    default:
      return TQxSQLConnection::GetOption(id);
  }
}

// The formats are tried as the pair that the connect would leave, for a date format may read a time as a date.
void TLiteConnection::CheckOptions(std::span<const TOptionSetting> settings) const {
  // A format among the new settings wins over the one that the provider has now. If only a date
  // format is given, it is checked together with the provider's present time format.
  const auto format = [&](TConnectionOptionId id, int property_id) {
    const auto given = std::ranges::find(settings, id, &TOptionSetting::OptionId);
    return (given != settings.end() ? given->Value : ProviderConnection().GetPropValue(property_id)).ToText();
  };
  // The provider is the one that CreateProviderConnection() made.
  static_cast<const TSQLiteConnection&>(ProviderConnection())
      .CheckFormats(format(cxoDateFormat, pidDateFormat), format(cxoTimeFormat, pidTimeFormat));
}

std::unique_ptr<TQxSQLCommand> TLiteConnection::GetSQLCommand() { return std::make_unique<TLiteCommand>(*this); }

std::unique_ptr<TCommandHandle> TLiteConnection::GetSQLMetaData() { return std::make_unique<TLiteMetaData>(*this); }

std::shared_ptr<TTraceletClient> TLiteConnection::CreateTraceletClient() const {
  return std::make_shared<TLiteTraceletClient>();
}

}  // namespace quillon
