#pragma once

#include <cstdint>

#include "dbx/qx_sql_cursor.h"

namespace quillon {

// The cursor over an SQLite record set. It refuses stored procedures.
class TLiteCursor final : public TQxSQLCursor {
 public:
  explicit TLiteCursor(int32_t host_version);

  void PrepareStatement() override;

 protected:
  bool IsNullable(const TFieldDesc& field) const override { return !field.NotNull; }
  bool IsAutoIncrement(const TFieldDesc& field) const override { return field.AutoIncrement; }
  void BeforeExecute() override;
  TParamTraceText GetParamTraceText(const TParamDesc& param) const override;

 private:
  void BuildProcCall();
};

}  // namespace quillon
