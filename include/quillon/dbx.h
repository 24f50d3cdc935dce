/* The C interface of Quillon, a dbExpress driver for SQLite.
 *
 * A host loads quillon40.dll or libquillon40.so at run time and finds these 68 functions by their plain names.
 *
 * Status    Every function returns a TDbxStatus. After dsFailed the reason can be read on the handle that was passed,
 *           until a later failure replaces it; a command and its reader share one message. A handle that is null, or of
 *           a kind that the function does not serve, gives dsInvalidHandle unless stated otherwise.
 * Handles   The host releases drivers, connections and commands with DBXBase_Close(), in any order. A reader and a
 *           parameter row belong to their command, and a transaction to its connection.
 * Pointers  The driver keeps none of the host's, except the trace callback and its value. A null text counts as empty
 *           unless stated otherwise; no other pointer may be null.
 * Text      DbxChar text is UTF-16, and char text is in the ANSI code page (on Linux: the character set of the user's
 *           locale). Text is zero-terminated unless a length goes with it. Lengths count code units.
 * Limits    A buffer with a `max_length` has room for max_length + 1 characters. Of a longer text it receives the first
 *           max_length / 2. With a `max_length` of 0 or less it receives the whole text, however long.
 * Ordinals  Columns and parameters count from 0.
 * Threads   Any thread may use a driver at any time. A connection, with all that was made from it, is used by one
 *           thread at a time.
 * Floating  The driver computes in floating-point settings of its own, whatever the calling thread's: every
 *   point   exception masked, rounding to nearest, the x87 unit at 64-bit precision, and denormals neither flushed to
 *           zero nor read as zero, as a C program starts on Linux. A host's precision, rounding and denormal settings
 *           therefore change nothing that the driver computes, and no value traps: the SQL gives Inf or NULL, and a
 *           getter's conversion that cannot be made fails. Each function gives back the x87 control word and MXCSR as
 *           it found them, with the SSE flags that were raised and no others. Where the thread's settings differ from
 *           the driver's, so are its x87 flags; where they are the same, an x87 flag that the driver raised stays
 *           raised, which traps only where the host unmasks that exception without clearing the flags first. The
 *           trace callback runs with the host's settings, those flags cleared, and the settings that it leaves are
 *           the host's from then on: the driver goes on in its own, and the function gives back the callback's. The
 *           driver's own threads run in its settings. A call that only copies, such as a move to a row already
 *           fetched or past the last one of a result fetched whole, an integer getter of an integer column, or the
 *           getter of a text, double or bytes column of its own kind, runs no floating-point instruction and leaves
 *           the settings alone.
 * Tracing   A connection with a callback is also traced to the SQL trace monitor at "TraceletHost" and "TraceletPort"
 *           (localhost and 1000), as they stand at the process's first event. That event waits up to a second for the
 *           monitor and unloading up to a second and a half; nothing else does, and tracing changes no result.
 */
#ifndef QUILLON_DBX_H
#define QUILLON_DBX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define DBX_CALL __stdcall
#else
#define DBX_CALL
#endif

/* Defined only while the driver itself is built. */
#ifndef DBX_API
#define DBX_API
#endif

typedef int32_t DbxStatus;
typedef int32_t DbxBool; /* the driver writes -1 for true and 0 for false */
typedef char16_t DbxChar;
typedef void* DbxHandle;

/* A packed decimal number of 34 bytes. */
typedef struct DbxBcd {
  uint8_t precision;      /* digits in use, at most 64 */
  uint8_t sign_and_scale; /* 0x80 when negative, plus the number of digits after the point */
  uint8_t digits[32];     /* most significant first, the high nibble before the low */
} DbxBcd;

/* A date and time of 16 bytes. */
typedef struct DbxTimeStamp {
  int16_t year;
  uint16_t month, day, hour, minute, second;
  uint32_t milliseconds;
} DbxTimeStamp;

/* `text` lasts for the call. The result is ignored. */
typedef int32_t(DBX_CALL* DbxTraceCallback)(void* info, int32_t category, const DbxChar* text);

enum TDbxStatus {
  dsOk = 0,
  dsInvalidHandle = 4,
  dsNotSupported = 5,
  dsOutOfRange = 8, /* no such parameter */
  dsEndOfData = 10,
  dsBufferTooSmall = 14,
  dsNoMoreResults = 100,
  dsFailed = 0xFFFF
};

