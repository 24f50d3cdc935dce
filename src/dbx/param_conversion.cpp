/*
 * Converts host values to typed parameter values and back. ConvertScalar visits the host value
 * with TScalarConversion, whose overloads interpret what the setter passed and mostly end in
 * Integer or Moment, where the parameter's type is weighed against the setter's. ExportParamValue
 * works from the type of the getter and returns the bytes in the width that it promises, or
 * dsNotSupported for a type it does not handle.
 */
#include "dbx/param_conversion.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

#include "platform/code_page.h"
#include "platform/text.h"

namespace quillon {
namespace {

// The largest int64_t, 9223372036854775807, has 19 digits, but not every number of 19 digits fits,
// so TryBcdToInt64 has the last word.
constexpr int kMaxInt64Digits = 19;

// The range test relies on the order of the type codes: whatever lies between these two counts as
// an integer.
bool IsIntegerType(TDataTypeCode type) { return type >= fdtInt8 && type <= fdtInt64; }

bool IsExactAsDouble(int64_t value) {
  // The limit is 2^53, or 9007199254740992. The next integer above it has no double of its own.
  constexpr int64_t kLimit = int64_t{1} << std::numeric_limits<double>::digits;
  return value >= -kLimit && value <= kLimit;
}

// The setters are signed, so a host passes a large unsigned number as the negative one with the same bits.
int64_t AsDeclared(int32_t value, int32_t dbx_type) {
  if (dbx_type == xtUInt32) return static_cast<uint32_t>(value);
  // Only a negative number within the signed width is reinterpreted: -1 becomes 65535, while
  // -40000 stays as it is.
  if (dbx_type == xtUInt16 && value < 0 && value >= INT16_MIN) return static_cast<uint16_t>(value);
  if (dbx_type == xtUInt8 && value < 0 && value >= INT8_MIN) return static_cast<uint8_t>(value);
  return value;
}

// Where the declaration agrees with the setter, only the bits of their width count.
int32_t SignificantPart(THostSmallInt value, int32_t dbx_type) {
  // An argument of 255 for an xtInt8 is -1, whatever the higher bits hold. If setter and
  // declaration disagree, the whole argument counts.
  if (value.Type == xtInt8 && dbx_type == xtInt8) return static_cast<int8_t>(value.Argument);
  if (value.Type == xtUInt8 && dbx_type == xtUInt8) return static_cast<uint8_t>(value.Argument);
  if (value.Type == xtInt16 && dbx_type == xtInt16) return static_cast<int16_t>(value.Argument);
  if (value.Type == xtInt16 && dbx_type == xtUInt16) return static_cast<uint16_t>(value.Argument);
  return value.Argument;
}

// Holds the declaration by reference, so it must not outlive the call that made it.
struct TScalarConversion {
  TTypedValue operator()(bool value) const { return {fdtBoolean, value}; }

  TTypedValue operator()(THostSmallInt value) const { return (*this)(SignificantPart(value, Declared.DbxType)); }

  TTypedValue operator()(int32_t value) const {
    if (Type == fdtDate) return (*this)(THostDate{value});
    if (Type == fdtTime) return (*this)(THostTime{value});
    return Integer(AsDeclared(value, Declared.DbxType));
  }

  TTypedValue operator()(int64_t value) const {
    if (Type == fdtCurrency) return {Type, Currency{value}};
    return Integer(value);
  }

  TTypedValue operator()(double value) const {
    // For a parameter declared so, the double is a count of milliseconds and not a number to
    // store.
    if (Declared.DbxType == xtTimeStamp) return Moment(fdtDateTime, MSecsToTimeStamp(RoundToInt64(value)));
    return {Type == fdtCurrency ? Type : fdtFloat, value};
  }

  TTypedValue operator()(const TBcdValue& value) const {
    // A record without any digits stands for null.
    if (value.Precision == 0) return {Type, Variant::Null()};
    // A declared size outranks the value's own: 12 for a parameter with scale 2 stays a BCD,
    // though it would fit an integer.
    const bool sized = Declared.Precision != 0 || Declared.Scale != 0;
    const bool integral = sized ? Declared.Scale == 0 && Declared.Precision <= kMaxInt64Digits
                                : value.Scale() == 0 && value.Precision <= kMaxInt64Digits;
    // This also refuses a malformed record now, and not when the command runs.
    if (const std::optional<int64_t> whole = TryBcdToInt64(value); whole && integral) return {fdtInt64, *whole};
    return {fdtFMTBCD, value};
  }

  TTypedValue operator()(THostDate date) const {
    return IsIntegerType(Type) ? Integer(date.DayNumber) : Moment(fdtDate, {.Date = date.DayNumber});
  }

  TTypedValue operator()(THostTime time) const {
    // A time has no day of its own, so kDateDelta fills that half of the stamp.
    return IsIntegerType(Type) ? Integer(time.Milliseconds)
                               : Moment(fdtTime, {.Time = time.Milliseconds, .Date = kDateDelta});
  }

