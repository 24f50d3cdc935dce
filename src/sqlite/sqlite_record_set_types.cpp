// Which type of field TSQLiteRecordSet gives a type of column.

#include <algorithm>

#include "platform/text.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_record_set.h"

namespace quillon {
namespace {

constexpr uint16_t kDefaultStringLength = 8192;
constexpr uint16_t kFmtBcdPrecision = 32;
constexpr uint16_t kBcdPrecision = 18;
constexpr int16_t kBcdScale = 4;

uint16_t PrecisionUpTo(uint16_t declared, uint16_t highest) {
  // A declared precision of 0 counts as not given and yields the highest: with a highest of 18, 0
  // gives 18, 10 stays 10 and 40 gives 18.
  return declared == 0 ? highest : std::min(declared, highest);
}

// Some engines, the compiled-in one among them, take these words of a generated column for the end of its type.
std::u16string_view WithoutGeneratedAlways(std::u16string_view declared) {
  // The match is case-sensitive, so the text must already be in upper case: "INTEGER GENERATED
  // ALWAYS" gives "INTEGER". Without a GENERATED, rfind() returns npos and substr() keeps the
  // whole text.
  return declared.ends_with(u"ALWAYS") ? Trim(declared.substr(0, declared.rfind(u"GENERATED"))) : declared;
}

}  // namespace

TSQLiteTypeCode TSQLiteRecordSet::GetTypeCodeByName(std::u16string_view name, int32_t, int32_t) const {
  return TLiteConverterManager::TypeNameToCode(name);
}

TSQLiteTypeCode TSQLiteRecordSet::GetTypeCodeByStorageClass(TSQLiteStorageClass storage_class) const {
  return TLiteConverterManager::StorageClassToCode(storage_class);
}

TDataTypeCode TSQLiteRecordSet::TypeCodeToDataType(TSQLiteTypeCode code) const {
  switch (code) {
    case ltInteger:
    case ltInt:
    case ltMediumInt:
      return fdtInt32;
    case ltTinyInt:
    case ltSmallInt:
      return fdtInt16;
    case ltBigInt:
    case ltUnsignedBigInt:
      return fdtInt64;
    case ltReal:
    case ltFloat:
    case ltDouble:
      return fdtFloat;
    case ltNumeric:
    case ltDecimal:
    case ltNumber:
      // Either the command or its connection can switch a format on. FMTBCD is asked first and so
      // wins when both are on; with neither, the column gets a float field.
      if (Command().EnableFMTBCD() || Command().Connection().EnableFMTBCD()) return fdtFMTBCD;
      return Command().EnableBCD() || Command().Connection().EnableBCD() ? fdtBCD : fdtFloat;
    case ltMoney:
      return fdtCurrency;
    case ltBoolean:
    case ltBit:
      return fdtBoolean;
    case ltText:
    case ltClob:
      return fdtMemo;
    case ltChar:
    case ltVarChar:
      return fdtString;
    case ltBlob:
      return fdtBlob;
    case ltBinary:
    case ltVarBinary:
      return fdtVarBytes;
    case ltDate:
      return fdtDate;
    case ltTime:
      return fdtTime;
    case ltDateTime:
    case ltTimeStamp:
      return fdtDateTime;
    case ltTimeStampTZ:
      return fdtTimeStampOffset;
    default:
      // AdjustFieldType() turns this into a string or a memo.
      return fdtUnknown;
  }
}

TColumnType TSQLiteRecordSet::DescribeDeclaredType(std::u16string_view declared) const {
  if (declared.empty()) return AdjustFieldType(GetUndeclaredTypeCode(), -1, -1);
  // Held in a local because WithoutGeneratedAlways() can return a view of it.
  const std::u16string upper_case = UpperCase(declared);
  const auto [name, length, scale] = SplitDeclaredType(WithoutGeneratedAlways(upper_case));
  return AdjustFieldType(GetTypeCodeByName(name, length, scale), length, scale);
}

TColumnType TSQLiteRecordSet::AdjustFieldType(TSQLiteTypeCode code, int32_t declared_length,
                                              int32_t declared_scale) const {
  // The declared numbers are kept beside the adjusted ones, since AdjustStringType() must tell a
  // missing length, below 0, from a declared 0. The scale is clamped before the cast: -1 becomes 0
  // and 70000 becomes 32767.
  TColumnType type{.Code = code,
                   .DeclaredLength = declared_length,
                   .DeclaredScale = declared_scale,
                   .DataType = TypeCodeToDataType(code),
                   .Length = FieldLengthOf(declared_length),
                   .Scale = static_cast<int16_t>(std::clamp<int32_t>(declared_scale, 0, INT16_MAX)),
                   .Fixed = code == ltChar};
  switch (type.DataType) {
    case fdtUnknown:
    case fdtString:
      AdjustStringType(type);
      break;
    case fdtVarBytes:
      if (type.Length == 0) type.DataType = fdtBlob;
      break;
    case fdtFMTBCD:
      type.Length = PrecisionUpTo(type.Length, kFmtBcdPrecision);
      // This needs the precision from the line before: a length of 40 and a scale of 35 end as 32
      // and 32.
      type.Scale = std::min(type.Scale, static_cast<int16_t>(type.Length));
      break;
    case fdtBCD:
      type.Length = PrecisionUpTo(type.Length, kBcdPrecision);
      type.Scale = std::min(type.Scale, kBcdScale);
      break;
    default:
      break;
  }
  return InStoredForm(type);
}

void TSQLiteRecordSet::AdjustStringType(TColumnType& type) const {
  const TSQLiteConnection& connection = Command().Connection();
  const int32_t declared = type.DeclaredLength;
  // Widened to 64 bits first, as the product could overflow 32. With a code page factor of 3,
  // VARCHAR(100) needs 300; on a Unicode connection it stays 100.
  const int64_t length = int64_t{declared} * (connection.UseUnicode() ? 1 : connection.CodePageFactor());
  const bool is_long = length > kMaxFieldLength || (declared >= kLongStringLength && !long_strings_);
  // long_strings_ lifts only the limit of kLongStringLength, not that of kMaxFieldLength. A
  // missing length gives a memo unless unknown_as_string_ is set.
  if (is_long || (declared < 0 && !unknown_as_string_)) {
    type.DataType = fdtMemo;
  } else {
    type.DataType = fdtString;
    type.Length = length > 0 ? FieldLengthOf(length) : kDefaultStringLength;
  }
}

TColumnType TSQLiteRecordSet::DetectedType(TColumnType type, TDataTypeCode found) const {
  type.DataType = found;
  if (found == fdtString) {
    // A found string drops the declared length and scale; other types keep them.
    type.DataType = unknown_as_string_ ? fdtString : fdtMemo;
    type.Length = kDefaultStringLength;
    type.Scale = 0;
  }
  return InStoredForm(type);
}

// Text is 8-bit or wide as the connection has it, and a long value lies in the record or in the heap as the set has it.
TColumnType TSQLiteRecordSet::InStoredForm(TColumnType type) const {
  if (Command().Connection().UseUnicode()) type.DataType = WideFormOf(type.DataType);
  // Works on the type that the line above may have made wide, so HeapFormOf() has to take both
  // forms.
  if (!inline_strings_ && type.Length >= kHeapStringLength) type.DataType = HeapFormOf(type.DataType);
  return type;
}

}  // namespace quillon
