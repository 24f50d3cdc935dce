/*
 * Hands the values of the cursor's current row to the host, one column at a time. A typed getter
 * goes through GetAs, which settles the row state, the null and the permitted column types before
 * a small writer converts the stored bytes; GetValue picks the getter by the column's host type.
 * The getters return true for a null or for no row, and then leave the buffer untouched. The
 * noexcept shortcuts, CopyStored and the Held functions, answer nullopt for whatever they cannot
 * settle, so that the full path can take over. All of them read the same row buffer, record_.
 */
#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "common/mem_utils.h"
#include "common/qx_functions.h"
#include "common/store/field_values.h"
#include "dbx/host.h"
#include "dbx/mem_sql_cursor.h"
#include "platform/text.h"

namespace quillon {
namespace {

// A set of data types, one bit for each.
template <typename... Types>
constexpr uint64_t SetOf(Types... types) {
  // The shift is made in 64 bits, so each type code has to be below 64. Codes 1 and 3, for
  // example, give binary 1010.
  return ((uint64_t{1} << types) | ...);
}

constexpr uint64_t kAllTypes = ~uint64_t{0};
constexpr uint64_t kShortTypes = SetOf(fdtInt8, fdtUInt8, fdtInt16, fdtUInt16, fdtBoolean);
constexpr uint64_t kWholeTypes = kShortTypes | SetOf(fdtInt32, fdtUInt32);
// Dates and times belong here because CountOf turns them into a 32-bit count.
constexpr uint64_t kLongTypes = kWholeTypes | SetOf(fdtDate, fdtTime);
constexpr uint64_t kRealTypes = SetOf(fdtSingle, fdtFloat, fdtCurrency);
constexpr uint64_t kDecimalTypes = SetOf(fdtInt64, fdtBCD, fdtFMTBCD);
constexpr uint64_t kMomentTypes = SetOf(fdtDate, fdtTime, fdtDateTime);
constexpr uint64_t kAnsiTypes = SetOf(fdtString, fdtExtString);
constexpr uint64_t kWideTypes = SetOf(fdtWideString, fdtExtWideString);
constexpr uint64_t kBytesTypes = SetOf(fdtBytes, fdtVarBytes, fdtExtVarBytes);

[[noreturn]] void FailWrongGetter(const TFieldDesc& field) {
  throw Exception(Concat(u"Column ", field.FieldName, u" cannot be read as the requested type"));
}

// A date as its day number, or a time as its milliseconds.
int32_t CountOf(TData& data, const TFieldDesc& field, const uint8_t* stored) {
  // The stored form is a TDateTime, as GetTimeStamp loads it, so the store has to work out the
  // count.
  int32_t count = 0;
  data.ExportFieldValue(field, stored, &count);
  return count;
}

// An 8-bit integer reaches the host without sign extension.
int64_t IntegerOf(TData& data, const TFieldDesc& field, const uint8_t* stored) {
  switch (field.GetDataType()) {
    case fdtInt64:
      return Load<int64_t>(stored);
    case fdtInt32:
      return Load<int32_t>(stored);
    case fdtUInt32:
      // The value stays positive here, and the getter decides what is left of it: 3000000000 comes
      // whole out of GetInt64, but as -1294967296 out of GetLong.
      return Load<uint32_t>(stored);
    case fdtInt16:
      return Load<int16_t>(stored);
    case fdtUInt16:
      return Load<uint16_t>(stored);
    case fdtBoolean:
      return LoadBoolean(stored, field.ValueSize);
    case fdtDate:
    case fdtTime:
      return CountOf(data, field, stored);
    default:
      // The getters' type sets leave only fdtInt8 and fdtUInt8 for this branch. A stored -1 is the
      // byte 0xFF and comes out as 255.
      return *stored;
  }
}

// A currency column takes the second branch, as its value lies in the record as a double.
double RealOf(const TFieldDesc& field, const uint8_t* stored) {
  return field.GetDataType() == fdtSingle ? Load<float>(stored) : Load<double>(stored);
}

bool IsWideMemo(TDataTypeCode type) { return type == fdtWideMemo; }

// The size and the bytes of a blob must be asked for in the same form, or the length told to the
// host would not match what it then reads.
TextForm FormOf(const TFieldDesc& field) { return IsWideMemo(field.GetDataType()) ? TextForm::kWide : TextForm::kAnsi; }

bool HoldsBytes(const TFieldDesc& field) { return kBytesTypes & SetOf(field.GetDataType()); }

void RequireOffsets(int64_t offset, int64_t buffer_offset) {
  if (offset < 0 || buffer_offset < 0) throw ERangeError(u"An offset must not be negative");
}

// Copies `value` from `offset` up to `end` into `buffer` from `buffer_offset` on. Neither offset is negative.
TByteCount CopyPart(ByteView value, int64_t offset, int64_t end, uint8_t* buffer, int64_t buffer_offset) noexcept {
  // With 10 bytes, offset 8 and end 20, the end becomes 10 and two bytes are copied. An offset at
  // or past the end gives a count of 0, which is not a null, and the early return keeps a negative
  // difference from becoming a huge size.
  end = std::min<int64_t>(end, std::ssize(value));
  if (end <= offset) return {};
  MoveBytes(value.data() + offset, buffer + buffer_offset, static_cast<size_t>(end - offset));
  return {.Count = end - offset};
}

}  // namespace

// The getters read these types of column with integer instructions and copies alone.
uint64_t TMemSQLCursor::CopyingGettersOf(const TFieldDesc& field) {
  // The bits of the result name getters by the type they deliver, not types of column. An fdtInt32
  // column, for example, yields the getters for fdtInt32, fdtDate, fdtTime and fdtInt64.
  const uint64_t type = SetOf(field.GetDataType());
  uint64_t getters = 0;
  if (type & kShortTypes) getters |= SetOf(fdtBoolean, fdtUInt8, fdtInt8, fdtInt16);
  if (type & kWholeTypes) getters |= SetOf(fdtInt32, fdtDate, fdtTime, fdtInt64);
  if (type & SetOf(fdtInt64)) getters |= SetOf(fdtInt64, fdtFMTBCD);
  // Single and currency columns stay out, as RealOf passes them through a floating-point value.
  if (type & SetOf(fdtFloat)) getters |= SetOf(fdtFloat);
  if (type & kAnsiTypes) getters |= SetOf(fdtString);
  if (type & kWideTypes) getters |= SetOf(fdtWideString);
  if (field.BlobFlag() || HoldsBytes(field)) getters |= SetOf(fdtBlob);
  return getters;
}

// The getters of these types hand out the stored value of a plain column of the same type as it is, unless the host's
// limit cuts a text.
TDataTypeCode TMemSQLCursor::VerbatimGetterOf(const TFieldDesc& field) const {
  const uint64_t type = SetOf(field.GetDataType());
  // This is the condition under which GetText needs no cut: the field length counts the
  // terminator, so a text of at most 20 characters needs a length of 21.
  if (type & kAnsiTypes) return field.TypeLength < GetFieldLength(field) ? fdtString : fdtUnknown;
  return type & SetOf(fdtInt16, fdtInt32, fdtInt64, fdtFloat) ? field.GetDataType() : fdtUnknown;
}

// True means null, false means copied, and nullopt sends the caller to the full getter. Neither
// the row state nor the sign of NullOffset is tested here, so this relies on VerbatimPlace to give
// only places that can be read directly.
std::optional<bool> TMemSQLCursor::CopyStored(int column, TDataTypeCode getter, char* buffer) const noexcept {
  const TColumnPlace* const place = VerbatimPlace(column, getter);
  if (!place) return std::nullopt;
  if (record_[place->NullOffset] == 1) return true;
  // Trimming or expanding would change the text on its way out, so the stored characters are not
  // what the host should get.
  if (data_->TrimsSpaces(place->Field->FixedLength) || data_->ExpandsLineBreaks()) return std::nullopt;
  const uint8_t* const stored = record_.data() + place->ValueOffset;
  // An fdtString lies in the record itself; for the other type the record holds a pointer to the
  // text.
  const auto* const text =
      reinterpret_cast<const char*>(place->Type == fdtString ? stored : Load<const uint8_t*>(stored));
  if (!text) return std::nullopt;
  const size_t length = std::strlen(text);
  // The buffer is only known to hold TypeLength characters and a terminator, so a longer text must
  // not be copied here.
  if (length > static_cast<size_t>(place->Field->TypeLength)) return std::nullopt;
  std::memcpy(buffer, text, length + 1);
  return false;
}

const uint8_t* TMemSQLCursor::StoredValue(const TFieldDesc& field) {
  // A null is answered before the check below, so a field that is not stored raises only when it
  // has a value.
  if (state_ != State::kOnRow || data_->IsFieldNull(field, record_.data())) return nullptr;
  Ensure(field.IsStored());
  return record_.data() + field.ValueOffset;
}

// Inlined, as every getter's path is a few instructions without the calls.
[[gnu::always_inline]] inline const TMemSQLCursor::TColumnPlace& TMemSQLCursor::PlaceOf(int column) const {
  // The cast turns a negative column into a huge number, so one comparison covers both ends of the
  // range.
  if (static_cast<size_t>(column) >= places_.size()) [[unlikely]] {
    // Field raises for a column that does not exist. The assertion is reached only if Field
    // accepts a column that has no place.
    Field(column);
    FailAssertion();
  }
  return places_[column];
}

// A plain field's null byte says all that the store would.
[[gnu::always_inline]] inline const uint8_t* TMemSQLCursor::StoredValue(const TColumnPlace& place) {
  // A negative NullOffset marks a field whose null state only the store can tell.
  if (place.NullOffset < 0) [[unlikely]] {
    return StoredValue(*place.Field);
  }
  return record_[place.NullOffset] == 1 ? nullptr : record_.data() + place.ValueOffset;
}

// Runs `write` only with a row, a value and a column type in `types`, so the writers need no
// checks of their own.
template <typename Write>
bool TMemSQLCursor::GetAs(int column, uint64_t types, Write write) {
  if (state_ != State::kOnRow) {
    Field(column);  // raises for a column that does not exist
    return true;
  }
  const TColumnPlace& place = PlaceOf(column);
  const uint8_t* stored = StoredValue(place);
  if (!stored) return true;
  // The type is checked after the null, so a null is reported as such even by a getter that does
  // not fit the column.
  if ((types & SetOf(place.Type)) == 0) FailWrongGetter(*place.Field);
  write(*place.Field, stored);
  return false;
}

// The cast keeps the low bits and raises nothing: an fdtUInt16 of 40000 read through GetShort
// arrives as -25536, and the host has to read it as unsigned.
template <typename Integer>
bool TMemSQLCursor::GetInteger(int column, uint64_t types, void* buffer) {
  return GetAs(column, types, [this, buffer](const TFieldDesc& field, const uint8_t* stored) {
    Store(buffer, static_cast<Integer>(IntegerOf(*data_, field, stored)));
  });
}

template <typename Char>
bool TMemSQLCursor::GetText(int column, uint64_t types, void* buffer) {
  return GetAs(column, types, [this, buffer](const TFieldDesc& field, const uint8_t* stored) {
    // Both lengths count characters, and one of them is kept for the terminator.
    const size_t room = GetFieldLength(field) - 1;
    if (field.TypeLength <= room) {
      data_->ReadStoredValue(field, stored, buffer);
      return;
    }
    // The field is longer than a host can be told.
    long_text_.resize((field.TypeLength + 1) * sizeof(Char));
    // ReadStoredValue is given no limit, so the whole text goes to long_text_ first, which has
    // room for the terminator too. Only then is it cut to `room` for the host's buffer.
    data_->ReadStoredValue(field, stored, long_text_.data());
    StoreText<Char>(buffer, reinterpret_cast<const Char*>(long_text_.data()), room);
  });
}

bool TMemSQLCursor::GetExported(int column, uint64_t types, void* buffer) {
  return GetAs(column, types, [this, buffer](const TFieldDesc& field, const uint8_t* stored) {
    data_->ExportFieldValue(field, stored, buffer);
  });
}

bool TMemSQLCursor::GetString(int column, void* buffer) { return GetText<char>(column, kAnsiTypes, buffer); }

bool TMemSQLCursor::GetWideString(int column, void* buffer) { return GetText<char16_t>(column, kWideTypes, buffer); }

// The value is written as an int16_t, so the buffer needs two bytes even for a one-byte column.
bool TMemSQLCursor::GetByte(int column, void* buffer) { return GetShort(column, buffer); }

bool TMemSQLCursor::GetShort(int column, void* buffer) { return GetInteger<int16_t>(column, kShortTypes, buffer); }

bool TMemSQLCursor::GetLong(int column, void* buffer) { return GetInteger<int32_t>(column, kLongTypes, buffer); }

bool TMemSQLCursor::GetInt64(int column, void* buffer) {
  return GetInteger<int64_t>(column, kLongTypes | SetOf(fdtInt64), buffer);
}

bool TMemSQLCursor::GetSingle(int column, void* buffer) {
  // An old host gets a double even from a single column. Except for a single column on a newer
  // host, the buffer must therefore have room for eight bytes.
  const bool is_single = Field(column).GetDataType() == fdtSingle && !IsOldHost(HostVersion());
  return is_single ? GetExported(column, kRealTypes, buffer) : GetDouble(column, buffer);
}

// A double is copied as bits: loading it into an x87 register would raise invalid operation for a signalling NaN.
bool TMemSQLCursor::GetDouble(int column, void* buffer) {
  return GetAs(column, kRealTypes, [buffer](const TFieldDesc& field, const uint8_t* stored) {
    if (field.GetDataType() == fdtFloat) return MoveBytes(stored, buffer, sizeof(double));
    Store(buffer, RealOf(field, stored));
  });
}

bool TMemSQLCursor::GetBcd(int column, void* buffer) {
  return GetAs(column, kDecimalTypes,
               [this, buffer](const TFieldDesc& field, const uint8_t* stored) { Store(buffer, BcdOf(field, stored)); });
}

bool TMemSQLCursor::GetTimeStamp(int column, void* buffer) {
  return GetAs(column, kAllTypes, [this, buffer](const TFieldDesc& field, const uint8_t* stored) {
    // Date and time columns hold a TDateTime too and are loaded directly. As every type is
    // admitted, any other column, such as a text, is converted through a Variant instead of being
    // refused.
    const TDateTime moment = kMomentTypes & SetOf(field.GetDataType())
                                 ? Load<TDateTime>(stored)
                                 : data_->ReadFieldAsVariant(field, record_.data()).ToDateTime();
    Store(buffer, DateTimeToSQLTimeStamp(moment));
  });
}

// The type set does not tell a time from a date or an integer, so the column's own type decides
// what the number counts.
bool TMemSQLCursor::GetTime(int column, void* buffer) { return GetLong(column, buffer); }

bool TMemSQLCursor::GetDate(int column, void* buffer) { return GetLong(column, buffer); }

bool TMemSQLCursor::GetValue(int column, void* buffer) {
  // The choice follows the type that the host was told, not the stored one, so the bytes written
  // match the column's description.
  switch (GetFieldDbxType(Field(column)).Type) {
    case xtZString:
      return GetString(column, buffer);
    case xtWideString:
      return GetWideString(column, buffer);
    case xtBoolean:
    case xtInt8:
    case xtUInt8:
    case xtInt16:
      return GetShort(column, buffer);
    case xtInt32:
    case xtUInt32:
    case xtDate:
    case xtTime:
      return GetLong(column, buffer);
    case xtInt64:
      return GetInt64(column, buffer);
    case xtSingle:
    case xtFloat:
      // Both real types go this way because GetSingle chooses between a float and a double itself.
      return GetSingle(column, buffer);
    case xtBcd:
    case xtFmtBcd:
      return GetBcd(column, buffer);
    case xtDateTime:
      return GetTimeStamp(column, buffer);
    default:
      // Only the byte types pass here; a column of another type raises through FailWrongGetter.
      return GetExported(column, kBytesTypes, buffer);
  }
}

std::optional<bool> TMemSQLCursor::CopyStored(int column, TDataTypeCode getter, TBcdValue* buffer) const noexcept {
  if (getter != fdtFMTBCD) return std::nullopt;
  // The place is asked for as fdtInt64, since the stored integer is what can be read directly; the
  // conversion to BCD follows here.
  const TColumnPlace* const place = VerbatimPlace(column, fdtInt64);  // a plain BIGINT column
  if (!place) return std::nullopt;
  if (record_[place->NullOffset] == 1) return true;
  Store(buffer, IntToBcd(Load<int64_t>(record_.data() + place->ValueOffset)));
  return false;
}

TBcdValue TMemSQLCursor::BcdOf(const TFieldDesc& field, const uint8_t* stored) const {
  if (field.GetDataType() == fdtInt64) return IntToBcd(Load<int64_t>(stored));
  if (field.GetDataType() == fdtBCD) return Variant(Load<Currency>(stored)).ToBcd();
  const auto value = Load<TBcdValue>(stored);
  TBcdValue rescaled;
  // The host expects the precision and scale that the column declares. If the value cannot be
  // brought to them, it goes out as stored.
  return RescaleBcd(value, rescaled, GetFieldPrecision(field), GetFieldScale(field)) ? rescaled : value;
}

// Inlined, as it is most of the two calls that a host makes for each memo.
[[gnu::always_inline]] inline std::optional<ByteView> TMemSQLCursor::HeldBlobValue(int column) const noexcept {
  // This must not raise, so a bad column or a missing row also gives nullopt, and the full path
  // reports it. The view points into the blob's own memory and should be used at once.
  if (state_ != State::kOnRow || static_cast<size_t>(column) >= places_.size()) return std::nullopt;
  const TColumnPlace& place = places_[column];
  const TFieldDesc& field = *place.Field;
  if (!field.BlobFlag() || !field.IsStored()) return std::nullopt;
  // A 0 in the null byte means a value; a 1 is for the store to confirm, as the blob may have been written to.
  if (record_[data_->NullFlagOffset(field)] == 1) return std::nullopt;
  const auto* const blob = static_cast<const TBlob*>(TData::ObjectOfSlot(record_.data() + place.ValueOffset));
  // A blob kept in the other text form needs a conversion, which changes its length, so it is left
  // to the store.
  if (!blob || blob->IsUnicode() != (place.Type == fdtWideMemo)) return std::nullopt;
  return blob->HeldValue();
}

std::optional<TByteCount> TMemSQLCursor::HeldByteLength(int column) const noexcept {
  const std::optional<ByteView> held = HeldBlobValue(column);
  if (!held) return std::nullopt;
  return TByteCount{.Count = std::ssize(*held)};
}

std::optional<TByteCount> TMemSQLCursor::CopyHeldBytes(int column, int64_t offset, int64_t end, uint8_t* buffer,
                                                       int64_t buffer_offset) const noexcept {
  const std::optional<ByteView> held = HeldBlobValue(column);
  // A negative offset is passed on instead of reported, because GetStoredBytes can raise the range
  // error and this noexcept function cannot.
  if (!held || offset < 0 || buffer_offset < 0) return std::nullopt;
  return CopyPart(*held, offset, end, buffer, buffer_offset);
}

TByteCount TMemSQLCursor::GetByteLength(int column) {
  if (const std::optional<TByteCount> count = HeldByteLength(column)) return *count;
  return StoredByteLength(column);
}

TByteCount TMemSQLCursor::GetBytes(int column, int64_t offset, int64_t end, uint8_t* buffer, int64_t buffer_offset) {
  if (const std::optional<TByteCount> count = CopyHeldBytes(column, offset, end, buffer, buffer_offset)) return *count;
  return GetStoredBytes(column, offset, end, buffer, buffer_offset);
}

TByteCount TMemSQLCursor::StoredByteLength(int column) {
  const TFieldDesc& field = Field(column);
  if (field.BlobFlag()) {
    if (!StoredValue(field)) return {.IsNull = true};
    return {.Count = BlobSize(field, BlobOf(field))};
  }
  if (!HoldsBytes(field)) return {dsNotSupported};
  // This is the column's length and not that of the row's value, so a null row gives the same
  // count.
  return {.Count = GetFieldLength(field)};
}

TByteCount TMemSQLCursor::GetStoredBytes(int column, int64_t offset, int64_t end, uint8_t* buffer,
                                         int64_t buffer_offset) {
  const TFieldDesc& field = Field(column);
  if (!field.BlobFlag() && !HoldsBytes(field)) return {dsNotSupported};
  const uint8_t* stored = StoredValue(field);
  if (!stored) return {.IsNull = true};

  const TDataTypeCode type = field.GetDataType();
  // A value of this kind goes out whole from the start of the buffer, and the two offsets play no
  // part. `end` serves as the room: 12 stored bytes with an end of 10 give dsBufferTooSmall and
  // write nothing.
  if (type == fdtVarBytes || type == fdtExtVarBytes) {
    const int64_t count = std::ssize(VarBytesAt(type == fdtVarBytes ? stored : Load<const uint8_t*>(stored)));
    if (count > end) return {dsBufferTooSmall};
    data_->ExportFieldValue(field, stored, buffer);
    return {.Count = count};
  }

  // CopyPart and the unsigned casts below both need offsets that are not negative.
  RequireOffsets(offset, buffer_offset);
  if (!field.BlobFlag()) {
    return CopyPart({stored, static_cast<size_t>(GetFieldLength(field))}, offset, end, buffer, buffer_offset);
  }
  TBlob& blob = BlobOf(field);
  // The blob's size is a uint32_t, so once `end` is cut to it and lies above `offset`, both casts
  // below keep their values.
  end = std::min<int64_t>(end, BlobSize(field, blob));
  if (end <= offset) return {};
  return {.Count = TData::ReadBlobBytes(blob, static_cast<uint32_t>(offset), static_cast<uint32_t>(end - offset),
                                        buffer + buffer_offset, FormOf(field), BlobVersion::kCurrent)};
}

TBlob& TMemSQLCursor::BlobOf(const TFieldDesc& field) { return data_->GetBlobOfField(field, record_.data()); }

uint32_t TMemSQLCursor::BlobSize(const TFieldDesc& field, TBlob& blob) {
  return TData::BlobSizeIn(blob, FormOf(field), BlobVersion::kCurrent);
}

}  // namespace quillon