  TTypedValue operator()(const TSQLTimeStamp& stamp) const {
    return {IsDateTimeType(Type) ? Type : fdtDateTime, Variant::Date(SQLTimeStampToDateTime(stamp))};
  }

  // Takes the kinds of host value that have no overload above; they are not scalars and must not
  // be passed in.
  TTypedValue operator()(const auto&) const { FailAssertion(); }

  // An integer type keeps the value uncut, so 300 for an fdtInt8 stays 300. A real type takes it
  // only if the double is exact; otherwise it remains an fdtInt64.
  TTypedValue Integer(int64_t value) const {
    if (IsIntegerType(Type)) return {Type, value};
    if (Type == fdtBoolean) return {Type, value != 0};
    if ((Type == fdtFloat || Type == fdtCurrency) && IsExactAsDouble(value)) return {Type, static_cast<double>(value)};
    return {fdtInt64, value};
  }

  TTypedValue Moment(TDataTypeCode own_type, TTimeStamp stamp) const {
    return {Type == fdtDateTime ? Type : own_type, Variant::Date(TimeStampToDateTime(stamp))};
  }

  TDataTypeCode Type;
  const TQxSQLParameter& Declared;
};

TParamReading Reading(ByteView bytes) { return {.Bytes = TBytes(bytes.begin(), bytes.end())}; }

template <typename T>
TParamReading Plain(const T& value) {
  return Reading({reinterpret_cast<const uint8_t*>(&value), sizeof value});
}

// Any number that has `Signed`'s width as a signed or as an unsigned one.
template <typename Signed>
TParamReading Narrowed(int64_t value) {
  // For int8_t this admits -128 to 255. 200 goes out as the byte 0xC8, which an unsigned reader
  // sees as 200 again, and 256 raises.
  if (value < std::numeric_limits<Signed>::min() ||
      value > int64_t{std::numeric_limits<std::make_unsigned_t<Signed>>::max()}) {
    throw ERangeError(Concat(u"The value ", IntToStr(value), u" does not fit the requested type"));
  }
  return Plain(static_cast<Signed>(value));
}

TParamReading Boolean(bool value, int32_t length) {
  if (length == 1) return Plain<int8_t>(value);
  if (length == 2) return Plain<int16_t>(value);
  if (length == 4) return Plain<int32_t>(value);
  throw Exception(u"The size of a Boolean parameter must be 1, 2 or 4");
}

template <typename Char>
TParamReading Terminated(std::basic_string<Char> text, size_t length) {
  // The terminator comes on top of `length`, so the result can be one character longer than
  // text_room.
  text.resize(length);
  return Reading(AsBytes(text += Char{}));
}

}  // namespace

TTypedValue ConvertScalar(const THostValue& value, TDataTypeCode type, const TQxSQLParameter& declared) {
  return std::visit(TScalarConversion{type, declared}, value);
}

TParamReading ExportParamValue(const Variant& value, TDataTypeCode type, int32_t length, int32_t text_room) {
  switch (type) {
    case fdtString: {
      const std::string text = value.ToAnsi();
      // The cut falls between characters, so a multibyte one is dropped whole rather than split.
      return Terminated(text, WholeCharacterPrefix(AnsiCodePage(), text, text_room));
    }
    case fdtWideString: {
      const std::u16string text = value.ToText();
      return Terminated(text, WholeCharacterPrefix(text, text_room));
    }
    case fdtInt8:
    case fdtUInt8:
      return Narrowed<int8_t>(value.ToInt64());
    case fdtInt16:
    case fdtUInt16:
      return Narrowed<int16_t>(value.ToInt64());
    case fdtInt32:
      return Narrowed<int32_t>(value.ToInt64());
    case fdtInt64:
      return Plain(value.ToInt64());
    case fdtSingle:
      return Plain(static_cast<float>(value.ToDouble()));
    case fdtFloat:
      return Plain(value.ToDouble());
    case fdtCurrency:
      return Plain(value.ToCurrency());
    case fdtBCD:
    case fdtFMTBCD:
      return Plain(value.ToBcd());
    case fdtDate:
      return Plain(DateTimeToTimeStamp(value.ToDateTime()).Date);
    case fdtTime:
      return Plain(DateTimeToTimeStamp(value.ToDateTime()).Time);
    case fdtDateTime:
    case fdtSQLTimeStamp:
      return Plain(value.ToSQLTimeStamp());
    case fdtBoolean:
      return Boolean(value.ToBool(), length);
    case fdtBytes:
    case fdtVarBytes:
      // Bytes get no terminator, and a value shorter than `length` is not padded.
      return Reading(AsBytes(value.ToAnsi().substr(0, length)));
    default:
      return {dsNotSupported};
  }
}

}  // namespace quillon