enum TDbxFieldType {
  xtUnknown = 0,
  xtZString = 1,
  xtDate = 2, /* a day number: 0001-01-01 is day 1 */
  xtBlob = 3,
  xtBoolean = 4,
  xtInt16 = 5,
  xtInt32 = 6,
  xtFloat = 7,
  xtBcd = 8,
  xtBytes = 9,
  xtTime = 10,      /* milliseconds since midnight */
  xtTimeStamp = 11, /* a double: the day number times 86,400,000, plus the time */
  xtUInt16 = 12,
  xtUInt32 = 13,
  xtVarBytes = 15,
  xtCursor = 17,
  xtInt64 = 18,
  xtAdt = 20,
  xtArray = 21,
  xtRef = 22,
  xtTable = 23,
  xtDateTime = 24, /* a DbxTimeStamp */
  xtFmtBcd = 25,
  xtWideString = 26,
  xtSingle = 27,
  xtInt8 = 28,
  xtUInt8 = 29,
  xtVariant = 35
};

enum TDbxFieldSubType {
  xsNone = 0,
  xsMoney = 21,  /* of xtFloat */
  xsMemo = 22,   /* of xtBlob: char text */
  xsBinary = 23, /* of xtBlob */
  xsFixed = 31,  /* of xtZString */
  xsWide = 32    /* of xtBlob and the strings: UTF-16 text */
};

enum TDbxColumnFlag { cfNullable = 1, cfReadOnly = 2, cfSearchable = 4, cfAutoIncrement = 8 };

enum TDbxDirection { drUnknown = 0, drInput = 1, drOutput = 2, drInputOutput = 3, drResult = 4 };

/* The characters, terminator included, of a buffer for a column's name. */
enum { DBX_NAME_CAPACITY = 258 };

/* The driver. The process has one, which lives until it is closed as often as DBXLoader_GetDriver() and the two
 * factories below returned it.
 *
 * The parameter "GetDriverFunc" names one of the two factories below; anything else gives dsNotSupported. The factory
 * that makes the driver decides whether its connections load an SQLite library or use the one that is compiled in
 * (Direct). The factories ignore both texts. Out of memory, these three give dsFailed and no message. */
DBX_API DbxStatus DBX_CALL DBXLoader_GetDriver(int32_t count, const DbxChar* const* names, const DbxChar* const* values,
                                               void* context, DbxHandle* driver);
DBX_API DbxStatus DBX_CALL getSQLDriverSQLite(const DbxChar* vendor_lib, const DbxChar* library_name,
                                              DbxHandle* driver);
DBX_API DbxStatus DBX_CALL getSQLDriverSQLiteDirect(const DbxChar* vendor_lib, const DbxChar* library_name,
                                                    DbxHandle* driver);
DBX_API DbxStatus DBX_CALL DBXDriver_CreateConnection(DbxHandle driver, DbxHandle* connection);
DBX_API DbxStatus DBX_CALL DBXDriver_GetVersion(DbxHandle driver, DbxChar* version, int32_t max_length);

/* Any handle but a transaction's. `message` has room for `length` + 1 characters; `status` is not used. A driver or a
 * metadata command that has no message writes nothing.
 *
 * Closing a connection rolls back its transaction and releases the file; its commands can then only be closed. Closing
 * a reader releases its rows and leaves the handle valid, until its command is closed. */
DBX_API DbxStatus DBX_CALL DBXBase_GetErrorMessageLength(DbxHandle handle, int32_t status, int32_t* length);
DBX_API DbxStatus DBX_CALL DBXBase_GetErrorMessage(DbxHandle handle, int32_t status, DbxChar* message);
DBX_API DbxStatus DBX_CALL DBXBase_Close(DbxHandle handle);

/* Connections. Parameter names match in any case, the first of a name counts, and unknown ones are ignored. After a
 * disconnect an open reader fails once it needs a row that it has not fetched, and executing a command connects again.
 * Options stay set from one connect to the next, but "NewEncryptionKey" serves only one, successful or not. A connect
 * that refuses a value, such as an integer that does not parse or a "DateFormat" that does not read back its dates,
 * takes none of its parameters, that key neither. */
DBX_API DbxStatus DBX_CALL DBXConnection_Connect(DbxHandle connection, int32_t count, const DbxChar* const* names,
                                                 const DbxChar* const* values);
DBX_API DbxStatus DBX_CALL DBXConnection_Disconnect(DbxHandle connection);

/* A null `callback` turns tracing off. */
DBX_API DbxStatus DBX_CALL DBXConnection_SetCallbackEvent(DbxHandle connection, void* info, DbxTraceCallback callback);

