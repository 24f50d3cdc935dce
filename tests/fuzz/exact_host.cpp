/*
 * Drives the driver through its C interface with output buffers of exactly the size that each call
 * may fill. Connections and commands come as owned handles; rows are then read either with the
 * getter that fits a column or with all getters in turn. Almost every status passes through
 * Succeeded, which accepts ordinary failures but stops the run when a message tells of a fault
 * inside the driver. Wrong types, odd offsets and refused calls are therefore welcome input.
 */
#include "fuzz/exact_host.h"

#include <optional>

namespace quillon {
namespace {

// How the consistency checks and the standard library's own exceptions begin their messages.
constexpr std::u16string_view kInnerFaults[] = {u"Assertion failure",
                                                u"Unknown failure",
                                                u"Invalid class typecast",
                                                u"basic_string",
                                                u"vector::",
                                                u"std::",
                                                u"bad ",
                                                u"cannot create std::"};

// What the reader's metadata says of a column. The zeros remain when the metadata cannot be had,
// and then lead to empty buffers.
struct Column {
  int32_t Type = 0;
  int32_t Length = 0;

  // What the getter of its type writes.
  int64_t ValueBytes() const {
    // Booleans and 8-bit integers take two bytes, as they are written as 16-bit words.
    static constexpr std::pair<int32_t, int64_t> kSizes[] = {{xtBoolean, 2},
                                                             {xtInt8, 2},
                                                             {xtUInt8, 2},
                                                             {xtInt16, 2},
                                                             {xtUInt16, 2},
                                                             {xtInt32, 4},
                                                             {xtUInt32, 4},
                                                             {xtSingle, 4},
                                                             {xtDate, 4},
                                                             {xtTime, 4},
                                                             {xtInt64, 8},
                                                             {xtFloat, 8},
                                                             {xtTimeStamp, 8},
                                                             {xtBcd, sizeof(DbxBcd)},
                                                             {xtFmtBcd, sizeof(DbxBcd)},
                                                             {xtDateTime, sizeof(DbxTimeStamp)}};
    for (const auto& [type, bytes] : kSizes) {
      if (type == Type) return bytes;
    }
    // A wide string of Length 10 takes 20 bytes, and variable bytes of Length 10 take 12, two of
    // them besides the data. A blob has no fixed size.
    return Type == xtWideString ? 2 * Length : Type == xtVarBytes ? Length + 2 : Type == xtBlob ? 0 : Length;
  }
};

std::optional<Column> ColumnAt(DbxHandle reader, int32_t ordinal) {
  Column column;
  int32_t other = 0;
  // `other` takes every result that is not needed here.
  const DbxStatus status = DBXReader_GetColumnMetadata(reader, ordinal, Room(DBX_NAME_CAPACITY * sizeof(DbxChar)),
                                                       &column.Type, &other, &column.Length, &other, &other, &other);
  return Succeeded(reader, status) ? std::optional(column) : std::nullopt;
}

// T follows from the getter. `bytes` is passed where the getter writes something other than one T,
// as with strings. The outcome is ignored, since a refusal is fine, but Succeeded still inspects
// the message.
template <typename T>
void Get(DbxStatus (*getter)(DbxHandle, int32_t, T*, DbxBool*), DbxHandle row, int32_t ordinal,
         int64_t bytes = sizeof(T)) {
  DbxBool is_null = 0;
  Succeeded(row, getter(row, ordinal, Room(bytes), &is_null));
}

// The getters whose result has the same size for a column and a parameter.
void GetScalars(DbxHandle row, int32_t ordinal) {
  Get(DBXRow_GetInt16, row, ordinal);
  Get(DBXRow_GetInt32, row, ordinal);
  Get(DBXRow_GetInt64, row, ordinal);
  Get(DBXRow_GetDouble, row, ordinal);
  Get(DBXRow_GetBcd, row, ordinal);
  Get(DBXRow_GetTimeStamp, row, ordinal);
  Get(DBXRow_GetTime, row, ordinal);
  Get(DBXRow_GetDate, row, ordinal);
}

// `offset` and `end` count in the value, `value_offset` in the buffer. From 2 to 10 with a value
// offset of 3, the buffer gets 3 + 8 = 11 bytes. A range that ends before it starts adds nothing,
// and Room turns a negative total into an empty buffer.
void GetBytes(DbxHandle reader, int32_t ordinal, const Column& column, int64_t offset, int64_t value_offset,
              int64_t end) {
  const int64_t bytes = column.Type == xtVarBytes ? end + 2 : value_offset + std::max<int64_t>(end - offset, 0);
  int64_t count = 0;
  DbxBool is_null = 0;
  Succeeded(reader, DBXRow_GetBytes(reader, ordinal, offset, Room(bytes), 0, value_offset, end, &count, &is_null));
}

// Asks for the length first, so that the buffer for GetBytes fits the value of this very row and
// not the declared maximum.
void GetWholeValue(DbxHandle reader, int32_t ordinal, const Column& column) {
  DbxBool is_null = 0;
  if (int64_t length = 0; Succeeded(reader, DBXRow_GetByteLength(reader, ordinal, &length, &is_null))) {
    GetBytes(reader, ordinal, column, 0, 0, length);
  }
  // Only GetBytes can read a blob, as its column gives no size for a fixed buffer.
  if (column.Type == xtBlob) return;
  Succeeded(reader, DBXRow_GetFixedBytes(reader, ordinal, Room(column.ValueBytes()), 0, 0, &is_null));
}

}  // namespace

// Statuses other than dsOk and dsFailed, such as the end of the data, give false without a look at
// the message.
bool Succeeded(DbxHandle handle, DbxStatus status) {
  if (status != dsFailed) return status == dsOk;
  int32_t length = 0;
  DBXBase_GetErrorMessageLength(handle, status, &length);
  // One more than the length, for the terminator. The zeroed buffer also reads as an empty text if
  // no message is written.
  std::vector<DbxChar> message(length + 1);
  DBXBase_GetErrorMessage(handle, status, message.data());
  // The faults are matched as prefixes, so a message that merely quotes such words further on is
  // still an ordinary failure.
  for (const std::u16string_view fault : kInnerFaults) {
    if (std::u16string_view(message.data()).starts_with(fault)) FailAssertion(message.data());
  }
  return false;
}

OwnedHandle NewConnection() {
  // Made on the first call and shared by all connections from then on; it is not closed.
  static const DbxHandle driver = [] {
    DbxHandle made = nullptr;
    getSQLDriverSQLiteDirect(nullptr, nullptr, &made);
    return made;
  }();
  DbxHandle connection = nullptr;
  Require(DBXDriver_CreateConnection(driver, &connection) == dsOk, "there is a connection");
  return {connection, DBXBase_Close};
}

OwnedHandle NewCommand(DbxHandle connection, const DbxChar* type) {
  DbxHandle command = nullptr;
  Require(DBXConnection_CreateCommand(connection, type, &command) == dsOk, "there is a command");
  return {command, DBXBase_Close};
}

bool Connect(DbxHandle connection, const ConnectParameters& parameters) {
  std::vector<const DbxChar*> names{u"Database"};
  std::vector<const DbxChar*> values{u":memory:"};
  // The pointers borrow from `parameters`, which must not change until the connect call returns.
  for (const auto& [name, value] : parameters) {
    names.push_back(name.c_str());
    values.push_back(value.c_str());
  }
  const auto count = static_cast<int32_t>(names.size());
  return Succeeded(connection, DBXConnection_Connect(connection, count, names.data(), values.data()));
}

bool Exec(DbxHandle connection, const std::u16string& sql) {
  // The command is closed when this function returns.
  const OwnedHandle command = NewCommand(connection, u"Dbx.SQL");
  DbxHandle reader = nullptr;
  return Succeeded(command.get(), DBXCommand_ExecuteImmediate(command.get(), sql.c_str(), &reader));
}

// Tries the getters regardless of the column's type, so most of them may be refused. Without
// metadata the column counts as one of type 0 and length 0.
void ReadColumn(DbxHandle reader, int32_t ordinal, FuzzInput& input) {
  const Column column = ColumnAt(reader, ordinal).value_or(Column());
  GetWholeValue(reader, ordinal, column);
  GetScalars(reader, ordinal);
  Get(DBXRow_GetString, reader, ordinal, column.Length);
  Get(DBXRow_GetWideString, reader, ordinal, column.Length * sizeof(DbxChar));
  // Two bytes each, as in ValueBytes.
  for (const auto getter : {DBXRow_GetBoolean, DBXRow_GetInt8, DBXRow_GetUInt8}) Get(getter, reader, ordinal, 2);
  // Hosts of old versions get singles as doubles, so only a column that is reported as xtSingle is
  // held to four bytes.
  Get(DBXRow_GetSingle, reader, ordinal, column.Type == xtSingle ? sizeof(float) : sizeof(double));

  // Drawn in statements of their own, because C++ does not fix the order in which arguments are
  // evaluated, and one input must always replay alike. Each value lies between -128 and 127, so
  // negative offsets occur.
  const auto offset = input.Value<int8_t>();
  const auto value_offset = input.Value<int8_t>();
  GetBytes(reader, ordinal, column, offset, value_offset, input.Value<int8_t>());
}

// Strings get room for a terminator: a size of 5 gives 6 bytes, or 12 for wide characters, and a
// negative size still leaves one character.
void ReadParameter(DbxHandle command, int32_t ordinal, int64_t size) {
  const int64_t characters = std::max<int64_t>(size, 0) + 1;
  GetScalars(command, ordinal);
  Get(DBXRow_GetString, command, ordinal, characters);
  Get(DBXRow_GetWideString, command, ordinal, characters * sizeof(DbxChar));
  Get(DBXRow_GetBoolean, command, ordinal, size);
  // One byte here, unlike the two that a column's 8-bit getters get.
  for (const auto getter : {DBXRow_GetInt8, DBXRow_GetUInt8}) Get(getter, command, ordinal, 1);
  Get(DBXRow_GetSingle, command, ordinal, sizeof(float));

  int32_t other = 0;
  int64_t count = 0;
  Succeeded(command, DBXRow_GetBytes(command, ordinal, 0, Room(size), 0, 0, size, &count, &other));
  // `other` and `count` are reused for several results, as none of them is read.
  Succeeded(command, DBXCommand_GetParameterType(command, ordinal, &other, &other, &count, &count, &other, &other));
}

int ReadRows(DbxHandle reader) {
  int rows = 0;
  int32_t columns = 0;
  Succeeded(reader, DBXReader_GetColumnCount(reader, &columns));
  // Ends at the first move that does not succeed, be it the end of the data or a failure. Rows
  // before it are counted either way.
  for (; Succeeded(reader, DBXReader_Next(reader)); ++rows) {
    for (int32_t ordinal = 0; ordinal < columns; ++ordinal) {
      // The metadata is asked for again on each row, and a column without it is skipped.
      if (const auto column = ColumnAt(reader, ordinal)) GetWholeValue(reader, ordinal, *column);
    }
  }
  return rows;
}

}  // namespace quillon
