#pragma once

#include <cstdint>

#include "dbx/qx_sql_command.h"

namespace quillon {

class TLiteConnection;

// The command for SQLite. A blob or memo parameter takes each value into the TBlob that it holds already, where nothing
// else holds that blob; a statement that is still being read holds a copy of the value that it was bound to.
class TLiteCommand final : public TQxSQLCommand {
 public:
  explicit TLiteCommand(TLiteConnection& connection);

 protected:
  TDbxStatus SetParamFromBuffer(TParamDesc& param, TDataTypeCode type, const TQxSQLParameter& declared,
                                const THostValue& value) override;
  TParamReading GetParamToBuffer(const TParamDesc& param, int32_t length, TDataTypeCode type) const override;
};

}  // namespace quillon
