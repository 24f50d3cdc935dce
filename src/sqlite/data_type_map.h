#pragma once

#include <cstdint>
#include <string_view>

#include "common/store/data_type.h"

namespace quillon {

class TFieldDesc;
class TSQLiteConnection;

// One vocabulary for the declared types of columns and the storage classes of values.
enum TSQLiteTypeCode : uint16_t {
  ltInteger = 601,
  ltReal = 602,
  ltText = 603,
  ltBlob = 604,
  ltNull = 605,  // also a type that no rule recognises
  ltTinyInt = 606,
  ltSmallInt = 608,
  ltInt = 609,
  ltMediumInt = 610,
  ltBigInt = 611,
  ltUnsignedBigInt = 612,
  ltChar = 615,
  ltVarChar = 616,
  ltClob = 617,
  ltFloat = 618,
  ltDouble = 619,
  ltNumeric = 620,
  ltDecimal = 621,
  ltNumber = 622,
  ltMoney = 623,
  ltBoolean = 624,
  ltBinary = 625,
  ltVarBinary = 626,
  ltDate = 627,
  ltTime = 628,
  ltDateTime = 629,
  ltTimeStamp = 630,
  ltBit = 631,
  ltTimeStampTZ = 632,
};

// SQLITE_INTEGER (1), SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL (5).
using TSQLiteStorageClass = int;

// The parts of "name(length,scale)". A number that is missing or unreadable is -1.
struct TDeclaredType {
  std::u16string_view Name;  // a view into the text that was split, with any blanks before the parenthesis
  int32_t Length = -1;
  int32_t Scale = -1;
};

TDeclaredType SplitDeclaredType(std::u16string_view text);

// The rules that give a column its type code.
class TLiteConverterManager {
 public:
  // `name` is in upper case, and without its parentheses.
  static TSQLiteTypeCode TypeNameToCode(std::u16string_view name);
  static TSQLiteTypeCode StorageClassToCode(TSQLiteStorageClass storage_class);
};

// From these lengths on, a string goes to the heap unless pidInlineStrings is set, and is a memo unless pidLongStrings
// is.
inline constexpr int32_t kHeapStringLength = 32;
inline constexpr int32_t kLongStringLength = 255;
inline constexpr int32_t kMaxFieldLength = UINT16_MAX;

// A length that no field can have counts as none.
constexpr uint16_t FieldLengthOf(int64_t length) {
  return length < 0 || length > kMaxFieldLength ? 0 : static_cast<uint16_t>(length);
}

// A type that has no such form stays as it is.
TDataTypeCode WideFormOf(TDataTypeCode type);
TDataTypeCode HeapFormOf(TDataTypeCode type);

// The type of a column, and that of the field which holds its values.
struct TColumnType {
  TSQLiteTypeCode Code = ltNull;
  int32_t DeclaredLength = -1;
  int32_t DeclaredScale = -1;
  TDataTypeCode DataType = fdtUnknown;
  int16_t SubType = 0;
  uint16_t Length = 0;
  int16_t Scale = 0;
  bool Fixed = false;

  int32_t FieldSize() const;

  // Sets all that a plain descriptor has of the above, and its size.
  void ApplyTo(TFieldDesc& field) const;

  bool operator==(const TColumnType&) const = default;
};

// Describes the columns of a connection's catalogue.
class TSQLiteTypes {
 public:
  explicit TSQLiteTypes(const TSQLiteConnection& connection) : connection_(connection) {}

  // `size` is the declared length plus 4, or -1. No class stands for a 64-bit integer, so `large_int` has no effect.
  TColumnType DescribeColumnType(TSQLiteStorageClass type_class, int32_t size, bool large_int, bool inline_strings,
                                 bool long_strings) const;

 private:
  const TSQLiteConnection& connection_;
};

}  // namespace quillon
