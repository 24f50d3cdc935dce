/*
 * Resolves the driver's exported functions while a Library is being constructed, so an object that
 * exists has all of them. Each import takes its type from the declaration in the interface header
 * and its name from the same token, and goes through Find. The host's objects hold a reference to
 * the Library and call through these members.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/shared_library.h"
#include "quillon/dbx.h"

namespace quillon::host {

// The driver's library, loaded at run time, with a member for each of its functions. A missing one raises
// std::runtime_error.
class Library {
  // `Function` is a pointer type, as decltype(&::name) gives. The symbol is found by name alone,
  // so nothing here compares the library's real signature with the declared one; both must come
  // from the same interface.
  template <typename Function>
  Function Find(const char* name) const {
    // The constructor does not test the load itself. A failed one shows here, at the first import,
    // because member initializers run as part of construction.
    if (!library_) throw std::runtime_error("Cannot load the driver's library");
    auto* const function = library_.Find<void()>(name);
    if (!function) throw std::runtime_error(std::string("The driver's library lacks ") + name);
    // The lookup is made with a placeholder type, void(), and the pointer gets its real type here,
    // before anyone can call it.
    return reinterpret_cast<Function>(function);
  }

  // Must be declared before the imports: members are initialized in the order of their
  // declaration, and every import searches this one.
  SharedLibrary library_;

 public:
  explicit Library(std::u16string_view file) : library_(file) {}

// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a name that is being declared
#define QUILLON_IMPORT(name) const decltype(&::name) name = Find<decltype(&::name)>(#name)
  // Expands to a constant member DBXLoader_GetDriver, set by Find with the text
  // "DBXLoader_GetDriver". The leading :: in the type picks the global function and not the member
  // of the same name that is being declared.
  QUILLON_IMPORT(DBXLoader_GetDriver);
  // Required like the rest, even of a host that does not call it: a library without this export
  // cannot be used through this class.
  QUILLON_IMPORT(getSQLDriverSQLite);
  QUILLON_IMPORT(getSQLDriverSQLiteDirect);
  QUILLON_IMPORT(DBXDriver_CreateConnection);
  QUILLON_IMPORT(DBXDriver_GetVersion);
  // Handle::Message calls this first, to size the buffer that the next function fills.
  QUILLON_IMPORT(DBXBase_GetErrorMessageLength);
  QUILLON_IMPORT(DBXBase_GetErrorMessage);
  QUILLON_IMPORT(DBXBase_Close);
  QUILLON_IMPORT(DBXConnection_Connect);
  QUILLON_IMPORT(DBXConnection_Disconnect);
  QUILLON_IMPORT(DBXConnection_SetCallbackEvent);
  QUILLON_IMPORT(DBXConnection_GetMetaData);
  QUILLON_IMPORT(DBXConnection_GetVendorProperty);
  QUILLON_IMPORT(DBXConnection_CreateCommand);
  QUILLON_IMPORT(DBXConnection_BeginTransaction);
  QUILLON_IMPORT(DBXConnection_Commit);
  QUILLON_IMPORT(DBXConnection_Rollback);
  QUILLON_IMPORT(DBXConnection_GetIsolation);
  QUILLON_IMPORT(DBXCommand_Prepare);
  QUILLON_IMPORT(DBXCommand_Execute);
  QUILLON_IMPORT(DBXCommand_ExecuteImmediate);
  QUILLON_IMPORT(DBXCommand_GetNextReader);
  QUILLON_IMPORT(DBXCommand_GetRowsAffected);
  QUILLON_IMPORT(DBXCommand_SetMaxBlobSize);
  QUILLON_IMPORT(DBXCommand_SetRowSetSize);
  QUILLON_IMPORT(DBXCommand_CreateParameterRow);
  QUILLON_IMPORT(DBXCommand_GetParameterCount);
  QUILLON_IMPORT(DBXCommand_GetParameterType);
  // Command::Declare passes the command's own handle here, not that of a separate row.
  QUILLON_IMPORT(DBXParameterRow_SetParameterType);
  QUILLON_IMPORT(DBXWritableRow_SetNull);
  QUILLON_IMPORT(DBXWritableRow_SetString);
  QUILLON_IMPORT(DBXWritableRow_SetWideString);
  QUILLON_IMPORT(DBXWritableRow_SetBoolean);
  QUILLON_IMPORT(DBXWritableRow_SetUInt8);
  QUILLON_IMPORT(DBXWritableRow_SetInt8);
  QUILLON_IMPORT(DBXWritableRow_SetInt16);
  QUILLON_IMPORT(DBXWritableRow_SetInt32);
  QUILLON_IMPORT(DBXWritableRow_SetInt64);
  QUILLON_IMPORT(DBXWritableRow_SetSingle);
  QUILLON_IMPORT(DBXWritableRow_SetDouble);
  QUILLON_IMPORT(DBXWritableRow_SetBcd);
  QUILLON_IMPORT(DBXWritableRow_SetTimeStamp);
  QUILLON_IMPORT(DBXWritableRow_SetTimeStampOffset);
  QUILLON_IMPORT(DBXWritableRow_SetTime);
  QUILLON_IMPORT(DBXWritableRow_SetDate);
  QUILLON_IMPORT(DBXWritableRow_SetBytes);
  QUILLON_IMPORT(DBXReader_GetColumnCount);
  QUILLON_IMPORT(DBXReader_GetColumnMetadata);
  QUILLON_IMPORT(DBXReader_Next);
  // The getters that Reader::ReadText uses share one shape, which its helpers rely on: handle,
  // ordinal, place for the value, null flag.
  QUILLON_IMPORT(DBXRow_GetString);
  QUILLON_IMPORT(DBXRow_GetWideString);
  QUILLON_IMPORT(DBXRow_GetBoolean);
  QUILLON_IMPORT(DBXRow_GetUInt8);
  QUILLON_IMPORT(DBXRow_GetInt8);
  QUILLON_IMPORT(DBXRow_GetInt16);
  QUILLON_IMPORT(DBXRow_GetInt32);
  QUILLON_IMPORT(DBXRow_GetInt64);
  QUILLON_IMPORT(DBXRow_GetSingle);
  QUILLON_IMPORT(DBXRow_GetDouble);
  QUILLON_IMPORT(DBXRow_GetBcd);
  QUILLON_IMPORT(DBXRow_GetTimeStamp);
  QUILLON_IMPORT(DBXRow_GetTimeStampOffset);
  QUILLON_IMPORT(DBXRow_GetTime);
  QUILLON_IMPORT(DBXRow_GetDate);
  QUILLON_IMPORT(DBXRow_GetFixedBytes);
  // Unlike those getters, this one also takes offsets and a length, so Reader::ReadBytes calls it
  // directly.
  QUILLON_IMPORT(DBXRow_GetBytes);
  QUILLON_IMPORT(DBXRow_GetByteLength);
  // A further function needs one more line before the #undef. The order of the imports only
  // decides which missing function is reported first.
  QUILLON_IMPORT(DBXRow_GetObjectTypeName);
#undef QUILLON_IMPORT
};

}  // namespace quillon::host
