/*
 * Takes the host's parameter values into the provider's descriptors and reads them back. A value
 * is first classified by its declaration and by the C++ type that it holds: nulls, narrow texts
 * and plain numbers are written directly, and the rest goes through the virtual
 * SetParamFromBuffer(), which parts scalars, bytes and texts. The direction is set last, and only
 * for a value that was taken. What is stored also depends on the cursor, because a stored
 * procedure, and above all a bridged call, gets other sizes and nulls than plain SQL.
 */
#include <algorithm>
#include <utility>

#include "dbx/param_conversion.h"
#include "dbx/qx_sql_command.h"
#include "dbx/qx_sql_connection.h"
#include "platform/library_floating_point.h"

namespace quillon {
namespace {

bool IsBytesType(TDataTypeCode type) { return type == fdtBytes || type == fdtVarBytes; }

bool IsZeroDate(const Variant& value) { return value.Type() == varDate && value.ToDateTime() == 0; }

// Only its size tells a single from a double.
TDataTypeCode OwnTypeOf(const TParamDesc& param) {
  // A float descriptor of size 4 is reported as fdtSingle, and one of size 8 stays fdtFloat.
  return param.GetDataType() == fdtFloat && param.GetSize() == sizeof(float) ? fdtSingle : param.GetDataType();
}

template <typename Number>
void SetNumber(TParamDesc& param, TDataTypeCode type, int32_t size, Number number) {
  param.SetDataType(type);
  param.SetSize(size);
  param.SetNumber(number);
}

// The commonest values of all are numbers of just the declared type, which need no conversion.
bool IsPlainNumber(const TQxSQLParameter& declared, const THostValue& value) {
  // The match must be exact: an int32_t for an xtInt64 is not plain, and takes the path that
  // converts.
  switch (declared.DbxType) {
    case xtInt32:
      return std::holds_alternative<int32_t>(value);
    case xtInt64:
      return std::holds_alternative<int64_t>(value);
    case xtFloat:
      // Money shares xtFloat and differs only in its subtype, which SetPlainNumber() does not look
      // at, so it must be kept out here.
      return declared.SubType != xsMoney && std::holds_alternative<double>(value);
    default:
      return false;
  }
}

TDataTypeCode DeclaredDataType(const TQxSQLParameter& declared) {
  return DbxTypeToDataType({declared.DbxType, declared.SubType});
}

void SetPlainNumber(TParamDesc& param, const TQxSQLParameter& declared, const THostValue& value) {
  // The type held by the value is enough to choose by, since IsPlainNumber() has matched it with
  // the declaration. For anything else that is not an integer, std::get in the last branch would
  // throw.
  if (const auto* number = std::get_if<int32_t>(&value)) {
    SetNumber(param, fdtInt32, declared.Size, int64_t{*number});
  } else if (const auto* whole = std::get_if<int64_t>(&value)) {
    SetNumber(param, fdtInt64, declared.Size, *whole);
  } else {
    SetNumber(param, fdtFloat, declared.Size, std::get<double>(value));
  }
}

}  // namespace

TQxSQLCommand::TAssignment TQxSQLCommand::AssignmentOf(const TQxSQLParameter& declared, const THostValue& value) {
  // The order of the tests matters. An output becomes null whatever the host passed with it, and a
  // narrow text for an xtZString must be caught before BytesOf(), which would accept it too.
  if (declared.IsOutput() || std::holds_alternative<THostNull>(value)) return TAssignment::kNull;
  if (declared.DbxType == xtZString && std::holds_alternative<std::string_view>(value)) return TAssignment::kAnsiText;
  if (IsPlainNumber(declared, value)) return TAssignment::kPlainNumber;
  return BytesOf(value) ? TAssignment::kTextOrBytes : TAssignment::kConverted;
}

TDbxStatus TQxSQLCommand::SetParameter(int32_t ordinal, const TQxSQLParameter& declared, const THostValue& value) {
  // The descriptor is made before the value is looked at, so the list may have grown even when the
  // value is then refused.
  TParamDesc& param = ParamAt(ordinal);
  TDbxStatus status = dsOk;
  switch (AssignmentOf(declared, value)) {
    case TAssignment::kNull:
      SetNullParam(param, declared);
      break;
    case TAssignment::kAnsiText:
      SetTextParam(param, declared, std::get<std::string_view>(value));
      break;
    case TAssignment::kPlainNumber:
      SetPlainNumber(param, declared, value);
      break;
    case TAssignment::kTextOrBytes:
      status = SetParamFromBuffer(param, DeclaredDataType(declared), declared, value);
      break;
    case TAssignment::kConverted: {
      // It must be constructed before the conversion and live until that is done, hence the block
      // around this case.
      const TLibraryFloatingPoint floating_point;
      status = SetParamFromBuffer(param, DeclaredDataType(declared), declared, value);
      break;
    }
  }
  // SetTextParam() works out its size from the declared direction and not from the descriptor's,
  // so this can wait until the value has been taken.
  if (status == dsOk) param.SetDirection(declared.Direction);
  return status;
}

void TQxSQLCommand::SetNullParam(TParamDesc& param, const TQxSQLParameter& declared) {
  // Without a declared type the descriptor keeps the one that it has. A float declared with the
  // size of a TBcdValue is bound as fdtFMTBCD instead.
  TDataTypeCode type = param.GetDataType();
  if (declared.DbxType != xtUnknown) type = DeclaredDataType(declared);
  if (type == fdtFloat && declared.Size == sizeof(TBcdValue)) type = fdtFMTBCD;
  AssignParam(param, type, declared.Size, Variant::Null());
}

// Values may be set in any order: with two descriptors in the list, ordinal 4 adds three, and
// those between stay as AddParam() made them until they are set. The ordinal must not be negative.
TParamDesc& TQxSQLCommand::ParamAt(int32_t ordinal) {
  while (GetParameterCount() <= ordinal) cursor_->ProviderCommand().AddParam();
  return *Params()[ordinal];
}

void TQxSQLCommand::AssignParam(TParamDesc& param, TDataTypeCode type, int32_t size, Variant value) {
  param.SetDataType(type);
  param.SetSize(size);
  param.SetValue(std::move(value));
}

// The view points into the host's memory, so it is good only as long as that is. An empty text
// still gives a view, of length 0, and is therefore not mistaken for a scalar.
std::optional<ByteView> TQxSQLCommand::BytesOf(const THostValue& value) {
  if (const auto* text = std::get_if<std::string_view>(&value)) return AsBytes(*text);
  if (const auto* text = std::get_if<std::u16string_view>(&value)) return AsBytes(*text);
  if (const auto* bytes = std::get_if<ByteView>(&value)) return *bytes;
  return std::nullopt;
}

TDbxStatus TQxSQLCommand::SetParamFromBuffer(TParamDesc& param, TDataTypeCode type, const TQxSQLParameter& declared,
                                             const THostValue& value) {
  // The refusal comes before the descriptor is touched, which is what leaves the parameter as it
  // was.
  if (type >= fdtVariant) return dsNotSupported;

  const std::optional<ByteView> bytes = BytesOf(value);
  if (!bytes) {
    SetScalarParam(param, type, declared, value);
  } else if (IsBytesType(type) || std::holds_alternative<ByteView>(value)) {
    // Bytes win from either side: a text for a binary declaration is stored as its raw bytes, and
    // a byte array for any other declaration as fdtBytes.
    SetBytesParam(param, IsBytesType(type) ? type : fdtBytes, *bytes);
  } else if (const auto* text = std::get_if<std::string_view>(&value)) {
    SetTextParam(param, declared, *text);
  } else {
    SetTextParam(param, declared, std::get<std::u16string_view>(value));
  }
  return dsOk;
}

void TQxSQLCommand::SetScalarParam(TParamDesc& param, TDataTypeCode type, const TQxSQLParameter& declared,
                                   const THostValue& value) {
  // The conversion is finished before the descriptor changes, so an exception in it leaves the old
  // value. The descriptor gets the type that the conversion chose, which need not be `type`.
  TTypedValue converted = ConvertScalar(value, type, declared);
  // Only a stored procedure's zero date can become null, and only while the cursor has a
  // connection with the option on. The null keeps the converted type.
  if (cursor_->StoredProc && IsZeroDate(converted.Value)) {
    const TQxSQLConnection* connection = cursor_->GetConnection();
    if (connection && connection->NullForZeroDate) converted.Value = Variant::Null();
  }
  AssignParam(param, converted.Type, declared.Size, std::move(converted.Value));
}

void TQxSQLCommand::SetBytesParam(TParamDesc& param, TDataTypeCode type, ByteView bytes) {
  // A bridged call gets a null of size 0 in place of the bytes. Otherwise they are copied, and the
  // host's buffer need not outlive the call.
  if (IsBridgedCall()) return AssignParam(param, type, 0, Variant::Null());
  AssignParam(param, type, static_cast<int32_t>(bytes.size()), TBytes(bytes.begin(), bytes.end()));
}

template <typename Char>
void TQxSQLCommand::SetTextParam(TParamDesc& param, const TQxSQLParameter& declared,
                                 std::basic_string_view<Char> text) {
  constexpr bool kWide = std::is_same_v<Char, char16_t>;
  constexpr TDataTypeCode kType = kWide ? fdtWideString : fdtString;
  const bool fixed = declared.SubType == xsFixed;

  // The size is in bytes with the terminator; for an input, and a wide text of varying length, in characters without.
  int64_t size = (std::ssize(text) + 1) * sizeof(Char);
  // Here the declared precision sets a minimum. A narrow "abc" with precision 10 starts at 4 bytes
  // and becomes max(4, 10) + 1 = 11, which the next step turns into 10 for an input.
  if (IsBridgedCall()) size = std::max<int64_t>(size, declared.Precision) + 1;
  // Without a bridge, a fixed wide "abc" takes (3 + 1) * 2 = 8 bytes, and as an input 8 / 2 - 1 =
  // 3 characters.
  if (declared.Direction == pdrInput) size = size / sizeof(Char) - 1;
  if (kWide && !fixed) size = std::ssize(text);

  // A fixed text that is empty goes to a stored procedure as null. For a bridged call a text that
  // begins with a terminator counts as empty too; the test for empty() comes first, so that
  // text[0] exists.
  if (fixed && cursor_->StoredProc && (text.empty() || (IsBridgedCall() && text[0] == 0))) {
    param.SetValue(Variant::Null());
  } else {
    param.SetText(text);
  }
  param.SetDataType(kType);
  // The size is computed in 64 bits and capped here, so a huge text cannot turn it negative.
  param.SetSize(static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)));
}

