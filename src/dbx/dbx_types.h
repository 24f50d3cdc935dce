#pragma once

#include <cstdint>

#include "common/store/data_type.h"
#include "quillon/dbx.h"

// The host's data types and the framework's. The two directions are not inverse. A type that has no counterpart fails
// with "Unknown data type (<number>)".
namespace quillon {

struct TDbxType {
  int32_t Type = xtUnknown;
  int32_t SubType = xsNone;
};

TDataTypeCode DbxTypeToDataType(TDbxType type);

bool HasDbxType(TDataTypeCode type);

// Without `large_int` a 64-bit integer is a BCD to the host.
TDbxType DataTypeToDbxType(TDataTypeCode type, int32_t host_version, bool large_int);

}  // namespace quillon
