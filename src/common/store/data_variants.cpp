// The values of TData as Variants.

#include "common/mem_utils.h"
#include "common/store/data.h"
#include "common/store/extended.h"
#include "common/store/field_values.h"
#include "platform/format_settings.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr std::string_view kZeroGuid = "{00000000-0000-0000-0000-000000000000}";

[[noreturn]] void Reject() { throw EConvertError(kCannotConvert); }

// The type that a heap value would have if it lay in the record.
TDataTypeCode InRecordType(TDataTypeCode heap_type) {
  if (heap_type == fdtExtString) return fdtString;
  return heap_type == fdtExtWideString ? fdtWideString : fdtVarBytes;
}

template <typename Char>
Variant TextToVariant(const uint8_t* stored, bool trim) {
  const std::basic_string_view<Char> text = reinterpret_cast<const Char*>(stored);
  return std::basic_string<Char>(trim ? WithoutPadding(text) : text);
}

Variant BytesToVariant(ByteView bytes) { return TBytes(bytes.begin(), bytes.end()); }

Variant GuidToVariant(const uint8_t* stored, int32_t size) {
  std::string_view text = AsChars(ByteView(stored, size - 1));
  text = text.substr(0, text.find('\0'));
  return std::string(text.empty() ? kZeroGuid : text);
}

Variant BlobToVariant(TBlob& blob, TDataTypeCode type, BlobVersion version) {
  const ScopedBlobVersion shown(blob, version);
  if (blob.IsNull()) return Variant::Null();
  if (type == fdtBlob) return blob.ReadAllBytes();
  return blob.ReadWideText();
}

std::u16string TextOf(const Variant& value) {
  if (!value.IsText()) Reject();
  return value.ToText();
}

// Text is read as a 32-bit number up to 32-bit fields, and in their own width in 64-bit ones.
int32_t Int32Of(const Variant& value) { return IsNumber(value) ? value.ToInt32() : StrToInt(TextOf(value)); }

uint32_t UInt32Of(const Variant& value) {
  return static_cast<uint32_t>(IsNumber(value) ? value.ToInt64() : StrToInt(TextOf(value)));
}

int64_t Int64Of(const Variant& value) { return IsNumber(value) ? value.ToInt64() : StrToInt64(TextOf(value)); }

// An integer or a text; a real is refused.
uint64_t UInt64Of(const Variant& value) { return value.IsInteger() ? value.ToUInt64() : StrToUInt64(TextOf(value)); }

double RealOf(const Variant& value, int scale, Rounding rounding) {
  if (value.IsInteger()) return value.ToDouble();
  if (!value.IsReal() && !value.IsText()) Reject();
  const double real =
      value.IsReal() ? value.ToDouble() : StrToFloat(value.ToText(), LocaleFormatSettings().DecimalSeparator);
  return rounding == Rounding::kExact ? real : RoundToScale(scale, real);
}

TExtended ExtendedOf(const Variant& value, int scale, Rounding rounding) {
  if (value.Type() == varUInt64) return TExtended(value.ToUInt64());
  return value.IsInteger() ? TExtended(value.ToInt64()) : TExtended(RealOf(value, scale, rounding));
}

void StoreNarrowInteger(uint8_t* stored, int32_t size, int32_t value) {
  Ensure(size == 1 || size == 2);
  if (size == 1) {
    *stored = static_cast<uint8_t>(value);
  } else {
    Store(stored, static_cast<uint16_t>(value));
  }
}

int32_t BooleanOf(const Variant& value) {
  if (IsNumber(value)) return value.ToInt32();
  if (value.IsText()) return StrToBool(value.ToText());
  if (value.Type() != varBoolean) Reject();
  return value.ToBool();
}

void StoreBoolean(uint8_t* stored, int32_t size, int32_t value) {
  StoreNarrowInteger(stored, size == 1 ? 1 : 2, value);
  // A true value stays true when the bits that the slot keeps are all zero.
  if (value != 0 && !LoadBoolean(stored, size)) *stored = 1;
}

