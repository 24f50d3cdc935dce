// How TData compares a key with a value of each type.

#include <cmath>
#include <type_traits>

#include "common/mem_utils.h"
#include "common/qx_functions.h"
#include "common/store/blob.h"
#include "common/store/data.h"
#include "common/store/field_values.h"
#include "common/store/timestamp_offset.h"
#include "platform/code_page.h"
#include "platform/date_time_text.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr double DateTimeCompareTolerance = 1.15e-8;  // days: just under a millisecond

template <typename T>
int Order(const T& key, const T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    // A sort needs a place for every value, so what is not a number comes last.
    if (std::isunordered(key, value)) return std::isnan(key) - std::isnan(value);
  }
  return (key > value) - (key < value);
}

template <typename T>
int OrderStored(const uint8_t* key, const uint8_t* value) {
  return Order(Load<T>(key), Load<T>(value));
}

// Before 1899-12-30 a later time of day is a smaller TDateTime; this count of days grows with time throughout.
double ElapsedDays(TDateTime value) {
  const double day = std::trunc(value);
  return day + std::abs(value - day);
}

int OrderMoments(TDateTime key, TDateTime value) {
  const double key_days = ElapsedDays(key);
  const double value_days = ElapsedDays(value);
  return std::abs(key_days - value_days) <= DateTimeCompareTolerance ? 0 : Order(key_days, value_days);
}

TDateTime MomentOf(const TData& data, const uint8_t* stored) { return data.DateTimeAs<TDateTime>(stored, dtrNative); }

// The characters of a string or GUID. The heap holds nothing for some empty texts.
template <typename Char>
const Char* CharactersOf(const uint8_t* stored, TDataTypeCode type) {
  static constexpr Char kEmpty = 0;
  const Char* const text = IsHeapType(type) ? Load<const Char*>(stored) : reinterpret_cast<const Char*>(stored);
  return text ? text : &kEmpty;
}

ByteView BytesOf(const uint8_t* stored, TDataTypeCode type, size_t fixed_count) {
  if (type == fdtBytes) return {stored, fixed_count};
  Ensure(type == fdtVarBytes || type == fdtExtVarBytes);
  const uint8_t* const counted = type == fdtExtVarBytes ? Load<const uint8_t*>(stored) : stored;
  return counted ? VarBytesAt(counted) : ByteView();
}

template <typename Char>
std::basic_string<Char> BlobText(const uint8_t* stored) {
  constexpr TextForm kForm = std::is_same_v<Char, char> ? TextForm::kAnsi : TextForm::kWide;
  TBlob& blob = BlobOfSlot(stored);
  std::basic_string<Char> text(TData::BlobSizeIn(blob, kForm, BlobVersion::kCurrent) / sizeof(Char), Char{});
  if (text.empty()) return text;
  const auto size = static_cast<uint32_t>(text.size() * sizeof(Char));
  text.resize(TData::ReadBlobBytes(blob, 0, size, text.data(), kForm, BlobVersion::kCurrent) / sizeof(Char));
  return text;
}

std::u16string TimeStampText(const TSQLTimeStamp& stamp, const TFormatSettings& settings) {
  std::u16string text =
      FormatDateTimeText(Concat(settings.ShortDateFormat, u" ", settings.LongTimeFormat), stamp, settings);
  if (stamp.Fractions != 0) text += settings.DecimalSeparator + FormatDateTimeText(u"zzz", stamp, settings);
  return text;
}

