// The exports that read: the columns and rows of a reader, and the parameters of a command.

#include <algorithm>
#include <optional>

#include "dbx/guard.h"
#include "dbx/host.h"
#include "dbx/mem_sql_cursor.h"
#include "dbx/qx_sql_command_wrapper.h"

using namespace quillon;

namespace {

// The reader behind a handle, or null for another handle.
TMemSQLCursor* ReaderOf(DbxHandle handle) {
  // The cast goes by way of TQxSQLObject because that is the pointer ToHandle() turned into a
  // handle. A direct cast to the cursor would be wrong wherever the base does not lie at its
  // start.
  return IsHandleOf<TMemSQLCursor>(handle) ? static_cast<TMemSQLCursor*>(static_cast<TQxSQLObject*>(handle)) : nullptr;
}

// `capacity` is that of `buffer`, where the host has told it.
DbxStatus GetParameter(DbxHandle command, int32_t ordinal, TDataTypeCode type, void* buffer, DbxBool* is_null,
                       int64_t capacity = INT64_MAX) {
  // A handle that is not a command's ends in dsInvalidHandle here. GetValue() relies on that for
  // handles that are neither reader nor command.
  return Guarded<TQxSQLCommandWrapper>(command, [=](auto& self) {
    const TParamReading reading = self.ReadParameterValue(ordinal, type);
    // For an ordinal out of range there is no parameter to speak of, so the host's flag stays as
    // it was. With other statuses it is written even though the call may still fail.
    if (reading.Status != dsOutOfRange) *is_null = ToDbxBool(reading.IsNull);
    if (reading.Status != dsOk) return reading.Status;
    // Only DBXRow_GetBytes() passes a capacity; the default lets every size through. With a
    // capacity of 8, a value of 9 bytes returns dsBufferTooSmall and copies nothing.
    if (!reading.IsNull && std::ssize(reading.Bytes) > capacity) return dsBufferTooSmall;
    std::ranges::copy(reading.Bytes, static_cast<uint8_t*>(buffer));
    return dsOk;
  });
}

// Reads a reader's column with `Getter`, or a command's parameter as `type`. Kept out of GetStored(), whose common case
// then needs no stack frame.
template <bool (TMemSQLCursor::*Getter)(int, void*)>
[[gnu::noinline]] DbxStatus GetValue(DbxHandle row, int32_t ordinal, TDataTypeCode type, void* buffer,
                                     DbxBool* is_null) {
  // For a command the getter plays no part: `type` alone says how the parameter is to be read. For
  // a reader it is the other way round, and `type` only helps CopiesOnly() decide whether the
  // floating-point settings must be loaded.
  if (!IsHandleOf<TMemSQLCursor>(row)) return GetParameter(row, ordinal, type, buffer, is_null);
  return GuardedCopying<TMemSQLCursor>(
      row, [=](const auto& self) { return self.CopiesOnly(ordinal, type); },
      [=](auto& self) { *is_null = ToDbxBool((self.*Getter)(ordinal, buffer)); });
}

// GetValue(), for a getter that CopyStored() may serve: then the guard, which would have nothing to catch or mask, is
// skipped.
template <typename Value, bool (TMemSQLCursor::*Getter)(int, void*)>
DbxStatus GetStored(DbxHandle row, int32_t ordinal, TDataTypeCode type, Value* buffer, DbxBool* is_null) {
  // Two answers are folded into the optional: an empty one means that CopyStored() did not serve
  // the call, and a filled one says whether the column is null. Testing it as a plain bool would
  // confuse a value that is not null with a call that was not served.
  if (const TMemSQLCursor* cursor = ReaderOf(row)) {
    if (const std::optional<bool> null = cursor->CopyStored(ordinal, type, buffer)) {
      *is_null = ToDbxBool(*null);
      return dsOk;
    }
  }
  // Reached by a reader whose value needs the getter, by a command, and by a handle of any other
  // kind, which is refused further down.
  return GetValue<Getter>(row, ordinal, type, buffer, is_null);
}

// Passes a count on to the host. The two outputs are written only on dsOk, so after another status
// the host must not read them.
TDbxStatus HandOut(TByteCount bytes, int64_t* count, DbxBool* is_null) {
  if (bytes.Status == dsOk) {
    *count = bytes.Count;
    *is_null = ToDbxBool(bytes.IsNull);
  }
  return bytes.Status;
}

}  // namespace

DbxStatus DBX_CALL DBXReader_GetColumnCount(DbxHandle reader, int32_t* count) {
  return Guarded<TMemSQLCursor>(reader, [=](auto& self) { *count = self.GetColumnCount(); });
}

