#pragma once

#include <cstdint>

#include "dbx/qx_sql_parameter.h"
#include "platform/variant.h"

// Between the host's values and those of the provider's parameters.
namespace quillon {

struct TTypedValue {
  TDataTypeCode Type;
  Variant Value;
};

// A number or a moment for a parameter whose declaration maps to `type`. The value has that type where it fits, and
// else the type of its setter: SQLite takes any value for any marker, so none needs to be cut or refused.
TTypedValue ConvertScalar(const THostValue& value, TDataTypeCode type, const TQxSQLParameter& declared);

// `value` as the getter of `type` hands it out. `length` is the declared size, and `text_room` the most characters of a
// string.
TParamReading ExportParamValue(const Variant& value, TDataTypeCode type, int32_t length, int32_t text_room);

}  // namespace quillon
