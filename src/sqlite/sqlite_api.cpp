#include "sqlite/sqlite_api.h"

#include <mutex>

#include "common/qx_functions.h"
#include "platform/exceptions.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr std::u16string_view kDefaultLibraryName = u"sqlite3.dll";

// The first release whose sqlite3_stmt_status() counts how often a statement was compiled again.
constexpr int kRecompileCountVersion = 3'020'000;

// Serialises the loading and unloading of all tables.
std::mutex& SQLiteAPILock() {
  static std::mutex lock;
  return lock;
}

[[noreturn]] void RaiseNotLinked() { throw Exception(u"SQLite function is not linked"); }

[[noreturn]] void RaiseEncryptionNotSupported() {
  throw Exception(
      u"SQLite DLL that you are using does not support SQLite database encryption. \r"
      u"Please download a new DLL or recompile the existing one with encryption support. ");
}

// Stub<Entry, Raise>::Call has the signature of an entry, and raises.
template <typename Entry, void (*Raise)()>
struct Stub;

template <typename Result, typename... Args, void (*Raise)()>
struct Stub<Result (*)(Args...), Raise> {
  static Result Call(Args...) {
    Raise();
    return Result();
  }
};

template <typename Result, typename... Args, void (*Raise)()>
struct Stub<Result (*)(Args..., ...), Raise> {
  static Result Call(Args... args, ...) { return Stub<Result (*)(Args...), Raise>::Call(args...); }
};

template <typename Entry>
bool IsLinked(Entry entry) {
  return entry != Stub<Entry, RaiseNotLinked>::Call;
}

// Leaves the entry as it is when the library lacks the function.
template <typename Function>
void GetEntryPoint(const SharedLibrary& library, const char* name, Function*& entry) {
  if (Function* found = library.Find<Function>(name)) entry = found;
}

void FillStaticEntryPoints(TEntryPoints& table) {
#define QUILLON_BIND(name) table.name = &::name;
  QUILLON_SQLITE_ENTRY_POINTS(QUILLON_BIND, QUILLON_BIND)
  QUILLON_SQLITE_OPTIONAL_ENTRY_POINTS(QUILLON_BIND)
#undef QUILLON_BIND
}

void LoadStaticEntryPoints(TEntryPoints& table) { FillStaticEntryPoints(table); }

}  // namespace

TEntryPoints::TEntryPoints() {
#define QUILLON_STUB(name) name = Stub<decltype(name), RaiseNotLinked>::Call;
#define QUILLON_KEY_STUB(name) name = Stub<decltype(name), RaiseEncryptionNotSupported>::Call;
  QUILLON_SQLITE_ENTRY_POINTS(QUILLON_STUB, QUILLON_KEY_STUB)
  QUILLON_SQLITE_OPTIONAL_ENTRY_POINTS(QUILLON_STUB)
#undef QUILLON_KEY_STUB
#undef QUILLON_STUB
}

void TCustomSQLite3API::Load() {
  const std::scoped_lock lock(SQLiteAPILock());
  if (loaded_) return;
  if (DirectMode) {
    LoadStaticEntryPoints(*this);
    // Left to the first opens, the engine's start-up would race between threads. An open reports its failure.
    ::sqlite3_initialize();
  } else {
    LoadClientLibrary();
    LoadEntryPoints();
  }
  loaded_ = true;
}

void TCustomSQLite3API::LoadClientLibrary() {
  if (LibraryName.empty()) LibraryName = kDefaultLibraryName;
  library_ = SharedLibrary(LibraryName);
  if (!library_) throw Exception(Concat(u"Cannot load client library: ", LibraryName));
}

void TCustomSQLite3API::LoadEntryPoints() {
  ResetEntryPoints();
#define QUILLON_FIND(name) GetEntryPoint(library_, #name, name);
  QUILLON_SQLITE_ENTRY_POINTS(QUILLON_FIND, QUILLON_FIND)
  QUILLON_SQLITE_OPTIONAL_ENTRY_POINTS(QUILLON_FIND)
#undef QUILLON_FIND

  if (!IsLinked(sqlite3_libversion_number) || sqlite3_libversion_number() < kRecompileCountVersion) {
    sqlite3_stmt_status = TEntryPoints().sqlite3_stmt_status;
  }
}

void TCustomSQLite3API::Unload() {
  const std::scoped_lock lock(SQLiteAPILock());
  loaded_ = false;
  if (library_) FreeClientLibrary();
}

// No entry is left pointing into the library.
void TCustomSQLite3API::FreeClientLibrary() {
  ResetEntryPoints();
  library_ = SharedLibrary();
}

void TCustomSQLite3API::ResetEntryPoints() { static_cast<TEntryPoints&>(*this) = TEntryPoints(); }

void TCustomSQLite3API::CopyEntryPoints(const TCustomSQLite3API& source) {
  static_cast<TEntryPoints&>(*this) = static_cast<const TEntryPoints&>(source);
}

bool TCustomSQLite3API::SupportsColumnMetadata() const {
  return IsLinked(sqlite3_column_origin_name) && IsLinked(sqlite3_column_table_name) &&
         IsLinked(sqlite3_column_database_name);
}

bool TCustomSQLite3API::SupportsTableColumnMetadata() const { return IsLinked(sqlite3_table_column_metadata); }

void TSQLite3API::CopyEntryPoints(const TCustomSQLite3API& source) {
  if (const auto* other = dynamic_cast<const TSQLite3API*>(&source)) DatabaseHandle = other->DatabaseHandle;
  TCustomSQLite3API::CopyEntryPoints(source);
}

int TSQLite3API::GetExtendedErrorCode() const {
  return DatabaseHandle && IsLinked(sqlite3_extended_errcode) ? sqlite3_extended_errcode(DatabaseHandle) : SQLITE_OK;
}

std::u16string TSQLite3API::GetErrorMessage() const { return Utf8ToWide(sqlite3_errmsg(DatabaseHandle)); }

bool TSQLite3API::IsOutsideTransaction() const {
  return DatabaseHandle && IsLinked(sqlite3_get_autocommit) && sqlite3_get_autocommit(DatabaseHandle) != 0;
}

bool TSQLite3API::IsWriting(sqlite3_stmt* statement) const {
  return IsLinked(sqlite3_stmt_readonly) && sqlite3_stmt_readonly(statement) == 0;
}

std::optional<int> TSQLite3API::RecompileCount(sqlite3_stmt* statement) const {
  if (!statement || !IsLinked(sqlite3_stmt_status)) return std::nullopt;
  return sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, /*resetFlg=*/0);
}

void TSQLite3API::ClearBindings(sqlite3_stmt* statement) const {
  if (IsLinked(sqlite3_clear_bindings)) sqlite3_clear_bindings(statement);
}

}  // namespace quillon
