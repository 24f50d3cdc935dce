#include "dbx/lite_cursor.h"

#include "common/store/blob.h"
#include "dbx/trace_texts.h"
#include "platform/text.h"
#include "sqlite/sqlite_record_set.h"

namespace quillon {
namespace {

// The descriptors of its parameters come from the host's declarations, and not from the text.
std::unique_ptr<TQxRecordSet> CreateData() {
  auto record_set = std::make_unique<TSQLiteRecordSet>();
  record_set->GetCommand().SetPropValue(pidCreateParamDescs, false);
  return record_set;
}

}  // namespace

TLiteCursor::TLiteCursor(int32_t host_version) : TQxSQLCursor(host_version, CreateData()) {}

void TLiteCursor::PrepareStatement() {
  if (PrepareRequested && StoredProc) BuildProcCall();
  TQxSQLCursor::PrepareStatement();
}

void TLiteCursor::BeforeExecute() {
  if (StoredProc) BuildProcCall();
}

TQxSQLCursor::TParamTraceText TLiteCursor::GetParamTraceText(const TParamDesc& param) const {
  const TDataTypeCode type = param.GetDataType();
  if (type == fdtCursor && HasTraceValue(param)) return {ParamTypeName(type), u""};
  const auto* blob = HasTraceValue(param) ? dynamic_cast<const TBlob*>(param.GetValue().ObjectRef()) : nullptr;
  if (!blob) return TQxSQLCursor::GetParamTraceText(param);
  return {ParamTypeName(type), Concat(type == fdtBlob ? u"<BLOB:" : u"<MEMO:", UIntToStr(blob->GetSize()), u">")};
}

// The provider raises: SQLite has no procedures to call.
void TLiteCursor::BuildProcCall() {
  ProviderCommand().BuildProcCall(SQLText(), /*describe_params=*/false, /*is_query=*/false);
}

}  // namespace quillon