ByteView ByteArrayOf(const Variant& value) {
  const TBytes* const bytes = value.Bytes();
  if (!bytes) throw Exception(u"Invalid VType");
  return *bytes;
}

void StoreBytes(uint8_t* stored, ByteView bytes, size_t length) {
  CheckDataSize(bytes.size() == length);
  MoveBytes(bytes.data(), stored, length);
}

void WriteToBlob(TBlob& blob, const Variant& value) {
  if (blob.IsUnicode()) {
    blob.WriteWideText(value.ToText());
  } else if (const TBytes* bytes = value.Bytes()) {
    blob.WriteAllBytes(*bytes);
  } else {
    blob.WriteAnsiText(value.ToAnsi());
  }
}

}  // namespace

Variant TData::ReadFieldAsVariant(const TFieldDesc& field, uint8_t* record, BlobVersion version) {
  if (IsFieldNull(field, record)) return Variant::Null();
  const TRecordBuffer child = field.IsChild ? ReadChildField(field, record) : nullptr;
  return ValueToVariant(child ? child.get() : record + field.ValueOffset, TValueShape::Of(field), version);
}

Variant TData::ReadFieldAsPlainVariant(const TFieldDesc& field, uint8_t* record, BlobVersion version,
                                       bool as_in_record_type) {
  TLocatedValue located = LocateFieldValue(field, record);
  if (located.IsNull) return Variant::Null();
  const uint8_t* stored = located.Address;
  if (as_in_record_type && IsHeapType(located.Shape.Type)) {
    stored = HeapValueOfSlot(stored);
    located.Shape.Type = InRecordType(located.Shape.Type);
  }
  return ValueToVariant(stored, located.Shape, version);
}

void TData::WriteFieldAsVariant(const TFieldDesc& field, uint8_t* record, const Variant& value, Rounding rounding) {
  const bool null = !value.HasValue();
  if (!null) {
    const TRecordBuffer child = field.IsChild ? AllocChildValue(field) : nullptr;
    VariantToValue(child ? child.get() : record + field.ValueOffset, TValueShape::Of(field), value, rounding);
    if (child) WriteChildField(field, record, child.get());
  }
  SetFieldNull(field, record, null);
  SetFieldChanged(field, record, true);
}

Variant TData::ValueToVariant(const uint8_t* stored, const TValueShape& shape, BlobVersion version) {
  switch (shape.Type) {
    case fdtString:
      return TextToVariant<char>(stored, TrimsSpaces(shape.FixedLength));
    case fdtExtString:
      return TextToVariant<char>(HeapValueOfSlot(stored), TrimsSpaces(shape.FixedLength));
    case fdtWideString:
      return TextToVariant<char16_t>(stored, TrimsSpaces(shape.FixedLength));
    case fdtExtWideString:
      return TextToVariant<char16_t>(HeapValueOfSlot(stored), TrimsSpaces(shape.FixedLength));
    case fdtInt8:
      return Load<int8_t>(stored);
    case fdtInt16:
      return Load<int16_t>(stored);
    case fdtInt32:
      return Load<int32_t>(stored);
    case fdtInt64:
      return Load<int64_t>(stored);
    case fdtUInt8:
      return Load<uint8_t>(stored);
    case fdtUInt16:
      return Load<uint16_t>(stored);
    case fdtUInt32:
      return Load<uint32_t>(stored);
    case fdtUInt64:
      return Load<uint64_t>(stored);
    case fdtSingle:
      return double{Load<float>(stored)};
    case fdtFloat:
    case fdtCurrency:
      return Load<double>(stored);
    case fdtExtended:
      return Load<TExtended>(stored).ToDouble();
    case fdtBCD:
      return Load<Currency>(stored);
    case fdtFMTBCD:
      return Load<TBcdValue>(stored);
    case fdtDate:
      return Variant::Date(DateTimeAs<int32_t>(stored, dtrDayNumber) - kDateDelta);
    case fdtTime:
      return Variant::Date(DateTimeAs<int32_t>(stored, dtrTimeMs) / double{kMillisecondsPerDay});
    case fdtDateTime:
      return Variant::Date(StampToDateTime(MSecsToTimeStamp(RoundToInt64(DateTimeAs<double>(stored, dtrDateTimeMs)))));
    case fdtSQLTimeStamp:
    case fdtTimeStampOffset:
      return Load<TSQLTimeStamp>(stored);
    case fdtBoolean:
      return LoadBoolean(stored, shape.Size);
    case fdtBytes:
      return BytesToVariant({stored, shape.Length});
    case fdtVarBytes:
      return BytesToVariant(VarBytesAt(stored));
    case fdtExtVarBytes:
      return BytesToVariant(VarBytesAt(HeapValueOfSlot(stored)));
    case fdtBlob:
    case fdtMemo:
    case fdtWideMemo:
      return BlobToVariant(BlobOfSlot(stored), shape.Type, version);
    case fdtVariant:
      return VariantOfSlot(stored);
    case fdtGuid:
      return GuidToVariant(stored, shape.Size);
    default:
      throw EConvertError(Concat(kCannotConvert, u" ", IntToStr(shape.Type)));
  }
}