/* Always dsNotSupported: the catalogue is read through a command of type "Dbx.MetaData". */
DBX_API DbxStatus DBX_CALL DBXConnection_GetMetaData(DbxHandle connection, void* out);

/* "ProductVersion", "Database", "UnicodeEncoding", "UseUnicode" or "UseQuoteChar", spelt exactly so. A property without
 * a value gives dsNotSupported and an empty text. */
DBX_API DbxStatus DBX_CALL DBXConnection_GetVendorProperty(DbxHandle connection, const DbxChar* name, DbxChar* value,
                                                           int32_t max_length);

/* Every type but "Dbx.MetaData" and "Dbx.StoredProcedure" makes an SQL command.
 *
 * A metadata command takes one of these texts, whose word may be in any case. Another word gives dsNotSupported.
 *
 *   GetDatabase                           one row about the driver's abilities
 *   GetTables [pattern [Table] [View]]    without a type, the tables; a pattern of % is all of them; it is matched
 *                                         with LIKE in any case, so _ is any one character, and in quotes it can
 *                                         also have %
 *   GetColumns table.column               both parts are needed; a column of % is all of them
 *   GetIndexes table                      one row for each column of each index; an expression has a null name
 *   GetProcedureParameters, GetPackages   no rows
 *   GetProcedures, GetDataTypes, GetUsers dsFailed
 *
 * GetColumns and GetIndexes fail without a table name, and a table part of % alone, bare or in double or single quotes,
 * counts as none; in brackets or backquotes it names the table %. Otherwise % and _ are plain characters in their
 * names, and letters match in any case. A name may be quoted as in SQL; a schema and a catalog before it are ignored.
 * The names in an answer are char text of at most 100 bytes. A column has the type that a query reports for its
 * declaration, but a TIMESTAMPTZ column, which fails a query that selects it, is a memo. COLUMN_TYPENAME is empty, and
 * COLUMN_NULLABLE is 0 only for a column declared NOT NULL. A metadata command does not connect by itself: while the
 * connection is not open, GetDatabase and the texts without rows still answer, and a text that needs a query fails. Its
 * answer outlasts a disconnect. The reason for its failure is read on the connection, or on the command once the
 * connection is closed. */
DBX_API DbxStatus DBX_CALL DBXConnection_CreateCommand(DbxHandle connection, const DbxChar* command_type,
                                                       DbxHandle* command);

/* Transactions do not nest. A failed begin gives a null handle. A commit or rollback ends the connection's transaction
 * whatever handle it is given, null included, and releases that handle only when it succeeds. The isolation level of
 * the last begin is reported back, but has no effect. */
DBX_API DbxStatus DBX_CALL DBXConnection_BeginTransaction(DbxHandle connection, DbxHandle* transaction,
                                                          int32_t isolation);
DBX_API DbxStatus DBX_CALL DBXConnection_Commit(DbxHandle connection, DbxHandle transaction);
DBX_API DbxStatus DBX_CALL DBXConnection_Rollback(DbxHandle connection, DbxHandle transaction);
DBX_API DbxStatus DBX_CALL DBXConnection_GetIsolation(DbxHandle connection, int32_t* isolation);

/* Commands. A text may hold several statements, of which the last gives the rows. `reader` receives the command's one
 * reader, or null when there is no result set. A new text or execution closes the reader first. `parameter_count` is
 * not used, and there never is a next reader. */
DBX_API DbxStatus DBX_CALL DBXCommand_Prepare(DbxHandle command, const DbxChar* sql, int32_t parameter_count);
DBX_API DbxStatus DBX_CALL DBXCommand_Execute(DbxHandle command, DbxHandle* reader);
DBX_API DbxStatus DBX_CALL DBXCommand_ExecuteImmediate(DbxHandle command, const DbxChar* sql, DbxHandle* reader);
DBX_API DbxStatus DBX_CALL DBXCommand_GetNextReader(DbxHandle command, DbxHandle* reader);
DBX_API DbxStatus DBX_CALL DBXCommand_GetRowsAffected(DbxHandle command, int64_t* count);

/* Both give dsOk for any handle. The first has no effect; the second sets how many rows are fetched at a time, and
 * ignores a size below 1. */
DBX_API DbxStatus DBX_CALL DBXCommand_SetMaxBlobSize(DbxHandle command, int64_t size);
DBX_API DbxStatus DBX_CALL DBXCommand_SetRowSetSize(DbxHandle command, int64_t size);

