#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "dbx/lite_driver.h"
#include "dbx/qx_sql_connection.h"

namespace quillon {

// The connection to SQLite. It passes SQLite's own options to the provider at once, connected or not.
class TLiteConnection final : public TQxSQLConnection {
 public:
  TLiteConnection(int32_t host_version, EngineMode mode);

  void Connect(std::u16string_view server, std::u16string_view user, std::u16string_view password) override;
  bool AllowReconnect(const EQxError& error, int attempt, bool reconnect) const override;

  void SetOption(int32_t id, const Variant& value) override;
  Variant GetOption(int32_t id) const override;

  std::unique_ptr<TQxSQLCommand> GetSQLCommand() override;
  std::unique_ptr<TCommandHandle> GetSQLMetaData() override;

  // A command copies these when it is made.
  bool ExtendedFieldsInfo = false;
  bool UnknownAsString = false;

 protected:
  void CheckOptions(std::span<const TOptionSetting> settings) const override;
  std::shared_ptr<TTraceletClient> CreateTraceletClient() const override;
};

}  // namespace quillon