// The text form of a value that is neither a string nor a blob.
std::u16string TextOf(const TData& data, const uint8_t* stored, TDataTypeCode type) {
  const TFormatSettings& settings = QxFormatSettings();
  switch (type) {
    case fdtInt8:
      return IntToStr(Load<int8_t>(stored));
    case fdtInt16:
      return IntToStr(Load<int16_t>(stored));
    case fdtInt32:
      return IntToStr(Load<int32_t>(stored));
    case fdtInt64:
      return IntToStr(Load<int64_t>(stored));
    case fdtUInt8:
      return UIntToStr(Load<uint8_t>(stored));
    case fdtUInt16:
      return UIntToStr(Load<uint16_t>(stored));
    case fdtUInt32:
      return UIntToStr(Load<uint32_t>(stored));
    case fdtUInt64:
      return UIntToStr(Load<uint64_t>(stored));
    case fdtSingle:
      return FloatToStr(Load<float>(stored), settings.DecimalSeparator);
    case fdtFloat:
    case fdtCurrency:
      return FloatToStr(Load<double>(stored), settings.DecimalSeparator);
    case fdtBCD:
      return CurrToStr(Load<Currency>(stored), settings.DecimalSeparator);
    case fdtFMTBCD:
      return BcdToStr(Load<TBcdValue>(stored), settings.DecimalSeparator);
    case fdtDate:
      return FormatDateTime(settings.ShortDateFormat, MomentOf(data, stored), settings);
    case fdtTime:
      return FormatDateTime(settings.LongTimeFormat, MomentOf(data, stored), settings);
    case fdtDateTime:
      return FormatDateTime(u"c", MomentOf(data, stored), settings);
    case fdtSQLTimeStamp:
      return TimeStampText(Load<TSQLTimeStamp>(stored), settings);
    case fdtVariant:
      return VariantOfSlot(stored).ToText();
    default:
      throw EConvertError(kCannotConvert);
  }
}

// Matches a key and a value in the width of the key.
struct TextMatch {
  int operator()(std::string_view key, std::string_view value) const { return Data.MatchAnsi(key, value, Options); }
  int operator()(std::string_view key, std::u16string_view value) const { return (*this)(key, WideToAnsi(value)); }
  int operator()(std::u16string_view key, std::string_view value) const { return (*this)(key, AnsiToWide(value)); }
  int operator()(std::u16string_view key, std::u16string_view value) const {
    return Data.MatchWide(key, value, Options);
  }

  const TData& Data;
  TValueCompareOptions Options;
};

template <typename Char>
int CompareTextForm(const TData& data, std::basic_string_view<Char> key, const uint8_t* value, TDataTypeCode type,
                    bool trim, TValueCompareOptions options) {
  if (type == fdtBCD || type == fdtFMTBCD || type == fdtGuid) options |= cmoIgnoreCase;
  const TextMatch match{data, options};
  const auto trimmed = [trim](auto text) { return trim ? WithoutPadding(text) : text; };
  switch (type) {
    case fdtString:
    case fdtExtString:
      return match(trimmed(key), trimmed(std::string_view(CharactersOf<char>(value, type))));
    case fdtWideString:
    case fdtExtWideString:
      return match(trimmed(key), trimmed(std::u16string_view(CharactersOf<char16_t>(value, type))));
    case fdtBlob:
    case fdtMemo:
    case fdtWideMemo:
      return match(key, BlobText<Char>(value));
    default:
      if (type == fdtGuid && std::is_same_v<Char, char>) return match(key, CharactersOf<char>(value, type));
      return match(key, TextOf(data, value, type));
  }
}

constexpr auto CompareTextFormWithAnsiKey = CompareTextForm<char>;
constexpr auto CompareTextFormWithWideKey = CompareTextForm<char16_t>;

int CompareBcdValues(const uint8_t* key, const uint8_t* value) {
  return CompareBcd(Load<TBcdValue>(key), Load<TBcdValue>(value));
}

int CompareByteArrays(const Variant& key, const Variant& value, TValueCompareOptions options) {
  if (value.IsNull()) return 1;
  if (key.IsNull()) return -1;
  if (!key.Bytes() || !value.Bytes()) return Order(key.Type(), value.Type());
  if (const int order = Order(key.Bytes()->size(), value.Bytes()->size())) return order;
  return TData::CompareBytes(*key.Bytes(), *value.Bytes(), options);
}

int CompareVariantValues(const TData& data, const Variant& key, const Variant& value, TValueCompareOptions options) {
  if (key.Bytes() || value.Bytes()) return CompareByteArrays(key, value, options);
  if (key.Type() == value.Type() || (IsNumber(key) && IsNumber(value))) return Order(key, value);
  if (!key.IsText() && !value.IsText()) return Order(key.Type(), value.Type());
  return data.MatchAnsi(key.ToAnsi(), value.ToAnsi(), options);
}

}  // namespace