TParamReading TQxSQLCommand::GetParameter(int32_t ordinal, int32_t length, TDataTypeCode requested_type) const {
  if (ordinal >= GetParameterCount()) return {dsOutOfRange};
  const TParamDesc& param = Params().GetItem(ordinal);
  if (param.IsNull()) return {.IsNull = true};
  return GetParamToBuffer(param, length, requested_type == fdtUnknown ? OwnTypeOf(param) : requested_type);
}

TParamReading TQxSQLCommand::GetParamToBuffer(const TParamDesc& param, int32_t length, TDataTypeCode type) const {
  // A length of 0 or less sets no limit here, and a string type is let through even when it is
  // longer. An 8-byte number read with length 4 gives dsBufferTooSmall.
  if (length > 0 && length < param.GetSize() && !IsStringType(type)) return {dsBufferTooSmall};
  const int32_t terminator = type == fdtWideString ? 2 : 1;
  // In a bridged call the length includes the terminator: 10 leaves 8 for a wide text and 9 for
  // other types. The lower bound of 0 covers a length smaller than the terminator.
  return ExportParamValue(param.GetValue(), type, length, std::max(IsBridgedCall() ? length - terminator : length, 0));
}

std::optional<TParameterType> TQxSQLCommand::GetParameterType(int32_t ordinal) const {
  // An ordinal outside the list gives nothing, whereas a descriptor that has no type yet gives a
  // default TDbxType, without asking the cursor to map it.
  if (ordinal < 0 || ordinal >= GetParameterCount()) return std::nullopt;
  const TParamDesc& param = Params().GetItem(ordinal);
  const TDbxType type =
      param.GetDataType() == fdtUnknown ? TDbxType{} : cursor_->DataTypeToDbxType(param.GetDataType());
  return TParameterType{type, param.GetSize(), param.GetScale(), param.IsNull()};
}

}  // namespace quillon
