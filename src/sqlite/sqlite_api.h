#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

#include "platform/shared_library.h"
#include "sqlite/entry_points.h"

namespace quillon {

// The addresses of the engine's functions, each under the function's own name. Every one can always be called: where a
// function is missing, a stub stands in for it that raises an Exception.
struct TEntryPoints {
  TEntryPoints();

#define QUILLON_DECLARE(name) decltype(&::name) name;  // NOLINT(bugprone-macro-parentheses): a declarator
  QUILLON_SQLITE_ENTRY_POINTS(QUILLON_DECLARE, QUILLON_DECLARE)
  QUILLON_SQLITE_OPTIONAL_ENTRY_POINTS(QUILLON_DECLARE)
#undef QUILLON_DECLARE
};

// Entry points that are bound to the compiled-in engine, or to a client library which the table keeps loaded.
class TCustomSQLite3API : public TEntryPoints {
 public:
  TCustomSQLite3API() = default;
  virtual ~TCustomSQLite3API() { Unload(); }

  // Binds the table as DirectMode and LibraryName say, unless it is bound. A library need not have every function.
  void Load();
  void Unload();
  bool Loaded() const { return loaded_; }

  // The copies are good for as long as `source` stays loaded.
  virtual void CopyEntryPoints(const TCustomSQLite3API& source);

  // Whether result columns tell their origin, and whether a table's columns tell their constraints.
  bool SupportsColumnMetadata() const;
  bool SupportsTableColumnMetadata() const;

  // The text of a result code, for when no database can give a message.
  static std::u16string GetResultMessage(int code);

  std::u16string LibraryName;  // empty for the default
  bool DirectMode = false;

 private:
  void LoadClientLibrary();
  void FreeClientLibrary();
  void LoadEntryPoints();
  void ResetEntryPoints();

  SharedLibrary library_;
  bool loaded_ = false;
};

// The entry points of one connection, with its database.
class TSQLite3API : public TCustomSQLite3API {
 public:
  void CopyEntryPoints(const TCustomSQLite3API& source) override;

  // Of the last failure on the database. The code is 0 when there is no way to tell.
  int GetExtendedErrorCode() const;
  std::u16string GetErrorMessage() const;

  // Each of these answers false, or nothing, when the library cannot tell.
  bool IsOutsideTransaction() const;
  bool IsWriting(sqlite3_stmt* statement) const;
  std::optional<int> RecompileCount(sqlite3_stmt* statement) const;

  // Sets every parameter of `statement` to null, where the library can.
  void ClearBindings(sqlite3_stmt* statement) const;

  sqlite3* DatabaseHandle = nullptr;  // null while no database is open
};

}  // namespace quillon