DbxStatus DBX_CALL DBXReader_GetColumnMetadata(DbxHandle reader, int32_t ordinal, DbxChar* name, int32_t* type,
                                               int32_t* subtype, int32_t* length, int32_t* precision, int32_t* scale,
                                               int32_t* flags) {
  return Guarded<TMemSQLCursor>(reader, [=](auto& self) {
    // The whole description is fetched before the first output is written, so an exception from it
    // leaves the host's variables untouched.
    const TColumnMetadata column = self.GetColumnMetadata(ordinal);
    // The limit leaves out the terminator, hence the 1 taken off the capacity. A longer name is
    // shortened by the rule of CopyStrToBuffer().
    CopyStrToBuffer(column.Name, name, DBX_NAME_CAPACITY - 1);
    *type = column.Type.Type;
    *subtype = column.Type.SubType;
    *length = column.Length;
    *precision = column.Precision;
    *scale = column.Scale;
    *flags = column.Flags;
  });
}

DbxStatus DBX_CALL DBXReader_Next(DbxHandle reader) {
  // The common case needs no guard: it raises nothing, and only moves and copies.
  if (TMemSQLCursor* cursor = ReaderOf(reader)) {
    // An empty result means that the next row is not at hand, and the guarded Next() below has to
    // fetch it.
    if (const std::optional<TDbxStatus> status = cursor->NextAtHand()) return *status;
  }
  // HasNextAtHand() is asked again here to decide whether Next() can run in the host's
  // floating-point settings.
  return GuardedCopying<TMemSQLCursor>(
      reader, [](const auto& self) { return self.HasNextAtHand(); }, [](auto& self) { return self.Next(); });
}

