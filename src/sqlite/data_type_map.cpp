#include "sqlite/data_type_map.h"

#include <algorithm>

#include "common/store/data.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "sqlite/sqlite_connection.h"

namespace quillon {
namespace {

enum class Match { kEquals, kStartsWith, kContains };

struct NameRule {
  Match How;
  std::u16string_view Text;
  TSQLiteTypeCode Code;

  bool Holds(std::u16string_view name) const {
    if (How == Match::kEquals) return name == Text;
    return How == Match::kStartsWith ? name.starts_with(Text) : name.find(Text) != name.npos;
  }
};

// The first rule that holds decides.
constexpr NameRule kNameRules[] = {
    {Match::kEquals, u"INT2", ltSmallInt},
    {Match::kStartsWith, u"SMALLINT", ltSmallInt},
    {Match::kStartsWith, u"SMALL INT", ltSmallInt},
    {Match::kStartsWith, u"TINYINT", ltTinyInt},
    {Match::kStartsWith, u"TINY INT", ltTinyInt},
    {Match::kStartsWith, u"BIGINT", ltBigInt},
    {Match::kStartsWith, u"BIG INT", ltBigInt},
    {Match::kStartsWith, u"UNSIGNED BIGINT", ltUnsignedBigInt},
    {Match::kStartsWith, u"UNSIGNED BIG INT", ltUnsignedBigInt},
    {Match::kEquals, u"INT8", ltUnsignedBigInt},
    {Match::kEquals, u"INT64", ltUnsignedBigInt},
    {Match::kEquals, u"INTEGER", ltInteger},
    {Match::kStartsWith, u"MEDIUMINT", ltMediumInt},
    {Match::kStartsWith, u"MEDIUM INT", ltMediumInt},
    {Match::kContains, u"INT", ltInt},
    {Match::kContains, u"VARCHAR", ltVarChar},
    {Match::kContains, u"CHAR", ltChar},
    {Match::kEquals, u"TEXT", ltText},
    {Match::kStartsWith, u"CLOB", ltClob},
    {Match::kEquals, u"BLOB", ltBlob},
    {Match::kStartsWith, u"FLOAT", ltFloat},
    {Match::kEquals, u"REAL", ltReal},
    {Match::kStartsWith, u"DOUBLE", ltDouble},
    {Match::kEquals, u"NUMERIC", ltNumeric},
    {Match::kEquals, u"DECIMAL", ltDecimal},
    {Match::kEquals, u"NUMBER", ltNumber},
    {Match::kEquals, u"MONEY", ltMoney},
    {Match::kEquals, u"CURRENCY", ltMoney},
    {Match::kStartsWith, u"BOOL", ltBoolean},
    {Match::kEquals, u"BINARY", ltBinary},
    {Match::kEquals, u"VARBINARY", ltVarBinary},
    {Match::kEquals, u"DATE", ltDate},
    {Match::kEquals, u"TIME", ltTime},
    {Match::kEquals, u"DATETIME", ltDateTime},
    {Match::kEquals, u"TIMESTAMP", ltTimeStamp},
    {Match::kEquals, u"TIMESTAMPTZ", ltTimeStampTZ},
    {Match::kEquals, u"BIT", ltBit},
};

// The subtypes of a memo that stands for a string too long for a record, and of any other wide memo.
constexpr int16_t kLongStringSubType = 1;
constexpr int16_t kWideMemoSubType = 3;

int32_t NumberOrNone(std::u16string_view text) { return TryStrToInt(Trim(text)).value_or(-1); }

TDataTypeCode DataTypeOfClass(TSQLiteStorageClass type_class) {
  switch (type_class) {
    case SQLITE_INTEGER:
      return fdtInt32;
    case SQLITE_FLOAT:
      return fdtFloat;
    case SQLITE_BLOB:
      return fdtBlob;
    default:
      return fdtString;
  }
}

}  // namespace

TDeclaredType SplitDeclaredType(std::u16string_view text) {
  const size_t open = text.find(u'(');
  const size_t close = text.find(u')');
  if (close == text.npos || close < open) return {.Name = text};

  const std::u16string_view inner = text.substr(open + 1, close - open - 1);
  const size_t comma = inner.find(u',');
  return {.Name = text.substr(0, open),
          .Length = NumberOrNone(inner.substr(0, comma)),
          .Scale = comma == inner.npos ? -1 : NumberOrNone(inner.substr(comma + 1))};
}

TSQLiteTypeCode TLiteConverterManager::TypeNameToCode(std::u16string_view name) {
  const auto* rule = std::ranges::find_if(kNameRules, [name](const NameRule& r) { return r.Holds(name); });
  return rule == std::end(kNameRules) ? ltNull : rule->Code;
}

TSQLiteTypeCode TLiteConverterManager::StorageClassToCode(TSQLiteStorageClass storage_class) {
  static constexpr TSQLiteTypeCode kCodes[] = {ltInteger, ltFloat, ltText, ltBlob, ltNull};
  Ensure(storage_class >= SQLITE_INTEGER && storage_class <= SQLITE_NULL);
  return kCodes[storage_class - SQLITE_INTEGER];
}

TDataTypeCode WideFormOf(TDataTypeCode type) {
  switch (type) {
    case fdtString:
      return fdtWideString;
    case fdtExtString:
      return fdtExtWideString;
    case fdtMemo:
      return fdtWideMemo;
    default:
      return type;
  }
}

TDataTypeCode HeapFormOf(TDataTypeCode type) {
  switch (type) {
    case fdtString:
      return fdtExtString;
    case fdtWideString:
      return fdtExtWideString;
    case fdtVarBytes:
      return fdtExtVarBytes;
    default:
      return type;
  }
}

int32_t TColumnType::FieldSize() const { return TData::FieldBufferSize(DataType, Length); }

void TColumnType::ApplyTo(TFieldDesc& field) const {
  field.SetDataType(DataType);
  field.SetSubDataType(SubType);
  field.ProviderTypeCode = Code;
  field.TypeLength = Length;
  field.TypeScale = Scale;
  field.FixedLength = Fixed;
  field.ValueSize = FieldSize();
}

TColumnType TSQLiteTypes::DescribeColumnType(TSQLiteStorageClass type_class, int32_t size, bool /*large_int*/,
                                             bool inline_strings, bool long_strings) const {
  TColumnType type{.DataType = DataTypeOfClass(type_class)};
  if (type.DataType != fdtString) return type;

  const int32_t length = std::max(size, 4) - 4;
  type.Length = FieldLengthOf(length);
  if (length == 0) {
    type.DataType = fdtMemo;
  } else if (length > kMaxFieldLength || (length >= kLongStringLength && !long_strings)) {
    type.DataType = fdtMemo;
    type.SubType = kLongStringSubType;
  } else if (length >= kHeapStringLength && !inline_strings) {
    type.DataType = fdtExtString;
  }

  if (connection_.UseUnicode()) type.DataType = WideFormOf(type.DataType);
  if (type.DataType == fdtWideMemo && type.SubType == 0) type.SubType = kWideMemoSubType;
  return type;
}

}  // namespace quillon
