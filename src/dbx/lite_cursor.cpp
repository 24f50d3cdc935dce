#include "dbx/lite_cursor.h"

#include "sqlite/sqlite_record_set.h"

namespace quillon {

TLiteCursor::TLiteCursor(int32_t host_version) : TQxSQLCursor(host_version, std::make_unique<TSQLiteRecordSet>()) {
  ProviderCommand().SetPropValue(pidCreateParamDescs, false);
}

void TLiteCursor::PrepareStatement() {
  if (PrepareRequested && StoredProc) BuildProcCall();
  TQxSQLCursor::PrepareStatement();
}

void TLiteCursor::BeforeExecute() {
  if (StoredProc) BuildProcCall();
}

// The provider raises: SQLite has no procedures to call.
void TLiteCursor::BuildProcCall() {
  ProviderCommand().BuildProcCall(SQLText(), /*describe_params=*/false, /*is_query=*/false);
}

}  // namespace quillon
