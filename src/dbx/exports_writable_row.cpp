// The exports that set the value of a parameter.

#include <bit>
#include <string_view>

#include "dbx/guard.h"
#include "dbx/qx_sql_command_wrapper.h"

using namespace quillon;

namespace {

// The command loads the library's floating-point settings where it converts a value, and only there.
DbxStatus SetValue(DbxHandle row, int32_t ordinal, const THostValue& value) {
  // Capturing by reference is enough, because the guard runs the action before it returns and
  // `value` lives until then.
  return GuardedInHostSettings<TQxSQLCommandWrapper>(
      row, [&](auto& self) { return self.SetParameterValue(ordinal, value); });
}

// Serves narrow and wide text alike. `length` counts characters of type Char, not bytes, and the
// text needs no terminator.
template <typename Char>
DbxStatus SetText(DbxHandle row, int32_t ordinal, const Char* text, int64_t length) {
  // A null pointer means an SQL null whatever the length says, so this comes before the check of
  // the range. A pointer with length 0 is an empty text instead.
  if (!text) return SetValue(row, ordinal, THostNull{});
  return GuardedInHostSettings<TQxSQLCommandWrapper>(row, [=](auto& self) {
    // Checked inside the action so that the exception becomes dsFailed with a message on the
    // command. Lengths from 0 to 2147483647 pass.
    if (length < 0 || length > INT32_MAX) throw ERangeError(u"The length of the text is out of range");
    return self.SetParameterValue(ordinal, std::basic_string_view<Char>(text, static_cast<size_t>(length)));
  });
}

DbxStatus SetTimeStamp(DbxHandle row, int32_t ordinal, const void* value) {
  // A null pointer sets the parameter to null. Otherwise the structure is read during the call,
  // and the host's pointer is not kept.
  return value ? SetValue(row, ordinal, Load<TSQLTimeStamp>(value)) : SetValue(row, ordinal, THostNull{});
}

}  // namespace

DbxStatus DBX_CALL DBXWritableRow_SetNull(DbxHandle row, int32_t ordinal) {
  return SetValue(row, ordinal, THostNull{});
}

DbxStatus DBX_CALL DBXWritableRow_SetString(DbxHandle row, int32_t ordinal, const char* text, int64_t length) {
  return SetText(row, ordinal, text, length);
}

DbxStatus DBX_CALL DBXWritableRow_SetWideString(DbxHandle row, int32_t ordinal, const DbxChar* text, int64_t length) {
  return SetText(row, ordinal, text, length);
}

DbxStatus DBX_CALL DBXWritableRow_SetBoolean(DbxHandle row, int32_t ordinal, int32_t value) {
  // Any value but 0 counts as true, which includes the -1 that ToDbxBool() gives for true.
  return SetValue(row, ordinal, value != 0);
}

DbxStatus DBX_CALL DBXWritableRow_SetUInt8(DbxHandle row, int32_t ordinal, int32_t value) {
  // The three small integers arrive as int32_t, so the type code has to travel with the number.
  // Without it they could not be told from the value of DBXWritableRow_SetInt32().
  return SetValue(row, ordinal, THostSmallInt{value, xtUInt8});
}

DbxStatus DBX_CALL DBXWritableRow_SetInt8(DbxHandle row, int32_t ordinal, int32_t value) {
  return SetValue(row, ordinal, THostSmallInt{value, xtInt8});
}

DbxStatus DBX_CALL DBXWritableRow_SetInt16(DbxHandle row, int32_t ordinal, int32_t value) {
  return SetValue(row, ordinal, THostSmallInt{value, xtInt16});
}

DbxStatus DBX_CALL DBXWritableRow_SetInt32(DbxHandle row, int32_t ordinal, int32_t value) {
  // The C++ type of the argument picks the alternative of THostValue, so a cast here would change
  // the type that the parameter sees.
  return SetValue(row, ordinal, value);
}

DbxStatus DBX_CALL DBXWritableRow_SetInt64(DbxHandle row, int32_t ordinal, int64_t value) {
  return SetValue(row, ordinal, value);
}

DbxStatus DBX_CALL DBXWritableRow_SetSingle(DbxHandle row, int32_t ordinal, float value) {
  // Widening a signalling NaN raises invalid operation, so it waits in memory until the guard has loaded the library's
  // settings.
  const volatile float stored = value;
  // Guarded() is used and not SetValue(), because the widening to double is itself a computation.
  // The volatile read keeps the compiler from doing it before the settings are loaded.
  return Guarded<TQxSQLCommandWrapper>(row,
                                       [&](auto& self) { return self.SetParameterValue(ordinal, double{stored}); });
}

DbxStatus DBX_CALL DBXWritableRow_SetDouble(DbxHandle row, int32_t ordinal, double value) {
  return SetValue(row, ordinal, value);
}

DbxStatus DBX_CALL DBXWritableRow_SetBcd(DbxHandle row, int32_t ordinal, DbxBcd value) {
  // The bit_cast copies the bytes unchanged and compiles only while both structures have the same
  // size.
  return SetValue(row, ordinal, std::bit_cast<TBcdValue>(value));
}

DbxStatus DBX_CALL DBXWritableRow_SetTimeStamp(DbxHandle row, int32_t ordinal, const DbxTimeStamp* value) {
  return SetTimeStamp(row, ordinal, value);
}

DbxStatus DBX_CALL DBXWritableRow_SetTimeStampOffset(DbxHandle row, int32_t ordinal, const void* value) {
  // Reads a TSQLTimeStamp from the host's structure, just as the call without an offset does.
  return SetTimeStamp(row, ordinal, value);
}

DbxStatus DBX_CALL DBXWritableRow_SetTime(DbxHandle row, int32_t ordinal, int32_t milliseconds) {
  // The wrapper marks the number as a time; a bare int32_t would be taken for an integer
  // parameter. THostDate does the same for a day number.
  return SetValue(row, ordinal, THostTime{milliseconds});
}

DbxStatus DBX_CALL DBXWritableRow_SetDate(DbxHandle row, int32_t ordinal, int32_t day_number) {
  return SetValue(row, ordinal, THostDate{day_number});
}

DbxStatus DBX_CALL DBXWritableRow_SetBytes(DbxHandle row, int32_t ordinal, int64_t destination_offset,
                                           const uint8_t* bytes, int32_t bytes_length, int64_t source_offset,
                                           int64_t length) {
  return GuardedInHostSettings<TQxSQLCommandWrapper>(row, [=](auto& self) {
    // Tested before the ranges, so a positive destination offset gives dsNotSupported even when
    // another argument is invalid too.
    if (destination_offset > 0) return dsNotSupported;
    // subspan() requires an offset no greater than the size. An offset equal to bytes_length is
    // allowed and leaves an empty value, and a null array passes only when bytes_length is 0.
    if (length < 0 || bytes_length < 0 || destination_offset < 0 || source_offset < 0 || source_offset > bytes_length ||
        (!bytes && bytes_length > 0)) {
      throw ERangeError(u"A length or an offset lies outside the array");
    }
    return self.SetParameterValue(ordinal, ByteView(bytes, bytes_length).subspan(static_cast<size_t>(source_offset)));
  });
}