DbxStatus DBX_CALL DBXRow_GetString(DbxHandle row, int32_t ordinal, char* value, DbxBool* is_null) {
  return GetStored<char, &TMemSQLCursor::GetString>(row, ordinal, fdtString, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetWideString(DbxHandle row, int32_t ordinal, DbxChar* value, DbxBool* is_null) {
  // Goes straight to the guarded path; CopyStored() is not tried for wide text.
  return GetValue<&TMemSQLCursor::GetWideString>(row, ordinal, fdtWideString, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetBoolean(DbxHandle row, int32_t ordinal, void* value, DbxBool* is_null) {
  // Reads through the getter that also fills the int16_t of DBXRow_GetInt16(), so a reader's
  // Boolean needs a buffer of that size.
  return GetValue<&TMemSQLCursor::GetShort>(row, ordinal, fdtBoolean, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetUInt8(DbxHandle row, int32_t ordinal, void* value, DbxBool* is_null) {
  // Signed and unsigned bytes share GetByte(). The type code tells them apart only for a parameter
  // and for CopiesOnly().
  return GetValue<&TMemSQLCursor::GetByte>(row, ordinal, fdtUInt8, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetInt8(DbxHandle row, int32_t ordinal, void* value, DbxBool* is_null) {
  return GetValue<&TMemSQLCursor::GetByte>(row, ordinal, fdtInt8, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetInt16(DbxHandle row, int32_t ordinal, int16_t* value, DbxBool* is_null) {
  return GetStored<int16_t, &TMemSQLCursor::GetShort>(row, ordinal, fdtInt16, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetInt32(DbxHandle row, int32_t ordinal, int32_t* value, DbxBool* is_null) {
  // GetLong() stands for 32 bits here, and GetInt64() serves the 64-bit call.
  return GetStored<int32_t, &TMemSQLCursor::GetLong>(row, ordinal, fdtInt32, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetInt64(DbxHandle row, int32_t ordinal, int64_t* value, DbxBool* is_null) {
  return GetStored<int64_t, &TMemSQLCursor::GetInt64>(row, ordinal, fdtInt64, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetSingle(DbxHandle row, int32_t ordinal, void* value, DbxBool* is_null) {
  return GetValue<&TMemSQLCursor::GetSingle>(row, ordinal, fdtSingle, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetDouble(DbxHandle row, int32_t ordinal, double* value, DbxBool* is_null) {
  // fdtFloat is the code for a double; a float goes by fdtSingle.
  return GetStored<double, &TMemSQLCursor::GetDouble>(row, ordinal, fdtFloat, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetBcd(DbxHandle row, int32_t ordinal, DbxBcd* value, DbxBool* is_null) {
  // The cast below lets the cursor write a TBcdValue straight into the host's DbxBcd, so a
  // difference in size must stop the build.
  static_assert(sizeof(DbxBcd) == sizeof(TBcdValue));
  return GetStored<TBcdValue, &TMemSQLCursor::GetBcd>(row, ordinal, fdtFMTBCD, reinterpret_cast<TBcdValue*>(value),
                                                      is_null);
}

DbxStatus DBX_CALL DBXRow_GetTimeStamp(DbxHandle row, int32_t ordinal, DbxTimeStamp* value, DbxBool* is_null) {
  return GetValue<&TMemSQLCursor::GetTimeStamp>(row, ordinal, fdtSQLTimeStamp, value, is_null);
}

DbxStatus DBX_CALL DBXRow_GetTime(DbxHandle row, int32_t ordinal, int32_t* milliseconds, DbxBool* is_null) {
  return GetValue<&TMemSQLCursor::GetTime>(row, ordinal, fdtTime, milliseconds, is_null);
}

DbxStatus DBX_CALL DBXRow_GetDate(DbxHandle row, int32_t ordinal, int32_t* day_number, DbxBool* is_null) {
  return GetValue<&TMemSQLCursor::GetDate>(row, ordinal, fdtDate, day_number, is_null);
}

DbxStatus DBX_CALL DBXRow_GetTimeStampOffset(DbxHandle /*row*/, int32_t /*ordinal*/, void* /*value*/,
                                             DbxBool* /*is_null*/) {
  // The handle is not looked at: readers and commands are refused alike, and no output is written.
  return dsInvalidHandle;
}

DbxStatus DBX_CALL DBXRow_GetFixedBytes(DbxHandle row, int32_t ordinal, uint8_t* bytes, int32_t /*unused_a*/,
                                        int32_t /*unused_b*/, DbxBool* is_null) {
  // The host names no type for raw bytes, so fdtUnknown is passed in its place.
  return GetValue<&TMemSQLCursor::GetValue>(row, ordinal, fdtUnknown, bytes, is_null);
}

DbxStatus DBX_CALL DBXRow_GetBytes(DbxHandle row, int32_t ordinal, int64_t offset, uint8_t* bytes, int32_t /*unused*/,
                                   int64_t value_offset, int64_t length, int64_t* returned_length, DbxBool* is_null) {
  if (IsHandleOf<TQxSQLCommandWrapper>(row)) {
    *returned_length = 0;
    // `length` serves as the capacity of the buffer here, where for a reader it is the number of
    // bytes asked for.
    return GetParameter(row, ordinal, fdtUnknown, bytes, is_null, length);
  }
  if (const TMemSQLCursor* cursor = ReaderOf(row)) {
    // Bytes that the cursor already holds are copied without a guard. An empty optional sends the
    // call on to GetBytes(), which may raise.
    if (const auto count = cursor->CopyHeldBytes(ordinal, offset, length, bytes, value_offset)) {
      return HandOut(*count, returned_length, is_null);
    }
  }
  return GuardedCopying<TMemSQLCursor>(
      row, [=](const auto& self) { return self.CopiesBytesOnly(ordinal); },
      [=](auto& self) {
        // HandOut() runs inside the action, so an exception from GetBytes() leaves the count and
        // the null flag unwritten.
        return HandOut(self.GetBytes(ordinal, offset, length, bytes, value_offset), returned_length, is_null);
      });
}

DbxStatus DBX_CALL DBXRow_GetByteLength(DbxHandle row, int32_t ordinal, int64_t* length, DbxBool* is_null) {
  if (IsHandleOf<TQxSQLCommandWrapper>(row)) return HandOut({}, length, is_null);
  const TMemSQLCursor* cursor = ReaderOf(row);
  // A null handle or one of another kind gives dsNotSupported here, not the dsInvalidHandle that
  // the guard would return.
  if (!cursor) return dsNotSupported;
  // The same two steps as in DBXRow_GetBytes(): first the length of what is held, then the guarded
  // call.
  if (const auto count = cursor->HeldByteLength(ordinal)) return HandOut(*count, length, is_null);
  return GuardedCopying<TMemSQLCursor>(
      row, [=](const auto& self) { return self.CopiesBytesOnly(ordinal); },
      [=](auto& self) { return HandOut(self.GetByteLength(ordinal), length, is_null); });
}

DbxStatus DBX_CALL DBXRow_GetObjectTypeName(DbxHandle reader, int32_t ordinal, DbxChar* name, int32_t /*unused*/) {
  // Only a reader is served; a command's handle gives dsInvalidHandle. The name is copied whole,
  // since no limit is passed.
  return Guarded<TMemSQLCursor>(reader,
                                [=](auto& self) { CopyStrToBuffer(self.GetOption(cuoObjectTypeName, ordinal), name); });
}