/* Parameters. A parameter gets its value so: DBXCommand_Prepare() the text, declare the parameter with
 * DBXParameterRow_SetParameterType(), set its value with a DBXWritableRow_Set...() function, and DBXCommand_Execute().
 * Setting an ordinal that is not declared gives dsOutOfRange. Declarations and values last from text to text, and so
 * may also come before the prepare.
 *
 * Ordinal n - 1 goes to the marker ?n. Any other marker takes the ordinal after the highest one so far in the whole
 * text, and a :name that is used again keeps its ordinal.
 *
 * The parameter row is the command's own handle: closing either closes both, and must be done only once. The count and
 * the types are those of the values set so far. `name` is not used. A marker that has no value is NULL while a higher
 * ordinal has been set, or declared for output; one past them all fails with "Incorrect parameter.". */
DBX_API DbxStatus DBX_CALL DBXCommand_CreateParameterRow(DbxHandle command, DbxHandle* row);
DBX_API DbxStatus DBX_CALL DBXCommand_GetParameterCount(DbxHandle command, int32_t* count);
DBX_API DbxStatus DBX_CALL DBXCommand_GetParameterType(DbxHandle command, int32_t ordinal, int32_t* type,
                                                       int32_t* subtype, int64_t* size, int64_t* precision,
                                                       int32_t* scale, DbxBool* nullable);
DBX_API DbxStatus DBX_CALL DBXParameterRow_SetParameterType(DbxHandle row, int32_t ordinal, const DbxChar* name,
                                                            int32_t child_position, int32_t direction, int32_t type,
                                                            int32_t subtype, int64_t size, int64_t precision,
                                                            int32_t scale);