int TData::CompareFieldWithKey(const uint8_t* key, TDataTypeCode key_type, const uint8_t* value,
                               const TValueShape& shape, TValueCompareOptions options) {
  const bool trim = TrimsSpaces(shape.FixedLength);
  switch (key_type) {
    case fdtString:
    case fdtExtString:
    case fdtGuid: {
      const char* const text = CharactersOf<char>(key, key_type);
      const bool whole = !(options & (cmoPartial | cmoContains));
      if (whole && (shape.Type == fdtExtString || (shape.Type == fdtString && !trim))) {
        return CompareAnsiBuffers(text, CharactersOf<char>(value, shape.Type), options);
      }
      return CompareTextFormWithAnsiKey(*this, text, value, shape.Type, trim, options);
    }
    case fdtWideString:
    case fdtExtWideString:
      return CompareTextFormWithWideKey(*this, CharactersOf<char16_t>(key, key_type), value, shape.Type, trim, options);
    case fdtBlob:
    case fdtMemo:
      return CompareTextFormWithAnsiKey(*this, BlobText<char>(key), value, shape.Type, false, options);
    case fdtWideMemo:
      return CompareTextFormWithWideKey(*this, BlobText<char16_t>(key), value, shape.Type, false, options);
    case fdtInt8:
      return OrderStored<int8_t>(key, value);
    case fdtInt16:
      return OrderStored<int16_t>(key, value);
    case fdtInt32:
      return OrderStored<int32_t>(key, value);
    case fdtInt64:
    case fdtBCD:
      return OrderStored<int64_t>(key, value);
    case fdtUInt8:
      return OrderStored<uint8_t>(key, value);
    case fdtUInt16:
      return OrderStored<uint16_t>(key, value);
    case fdtUInt32:
      return OrderStored<uint32_t>(key, value);
    case fdtUInt64:
      return OrderStored<uint64_t>(key, value);
    case fdtSingle:
      return OrderStored<float>(key, value);
    case fdtFloat:
    case fdtCurrency:
      if (IsDateTimeType(shape.Type)) return OrderMoments(Load<double>(key), MomentOf(*this, value));
      return OrderStored<double>(key, value);
    case fdtFMTBCD:
      return CompareBcdValues(key, value);
    case fdtDate:
    case fdtTime:
    case fdtDateTime:
      return OrderMoments(MomentOf(*this, key), MomentOf(*this, value));
    case fdtSQLTimeStamp:
      return CompareSQLTimeStamps(Load<TSQLTimeStamp>(key), Load<TSQLTimeStamp>(value));
    case fdtTimeStampOffset:
      return CompareTimeStampOffsets(Load<TSQLTimeStampOffsetRec>(key), Load<TSQLTimeStampOffsetRec>(value));
    case fdtBoolean:
      return Order(*key != 0, *value != 0);
    case fdtBytes:
    case fdtVarBytes:
    case fdtExtVarBytes:
      return CompareBytes(BytesOf(key, key_type, shape.Length), BytesOf(value, shape.Type, shape.Length), options);
    case fdtVariant:
      Ensure(shape.Type == fdtVariant);
      return CompareVariantValues(*this, VariantOfSlot(key), VariantOfSlot(value), options);
    default:
      FailAssertion();
  }
}

int TData::CompareRecordFieldWithKey(const uint8_t* key, TDataTypeCode key_type, const TFieldDesc& field,
                                     uint8_t* record, TValueCompareOptions options, bool locate) {
  const auto compare = [&](const uint8_t* value) {
    Ensure(value != nullptr);
    return CompareFieldWithKey(key, key_type, value, TValueShape::Of(field), options);
  };
  if (field.ParentDesc) return compare(ReadChildField(field, record).get());
  return compare(locate ? LocateFieldValue(field, record).Address : record + field.ValueOffset);
}

TValueCompareOptions TData::SortCompareOptions(const TSortColumn& column) const {
  if (column.SortKind == sctCaseInsensitive) return cmoIgnoreCase;
  if (column.SortKind == sctBinary) return cmoBinary;
  return 0;
}

}  // namespace quillon
