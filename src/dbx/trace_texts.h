#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/access/param_desc.h"
#include "monitor/monitor_event.h"

// What the traced operations say about themselves.
namespace quillon {

enum TTraceCategory : int32_t {
  tcPrepare = 1,
  tcExecute = 2,
  tcError = 4,
  tcConnect = 16,
  tcTransaction = 32,
  tcBlob = 64,
  tcMisc = 128,
  tcFetch = 1024,
};

TTraceCategory CategoryOf(TMonitorEventKind kind);

// Such as: Commit: user "name", server "file". The keys that a database's URI may carry are left out.
std::u16string ConnectionTraceText(TMonitorEventKind kind, std::u16string_view user, std::u16string_view server);

// The name of a type that has none says so; it must not fail an execution that would succeed untraced.
std::u16string ParamTypeName(TDataTypeCode type);

bool HasTraceValue(const TParamDesc& param);
std::u16string ParamValueText(const TParamDesc& param);
std::u16string_view ParamDirectionText(TParamDirectionCode direction);

// Such as: :1 (String[3],IN) = 'abc'
std::u16string ParamTraceLine(const TMsgSQLParam& param);

}  // namespace quillon