/* The setters copy a value into a declared parameter; one that fails leaves the old value. SetString and SetWideString
 * take the exact length of `text` in code units, without a terminator: the value is that many code units, zeros
 * included. The declared size never cuts a value, and a value that the declared type cannot hold keeps the type of its
 * setter. The declared type gives these their meaning:
 *
 *   the 32-bit integer setters   xtDate: a day number; xtTime: milliseconds; an unsigned type: the bits of the number
 *   SetInt8, SetUInt8, SetInt16  the setter's own type: only the low 8 or 16 bits of `value` count
 *   SetInt64                     xsMoney: ten-thousandths
 *   SetDouble                    xtTimeStamp: milliseconds
 *
 * Moments are stored as text in the connection's "DateFormat" and "TimeFormat", and so without milliseconds by default.
 * A null `text` or time stamp sets NULL, as does a DbxBcd of precision 0. SQLite has no decimal type: a DbxBcd is
 * stored exactly when it is a 64-bit integer, and else as the nearest double. SetTimeStampOffset reads the DbxTimeStamp
 * at the start of its value. */
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetNull(DbxHandle row, int32_t ordinal);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetString(DbxHandle row, int32_t ordinal, const char* text, int64_t length);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetWideString(DbxHandle row, int32_t ordinal, const DbxChar* text,
                                                        int64_t length);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetBoolean(DbxHandle row, int32_t ordinal, int32_t value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetUInt8(DbxHandle row, int32_t ordinal, int32_t value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetInt8(DbxHandle row, int32_t ordinal, int32_t value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetInt16(DbxHandle row, int32_t ordinal, int32_t value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetInt32(DbxHandle row, int32_t ordinal, int32_t value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetInt64(DbxHandle row, int32_t ordinal, int64_t value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetSingle(DbxHandle row, int32_t ordinal, float value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetDouble(DbxHandle row, int32_t ordinal, double value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetBcd(DbxHandle row, int32_t ordinal, DbxBcd value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetTimeStamp(DbxHandle row, int32_t ordinal, const DbxTimeStamp* value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetTimeStampOffset(DbxHandle row, int32_t ordinal, const void* value);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetTime(DbxHandle row, int32_t ordinal, int32_t milliseconds);
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetDate(DbxHandle row, int32_t ordinal, int32_t day_number);

/* Sets the bytes from `source_offset` up to `bytes_length`; `length` is not used. An empty array, which may be null, is
 * an empty value. A value is written whole: a `destination_offset` above 0 gives dsNotSupported. */
DBX_API DbxStatus DBX_CALL DBXWritableRow_SetBytes(DbxHandle row, int32_t ordinal, int64_t destination_offset,
                                                   const uint8_t* bytes, int32_t bytes_length, int64_t source_offset,
                                                   int64_t length);

/* Readers. A reader starts before its first row, and DBXReader_Next() gives dsEndOfData after the last. `name` has room
 * for DBX_NAME_CAPACITY characters. A string column's `length` counts characters, the terminator included. */
DBX_API DbxStatus DBX_CALL DBXReader_GetColumnCount(DbxHandle reader, int32_t* count);
DBX_API DbxStatus DBX_CALL DBXReader_GetColumnMetadata(DbxHandle reader, int32_t ordinal, DbxChar* name, int32_t* type,
                                                       int32_t* subtype, int32_t* length, int32_t* precision,
                                                       int32_t* scale, int32_t* flags);
DBX_API DbxStatus DBX_CALL DBXReader_Next(DbxHandle reader);

/* The getters read a column of a reader's current row, or a parameter of a command. They write no value for NULL, and
 * without a current row every column is NULL.
 *
 * A column is read with the getter of its type. Integers, Booleans, dates and times are all integers here, and are also
 * read with any getter of these that is wide enough. A 64-bit integer column that is told as xtBcd or xtFmtBcd is also
 * read with GetInt64. GetTimeStamp converts any value that it can, a number as days since 1899-12-30. Another getter
 * fails.
 * A parameter is converted to the getter's type. Where the pointer's type does not say what is written:
 *
 *                      for a column                                  for a parameter
 *   the strings        at most its `length`, the terminator          at most `size` characters and the terminator
 *                      included; a longer value is cut
 *   GetBoolean         16 bits: 0 or 1                               `size` bytes, which must be 1, 2 or 4
 *   GetInt8, GetUInt8  16 bits, with the value in the low 8          8 bits
 *   GetSingle          a float for xtSingle, a double for xtFloat    a float
 *   GetFixedBytes      what the getter of its type writes            what the getter of its type writes
 *
 * GetTimeStampOffset serves no handle. */
DBX_API DbxStatus DBX_CALL DBXRow_GetString(DbxHandle row, int32_t ordinal, char* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetWideString(DbxHandle row, int32_t ordinal, DbxChar* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetBoolean(DbxHandle row, int32_t ordinal, void* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetUInt8(DbxHandle row, int32_t ordinal, void* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetInt8(DbxHandle row, int32_t ordinal, void* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetInt16(DbxHandle row, int32_t ordinal, int16_t* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetInt32(DbxHandle row, int32_t ordinal, int32_t* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetInt64(DbxHandle row, int32_t ordinal, int64_t* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetSingle(DbxHandle row, int32_t ordinal, void* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetDouble(DbxHandle row, int32_t ordinal, double* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetBcd(DbxHandle row, int32_t ordinal, DbxBcd* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetTimeStamp(DbxHandle row, int32_t ordinal, DbxTimeStamp* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetTimeStampOffset(DbxHandle row, int32_t ordinal, void* value, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetTime(DbxHandle row, int32_t ordinal, int32_t* milliseconds, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetDate(DbxHandle row, int32_t ordinal, int32_t* day_number, DbxBool* is_null);
DBX_API DbxStatus DBX_CALL DBXRow_GetFixedBytes(DbxHandle row, int32_t ordinal, uint8_t* bytes, int32_t unused_a,
                                                int32_t unused_b, DbxBool* is_null);

/* xtBlob and xtBytes: copies the value's bytes from `offset` up to `length` to `bytes` + `value_offset`, and returns
 * how many there were. xtVarBytes: writes a 16-bit count and then that many bytes to the start of `bytes`, which has
 * room for `length` + 2, and returns the count; dsBufferTooSmall when it is above `length`. Any other column:
 * dsNotSupported. A parameter: as GetFixedBytes, at most `size` bytes of a blob, and returns 0; dsBufferTooSmall past
 * `length` bytes. */
DBX_API DbxStatus DBX_CALL DBXRow_GetBytes(DbxHandle row, int32_t ordinal, int64_t offset, uint8_t* bytes,
                                           int32_t unused, int64_t value_offset, int64_t length,
                                           int64_t* returned_length, DbxBool* is_null);

/* xtBlob: the value's size in bytes. xtBytes and xtVarBytes: the column's length, and never NULL. A parameter: 0. Any
 * other column or handle: dsNotSupported. */
DBX_API DbxStatus DBX_CALL DBXRow_GetByteLength(DbxHandle row, int32_t ordinal, int64_t* length, DbxBool* is_null);

/* Writes the empty text: no column of SQLite has an object type. */
DBX_API DbxStatus DBX_CALL DBXRow_GetObjectTypeName(DbxHandle reader, int32_t ordinal, DbxChar* name, int32_t unused);

#ifdef __cplusplus
}
#endif

#endif
