/*
 * Cuts the engine off from files and bounds its work, and supplies the plain database that targets
 * compare with. ConfineEngine() runs once in a process and registers Confine(), which then sets
 * the limits on each database as it is opened. The databases share ticks_left, so EnterSandbox()
 * has to come before an input's first statement.
 */
#include "fuzz/sandbox.h"

#include <algorithm>
#include <span>

#include "fuzz/fuzz.h"

namespace quillon {
namespace {

constexpr int kStepsPerTick = 1000;
constexpr int kTicksPerInput = 50;
constexpr int kLongestValue = 200'000;

constexpr const char* kPragmas[] = {"database_list", "encryption",  "foreign_keys", "read_uncommitted", "table_info",
                                    "index_info",    "index_xinfo", "index_list",   "foreign_key_list", "table_xinfo"};

// Each gives the same answer every time.
constexpr const char* kFunctions[] = {"char", "count", "length", "like", "lower", "typeof", "upper", "zeroblob"};

int ticks_left = 0;

int RefuseUnless(std::span<const char* const> names, const char* name) {
  const auto matches = [name](const char* allowed) { return sqlite3_stricmp(allowed, name) == 0; };
  return std::ranges::any_of(names, matches) ? SQLITE_OK : SQLITE_DENY;
}

int Authorize(void*, int action, const char* first, const char* second, const char*, const char*) {
  if (action == SQLITE_PRAGMA) return RefuseUnless(kPragmas, first);
  if (action == SQLITE_FUNCTION) return RefuseUnless(kFunctions, second);
  return action == SQLITE_ATTACH || action == SQLITE_CREATE_VTABLE ? SQLITE_DENY : SQLITE_OK;
}

int Confine(sqlite3* database, char**, const void*) {
  sqlite3_set_authorizer(database, Authorize, nullptr);
  // A result other than zero interrupts the statement. Fifty ticks pass and the next one stops it;
  // later statements then stop at their first tick.
  sqlite3_progress_handler(
      database, kStepsPerTick, [](void*) -> int { return --ticks_left < 0; }, nullptr);
  sqlite3_limit(database, SQLITE_LIMIT_LENGTH, kLongestValue);
  return SQLITE_OK;
}

bool ConfineEngine() {
  // Has to precede sqlite3_vfs_find(), which initializes the library; after that sqlite3_config()
  // is refused.
  sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);  // it would hide a database's memory from the sanitizer
  // Static, because the engine keeps the pointer it is given on registration.
  static sqlite3_vfs without_files = *sqlite3_vfs_find(nullptr);
  without_files.xOpen = [](sqlite3_vfs*, const char*, sqlite3_file* file, int, int*) {
    // With null methods the engine does not try to close the file that failed to open.
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  };
  without_files.xDelete = [](sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; };
  without_files.xDlOpen = [](sqlite3_vfs*, const char*) -> void* { return nullptr; };
  while (sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr)) sqlite3_vfs_unregister(vfs);
  return sqlite3_vfs_register(&without_files, 1) == SQLITE_OK &&
         sqlite3_auto_extension(reinterpret_cast<void (*)()>(Confine)) == SQLITE_OK;
}

}  // namespace

void EnterSandbox() {
  static const bool confined = ConfineEngine();
  Require(confined, "the engine is confined");
  ticks_left = kTicksPerInput;
}

Oracle::Oracle() {
  sqlite3* database = nullptr;
  const int code = sqlite3_open(":memory:", &database);
  // Owned before the check, since a failed open can still return a handle that must be closed.
  database_.reset(database);
  Require(code == SQLITE_OK, "a database opens in memory");
}

Oracle::Statement Oracle::Prepare(std::string_view& sql) const {
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(database_.get(), sql.data(), static_cast<int>(sql.size()), &statement, &tail) == SQLITE_OK) {
    // Blanks or a comment alone give a null statement but still shorten `sql`, which tells them
    // from a refusal.
    sql.remove_prefix(tail - sql.data());
  }
  return {statement, sqlite3_finalize};
}

Oracle::Statement Oracle::FirstRow(std::string_view sql) const {
  Statement statement = Prepare(sql);
  if (statement && sqlite3_step(statement.get()) != SQLITE_ROW) statement.reset();
  return statement;
}

std::string_view Oracle::Text(const Statement& statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
  // NULL becomes an empty text. The view stops at the first zero byte and lasts until the
  // statement is stepped or finalized.
  return text ? text : "";
}

}  // namespace quillon
