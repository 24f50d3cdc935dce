#pragma once

#include <cstdint>

#include "dbx/qx_sql_cursor.h"

namespace quillon {

// The cursor over an SQLite record set. It refuses stored procedures.
class TLiteCursor final : public TQxSQLCursor {
 public:
  explicit TLiteCursor(int32_t host_version);

  void PrepareStatement() override;
  bool IsNullable(int column) const override { return !Field(column).NotNull; }
  bool IsAutoIncrement(int column) const override { return Field(column).AutoIncrement; }

 protected:
  void BeforeExecute() override;
  TParamTraceText GetParamTraceText(const TParamDesc& param) const override;

 private:
  void BuildProcCall();
};

}  // namespace quillon
