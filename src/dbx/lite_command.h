#pragma once

#include <cstdint>

#include "dbx/qx_sql_command.h"

namespace quillon {

class TLiteConnection;

// The command for SQLite. Each value of a blob or memo parameter is a new TBlob, because a statement that is still
// being read may be bound to the previous one.
class TLiteCommand final : public TQxSQLCommand {
 public:
  explicit TLiteCommand(TLiteConnection& connection);

 protected:
  TDbxStatus SetParamFromBuffer(TParamDesc& param, TDataTypeCode type, const TQxSQLParameter& declared,
                                const THostValue& value) override;
  TParamReading GetParamToBuffer(const TParamDesc& param, int32_t length, TDataTypeCode type) const override;
};

}  // namespace quillon