void TData::VariantToValue(uint8_t* stored, const TValueShape& shape, const Variant& value, Rounding rounding) {
  switch (shape.Type) {
    case fdtString:
    case fdtGuid:
      return StoreText<char>(stored, value.ToAnsi(), shape.Size - 1);
    case fdtExtString:
      return ReplaceHeapValue(stored, string_heap_.AllocAnsiStr(value.ToAnsi()));
    case fdtWideString:
      return StoreText<char16_t>(stored, value.ToText(), shape.Size / 2 - 1);
    case fdtExtWideString:
      return ReplaceHeapValue(stored, string_heap_.AllocWideStr(value.ToText()));
    case fdtInt8:
    case fdtUInt8:
      return StoreNarrowInteger(stored, shape.Size, value.ToInt32());
    case fdtInt16:
    case fdtUInt16:
      return Store(stored, static_cast<uint16_t>(Int32Of(value)));
    case fdtInt32:
      return Store(stored, Int32Of(value));
    case fdtUInt32:
      return Store(stored, UInt32Of(value));
    case fdtInt64:
      return Store(stored, Int64Of(value));
    case fdtUInt64:
      return Store(stored, UInt64Of(value));
    case fdtSingle:
      return Store(stored, static_cast<float>(RealOf(value, shape.Scale, rounding)));
    case fdtFloat:
    case fdtCurrency:
      return Store(stored, RealOf(value, shape.Scale, rounding));
    case fdtExtended:
      return Store(stored, ExtendedOf(value, shape.Scale, rounding));
    case fdtBCD:
      return Store(stored, value.ToCurrency());
    case fdtFMTBCD:
      return Store(stored, value.ToBcd());
    case fdtDate:
    case fdtTime:
    case fdtDateTime: {
      const TDateTime moment = value.ToDateTime();
      return InternalToDateTime(stored, &moment, dtrNative);
    }
    case fdtSQLTimeStamp:
    case fdtTimeStampOffset:
      return Store(stored, value.ToSQLTimeStamp());
    case fdtBoolean:
      return StoreBoolean(stored, shape.Size, BooleanOf(value));
    case fdtBytes:
      return StoreBytes(stored, ByteArrayOf(value), shape.Length);
    case fdtVarBytes:
      return StoreVarBytes(stored, ByteArrayOf(value), shape.Length);
    case fdtExtVarBytes:
      return ReplaceHeapValue(stored, AllocVarBytes(ByteArrayOf(value), shape.Length));
    case fdtBlob:
    case fdtMemo:
    case fdtWideMemo:
      return WriteToBlob(BlobOfSlot(stored), value);
    case fdtVariant:
      VariantOfSlot(stored) = Variant(value);
      return;
    default:
      Reject();
  }
}

}  // namespace quillon
