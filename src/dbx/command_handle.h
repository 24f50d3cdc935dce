#pragma once

#include <cstdint>
#include <string_view>

#include "dbx/qx_sql_object.h"

namespace quillon {

class TMemSQLCursor;

struct TExecution {
  TDbxStatus Status = dsOk;
  TMemSQLCursor* Reader = nullptr;  // the command's own; null when there is no result set
};

// What the command exports ask of a handle, be it that of an SQL command or of a metadata command.
class TCommandHandle : public TQxSQLObject {
 public:
  using TQxSQLObject::TQxSQLObject;

  static constexpr bool Serves(TDbxHandleKind kind) { return kind == hkCommand || kind == hkMetaData; }

  virtual void Prepare(std::u16string_view text) = 0;
  virtual TExecution Execute() = 0;
  virtual TExecution ExecuteImmediate(std::u16string_view text) = 0;
  TExecution GetNextCursor() const { return {dsNoMoreResults}; }
  virtual int64_t GetRowsAffected() const { return 0; }
};

}  // namespace quillon
