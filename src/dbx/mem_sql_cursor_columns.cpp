/*
 * Describes the store's columns in the host's terms: type, length, precision, scale and flags. The
 * GetField methods work from a field description alone, so they serve fields outside the store
 * too. GetColumnMetadata() and GetFieldMetadata() gather their answers and pass them through
 * AdjustedForHost(), which applies the rules that depend on several values at once. The separate
 * getters return values without that last adjustment, so the two can differ for a BCD column.
 */
#include <algorithm>

#include "dbx/host.h"
#include "dbx/mem_sql_cursor.h"

namespace quillon {
namespace {

// The host keeps lengths and precisions in signed 16 bits.
constexpr int32_t kMaxLength = INT16_MAX;
// This comes to 32765.
constexpr int32_t kMaxWideLength = kMaxLength - 2;

constexpr int32_t kMaxBcdPrecision = 32;
constexpr int32_t kMaxArrayElements = 100;

// Only arrays are capped: one of 250 elements reports 100, whereas an object reports its full
// number of attributes. A field without a type description has no children.
int32_t ChildCount(const TFieldDesc& field) {
  if (!field.ObjectTypeDesc) return 0;
  if (field.GetDataType() == fdtObject) return ObjectTypeAttrCount(*field.ObjectTypeDesc);
  return std::min(field.ObjectTypeDesc->ElementCount, kMaxArrayElements);
}

int32_t PrecisionOf(const TFieldDesc& field) {
  // Capped before GetFieldPrecision() narrows it to 16 bits, where a length of 40000 would
  // otherwise turn into -25536.
  const int32_t length = std::min<int32_t>(field.TypeLength, kMaxLength);
  switch (field.GetDataType()) {
    case fdtInt64:
      // The largest signed 64-bit integer has 19 digits.
      return length == 0 ? 19 : length;
    case fdtFloat:
      return length == 0 ? 38 : length;
    case fdtFMTBCD:
      return std::min(length, kMaxBcdPrecision);
    case fdtObject:
    case fdtArray:
      return ChildCount(field);
    default:
      return length;
  }
}

// A number that was declared without precision and scale claims both at their maximum.
bool IsUnboundedBcd(const TColumnMetadata& column) {
  // Both values must be at a maximum: a precision of 38 with a scale of 0 was declared, and is
  // kept.
  const auto is_maximum = [](int32_t digits) { return digits == 38 || digits == 39; };
  return column.Type.Type == xtBcd && is_maximum(column.Precision) && is_maximum(column.Scale);
}

TColumnMetadata AdjustedForHost(TColumnMetadata column, int32_t host_version) {
  int32_t& type = column.Type.Type;
  // The type is changed first, so that on host version 110 a former xtFmtBcd column also goes
  // through the check for unbounded numbers below. On other versions it keeps its precision and
  // scale.
  if (type == xtFmtBcd && host_version == 110) type = xtBcd;
  if (type == xtBcd || type == xtFmtBcd) column.Length = sizeof(TBcdValue);
  if (IsUnboundedBcd(column)) {
    // For example, an xtBcd column with precision 38 and scale 39 is announced with 32 and 8.
    column.Precision = kMaxBcdPrecision;
    column.Scale = 8;
  }
  return column;
}

}  // namespace

std::u16string_view TMemSQLCursor::GetColumnName(int column) const {
  const TFieldDesc& field = Field(column);
  // An element of an array goes by its ActualName; other fields, also the children of objects, go
  // by FieldName.
  return field.ParentDesc && field.ParentDesc->GetDataType() == fdtArray ? field.ActualName : field.FieldName;
}

TColumnMetadata TMemSQLCursor::GetColumnMetadata(int column) const {
  const int32_t flags = (IsNullable(column) ? cfNullable : 0) | (IsReadOnly(column) ? cfReadOnly : 0) |
                        (IsSearchable(column) ? cfSearchable : 0) | (IsAutoIncrement(column) ? cfAutoIncrement : 0);
  return AdjustedForHost({.Name = GetColumnName(column),
                          .Type = GetColumnType(column),
                          .Length = GetColumnLength(column),
                          .Precision = GetColumnPrecision(column),
                          .Scale = GetColumnScale(column),
                          .Flags = flags},
                         HostVersion());
}

TColumnMetadata TMemSQLCursor::GetFieldMetadata(const TFieldDesc& field) const {
  return AdjustedForHost({.Type = GetFieldDbxType(field),
                          .Length = GetFieldLength(field),
                          .Precision = GetFieldPrecision(field),
                          .Scale = GetFieldScale(field)},
                         HostVersion());
}

std::u16string_view TMemSQLCursor::GetOption(int32_t id, int column) const {
  const Ref<TObjectType>& type = Field(column).ObjectTypeDesc;
  // A column that does not exist has already raised by now, even for an unknown option.
  return id == cuoObjectTypeName && type ? type->Name : std::u16string_view();
}

TDbxType TMemSQLCursor::DataTypeToDbxType(TDataTypeCode type) const {
  return quillon::DataTypeToDbxType(type, HostVersion(), LargeIntEnabled);
}

TDbxType TMemSQLCursor::GetFieldDbxType(const TFieldDesc& field) const {
  TDbxType type = DataTypeToDbxType(field.GetDataType());
  if (type.Type == xtZString && field.FixedLength) type.SubType = xsFixed;
  return type;
}

int32_t TMemSQLCursor::GetFieldLength(const TFieldDesc& field) const {
  switch (field.GetDataType()) {
    case fdtString:
    case fdtExtString:
      // One more than the declared length, up to the limit: 20 gives 21, and 40000 gives 32767.
      return std::min(field.TypeLength + 1, kMaxLength);
    case fdtWideString:
    case fdtExtWideString:
      // The same sum with the lower limit, so 40000 gives 32765 here.
      return std::min(field.TypeLength + 1, kMaxWideLength);
    case fdtInt8:
    case fdtUInt8:
      return sizeof(int16_t);
    case fdtSingle:
      // An old host is told the size of a double for a single.
      return IsOldHost(HostVersion()) ? sizeof(double) : sizeof(float);
    case fdtDate:
    case fdtTime:
      return sizeof(int32_t);
    case fdtDateTime:
      return sizeof(TSQLTimeStamp);
    case fdtBytes:
    case fdtVarBytes:
    case fdtExtVarBytes:
      return field.TypeLength;
    case fdtBlob:
    case fdtMemo:
    case fdtWideMemo:
      return 4;  // the size of a handle to a 32-bit host, in every build
    case fdtObject:
      return 0;
    default:
      // A child of an object or array reports its declared length, and a field of its own the size
      // of its stored value.
      return field.ParentDesc ? field.TypeLength : field.ValueSize;
  }
}

int16_t TMemSQLCursor::GetFieldPrecision(const TFieldDesc& field) const {
  return static_cast<int16_t>(PrecisionOf(field));
}

int16_t TMemSQLCursor::GetFieldScale(const TFieldDesc& field) const {
  switch (field.GetDataType()) {
    case fdtString:
    case fdtExtString:
    case fdtFloat:
      // A scale beyond what a BCD can hold is reported as 0, not cut to the maximum.
      return field.TypeScale <= TBcdValue::kMaxDigits ? field.TypeScale : int16_t{0};
    case fdtCurrency:
      return 4;
    case fdtObject:
    case fdtArray:
      return static_cast<int16_t>(ChildCount(field));
    default:
      return field.TypeScale;
  }
}

}  // namespace quillon
