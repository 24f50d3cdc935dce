/*
 * Carries parameter values between the host and SQLite, and leaves to the base class whatever is
 * not a cursor, blob or memo. Setting a large value first settles its type, then refills the blob
 * that the parameter holds or gives it a new one; reading takes the bytes from that same blob. The
 * record set gets its two options from the connection once, in the constructor.
 */
#include "dbx/lite_command.h"

#include <algorithm>

#include "common/qx_functions.h"
#include "common/store/blob.h"
#include "dbx/lite_connection.h"
#include "dbx/lite_cursor.h"
#include "sqlite/sqlite_record_set.h"

namespace quillon {
namespace {

bool IsLargeObject(TDataTypeCode type) { return type == fdtBlob || type == fdtMemo || type == fdtWideMemo; }

// A memo takes a text in the form that the setter has it.
TDataTypeCode LargeObjectType(TDataTypeCode declared, const THostValue& value) {
  // A blob keeps its type whatever it is given, and raw bytes keep the declared type. Otherwise a
  // memo given UTF-16 text becomes fdtWideMemo, and a wide memo given narrow text becomes fdtMemo.
  if (declared == fdtBlob || std::holds_alternative<ByteView>(value)) return declared;
  return std::holds_alternative<std::u16string_view>(value) ? fdtWideMemo : fdtMemo;
}

// The parameter's blob, where it is of the kind wanted and nothing but the parameter holds it: writing the next value
// into it is then seen by nobody else.
TBlob* BlobToWriteAgain(const TParamDesc& param, bool is_unicode) {
  TObject* object = param.GetValue().ObjectRef();
  if (!object || !IsClassOf(object, TBlob::kClass)) return nullptr;
  auto* blob = static_cast<TBlob*>(object);
  // A count of 1 is the parameter's own reference. The Unicode flag must match too, since it is
  // fixed when the blob is made.
  return blob->RefCount() == 1 && blob->IsUnicode() == is_unicode ? blob : nullptr;
}

std::unique_ptr<TQxSQLCursor> CreateCursor(const TLiteConnection& connection) {
  return std::make_unique<TLiteCursor>(connection.HostVersion());
}

}  // namespace

TLiteCommand::TLiteCommand(TLiteConnection& connection) : TQxSQLCommand(connection, CreateCursor(connection)) {
  TQxRecordSet& record_set = Cursor().GetRecordSet();
  record_set.SetPropValue(pidExtendedFieldsInfo, connection.ExtendedFieldsInfo);
  record_set.SetPropValue(pidUnknownAsString, connection.UnknownAsString);
}

TDbxStatus TLiteCommand::SetParamFromBuffer(TParamDesc& param, TDataTypeCode type, const TQxSQLParameter& declared,
                                            const THostValue& value) {
  if (type == fdtCursor) {
    // A cursor parameter takes no value from the host: it is set to null whatever was passed.
    AssignParam(param, type, declared.Size, Variant::Null());
    return dsOk;
  }
  const std::optional<ByteView> bytes = IsLargeObject(type) ? BytesOf(value) : std::nullopt;
  // Other types, and values that have no bytes to offer, take the general path.
  if (!bytes) return TQxSQLCommand::SetParamFromBuffer(param, type, declared, value);

  type = LargeObjectType(type, value);
  // A UTF-16 unit takes two bytes, so 5 bytes are refused. This happens before the parameter is
  // touched, and its old value stays.
  if (type == fdtWideMemo && bytes->size() % sizeof(char16_t) != 0) {
    throw Exception(u"A wide memo cannot have an odd number of bytes");
  }
  const bool is_unicode = type == fdtWideMemo;
  const auto size = static_cast<int32_t>(std::min<size_t>(bytes->size(), INT32_MAX));
  if (TBlob* blob = BlobToWriteAgain(param, is_unicode)) {
    blob->WriteAllBytes(*bytes);
    // The type is set again because one blob may serve first as fdtBlob and then as fdtMemo,
    // neither of them Unicode.
    param.SetDataType(type);
    param.SetSize(size);
    param.SetNull(false);
    return dsOk;
  }
  const Ref<TBlob> blob = MakeRef<TBlob>(is_unicode);
  blob->WriteAllBytes(*bytes);
  AssignParam(param, type, size, SharedObjectToVariant(*blob));
  return dsOk;
}

TParamReading TLiteCommand::GetParamToBuffer(const TParamDesc& param, int32_t length, TDataTypeCode type) const {
  if (!IsLargeObject(type)) return TQxSQLCommand::GetParamToBuffer(param, length, type);
  const auto& blob = static_cast<const TBlob&>(*param.GetObject());
  // `length` caps the read: 10 of a blob of 25 bytes gives 10. The comparison is unsigned, so a
  // length of -1 reads the whole blob.
  TBytes bytes(std::min<uint32_t>(length, blob.GetSize()));
  blob.ReadAt(0, bytes);
  return {.Bytes = std::move(bytes)};
}

}  // namespace quillon
