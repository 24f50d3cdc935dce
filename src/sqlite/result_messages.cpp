/*
 * Turns an engine result code into English text. GetResultMessage searches the primary codes
 * first, then the extended ones, for which it gives the constant's name after a prefix, and ends
 * with a fixed text for any other number. Both tables are constants, so a lookup changes no state
 * and needs neither a connection nor a loaded engine.
 */
#include <string_view>

#include "platform/text.h"
#include "sqlite/sqlite_api.h"

namespace quillon {
namespace {

// The text is a view of a string literal, which lasts as long as the program, so a row owns
// nothing.
struct ResultText {
  int Code;
  std::u16string_view Text;
};

// SQLITE_OK, SQLITE_ROW and SQLITE_DONE are no errors but have rows too, so the answer of a
// successful call or step can also be shown.
constexpr ResultText SQLiteResultMessages[] = {
    {SQLITE_OK, u"not an error"},
    {SQLITE_ERROR, u"SQL error or missing database"},
    {SQLITE_INTERNAL, u"Internal logic error in SQLite"},
    {SQLITE_PERM, u"Access permission denied"},
    {SQLITE_ABORT, u"Callback routine requested an abort"},
    {SQLITE_BUSY, u"The database file is locked"},
    {SQLITE_LOCKED, u"A table in the database is locked"},
    {SQLITE_NOMEM, u"A malloc() failed"},
    {SQLITE_READONLY, u"Attempt to write a readonly database"},
    {SQLITE_INTERRUPT, u"Operation terminated by sqlite3_interrupt()"},
    {SQLITE_IOERR, u"Some kind of disk I/O error occurred"},
    {SQLITE_CORRUPT, u"The database disk image is malformed"},
    {SQLITE_NOTFOUND, u"NOT USED. Table or record not found"},
    {SQLITE_FULL, u"Insertion failed because database is full"},
    {SQLITE_CANTOPEN, u"Unable to open the database file"},
    {SQLITE_PROTOCOL, u"NOT USED. Database lock protocol error"},
    {SQLITE_EMPTY, u"Database is empty "},
    {SQLITE_SCHEMA, u"The database schema changed"},
    {SQLITE_TOOBIG, u"String or BLOB exceeds size limit"},
    {SQLITE_CONSTRAINT, u"Abort due to constraint violation"},
    {SQLITE_MISMATCH, u"Data type mismatch"},
    {SQLITE_MISUSE, u"Library used incorrectly"},
    {SQLITE_NOLFS, u"Uses OS features not supported on host"},
    {SQLITE_AUTH, u"Authorization denied"},
    {SQLITE_FORMAT, u"Auxiliary database format error"},
    {SQLITE_RANGE, u"2nd parameter to sqlite3_bind out of range"},
    {SQLITE_NOTADB, u"File opened that is not a database file"},
    {SQLITE_ROW, u"sqlite3_step() has another row ready"},
    {SQLITE_DONE, u"sqlite3_step() has finished executing"},
};

// An extended code keeps its primary code in the low byte and a detail number above it:
// SQLITE_IOERR_READ is 10 + 256 = 266. No row can therefore equal one of the primary table. The
// rows run in ascending order, but the search does not depend on it.
constexpr ResultText kExtendedNames[] = {
    {SQLITE_BUSY_RECOVERY, u"SQLITE_BUSY_RECOVERY"},
    {SQLITE_LOCKED_SHAREDCACHE, u"SQLITE_LOCKED_SHAREDCACHE"},
    {SQLITE_READONLY_RECOVERY, u"SQLITE_READONLY_RECOVERY"},
    {SQLITE_IOERR_READ, u"SQLITE_IOERR_READ"},
    {SQLITE_CORRUPT_VTAB, u"SQLITE_CORRUPT_VTAB"},
    {SQLITE_CANTOPEN_NOTEMPDIR, u"SQLITE_CANTOPEN_NOTEMPDIR"},
    {SQLITE_ABORT_ROLLBACK, u"SQLITE_ABORT_ROLLBACK"},
    {SQLITE_READONLY_CANTLOCK, u"SQLITE_READONLY_CANTLOCK"},
    {SQLITE_IOERR_SHORT_READ, u"SQLITE_IOERR_SHORT_READ"},
    {SQLITE_CANTOPEN_ISDIR, u"SQLITE_CANTOPEN_ISDIR"},
    {SQLITE_IOERR_WRITE, u"SQLITE_IOERR_WRITE"},
    {SQLITE_IOERR_FSYNC, u"SQLITE_IOERR_FSYNC"},
    {SQLITE_IOERR_DIR_FSYNC, u"SQLITE_IOERR_DIR_FSYNC"},
    {SQLITE_IOERR_TRUNCATE, u"SQLITE_IOERR_TRUNCATE"},
    {SQLITE_IOERR_FSTAT, u"SQLITE_IOERR_FSTAT"},
    {SQLITE_IOERR_UNLOCK, u"SQLITE_IOERR_UNLOCK"},
    {SQLITE_IOERR_RDLOCK, u"SQLITE_IOERR_RDLOCK"},
    {SQLITE_IOERR_DELETE, u"SQLITE_IOERR_DELETE"},
    {SQLITE_IOERR_BLOCKED, u"SQLITE_IOERR_BLOCKED"},
    {SQLITE_IOERR_NOMEM, u"SQLITE_IOERR_NOMEM"},
    {SQLITE_IOERR_ACCESS, u"SQLITE_IOERR_ACCESS"},
    {SQLITE_IOERR_CHECKRESERVEDLOCK, u"SQLITE_IOERR_CHECKRESERVEDLOCK"},
    {SQLITE_IOERR_LOCK, u"SQLITE_IOERR_LOCK"},
    {SQLITE_IOERR_CLOSE, u"SQLITE_IOERR_CLOSE"},
    {SQLITE_IOERR_DIR_CLOSE, u"SQLITE_IOERR_DIR_CLOSE"},
    {SQLITE_IOERR_SHMOPEN, u"SQLITE_IOERR_SHMOPEN"},
    {SQLITE_IOERR_SHMSIZE, u"SQLITE_IOERR_SHMSIZE"},
    {SQLITE_IOERR_SHMLOCK, u"SQLITE_IOERR_SHMLOCK"},
    {SQLITE_IOERR_SHMMAP, u"SQLITE_IOERR_SHMMAP"},
    {SQLITE_IOERR_SEEK, u"SQLITE_IOERR_SEEK"},
};

}  // namespace

// The caller gets a string of its own rather than a view of a table.
std::u16string TCustomSQLite3API::GetResultMessage(int code) {
  // The code is compared whole, without masking its low byte. So 266 is not found here as
  // SQLITE_IOERR but goes on to the names below, and an extended code without a row there ends at
  // the last return.
  for (const ResultText& message : SQLiteResultMessages) {
    if (message.Code == code) return std::u16string(message.Text);
  }
  for (const ResultText& name : kExtendedNames) {
    if (name.Code == code) return Concat(u"SQLite extended error: ", name.Text);
  }
  return u"Unknown error";
}

}  // namespace quillon
