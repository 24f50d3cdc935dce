// The exports that make the driver and its connections, and those that serve every handle.

#include <optional>

#include "dbx/guard.h"
#include "dbx/host.h"
#include "dbx/lite_driver.h"
#include "dbx/mem_sql_cursor.h"
#include "dbx/qx_sql_connection.h"

using namespace quillon;

namespace {

// The match is exact, case included, although the lookup of the property's own name ignores case.
// An absent property arrives as an empty text and so yields nullopt.
std::optional<EngineMode> ModeOfFactory(std::u16string_view name) {
  if (name == u"getSQLDriverSQLite") return EngineMode::kClientLibrary;
  if (name == u"getSQLDriverSQLiteDirect") return EngineMode::kDirect;
  return std::nullopt;
}

// There is no handle yet that could keep a message.
template <typename Make>
DbxStatus HandOutDriver(DbxHandle* driver, Make make) noexcept {
  const TLibraryFloatingPoint floating_point;
  *driver = nullptr;
  // The assignment is reached only when make() returns, so a null *driver afterwards is the sign
  // of a failure.
  IgnoringFailure([&] { *driver = ToHandle(&make()); });
  return *driver ? dsOk : dsFailed;
}

// Frees what the host owns. Nothing that goes wrong on the way keeps it alive.
void CloseObject(TQxSQLObject& object) {
  // A driver is left to Release(), and a reader is closed but not deleted here, so these two
  // return before the owner below takes hold of the object.
  switch (object.Kind()) {
    case hkDriver:
      return static_cast<TQxSQLDriver&>(object).Release();
    case hkReader:
      return IgnoringFailure([&] { static_cast<TMemSQLCursor&>(object).Close(); });
    case hkConnection:
      // The failure is swallowed here and not left to the guard, since an exception would skip the
      // deletion below.
      IgnoringFailure([&] { static_cast<TQxSQLConnection&>(object).Disconnect(); });
      break;
    case hkCommand:
    case hkMetaData:
      break;
  }
  // Deletes the connection, command or metadata at the end of the scope. The handle dangles from
  // then on, so the host must not pass it again.
  const std::unique_ptr<TQxSQLObject> owner(&object);
}

}  // namespace

DbxStatus DBX_CALL DBXLoader_GetDriver(int32_t count, const DbxChar* const* names, const DbxChar* const* values,
                                       void* /*context*/, DbxHandle* driver) {
  const TLibraryFloatingPoint floating_point;
  const THostProperties properties(count, names, values);
  // The name of the factory function picks the mode. With any other name the call ends before
  // HandOutDriver(), and *driver is not written.
  const std::optional<EngineMode> mode = ModeOfFactory(properties.FindPropertyValue(u"GetDriverFunc"));
  if (!mode) return dsNotSupported;
  return HandOutDriver(driver, [&]() -> TLiteDriver& {
    return TLiteDriver::Acquire(*mode, HostVersionOf(properties.FindPropertyValue(u"DriverPackageLoader")));
  });
}

DbxStatus DBX_CALL getSQLDriverSQLite(const DbxChar* /*vendor_lib*/, const DbxChar* /*library_name*/,
                                      DbxHandle* driver) {
  return HandOutDriver(driver, []() -> TLiteDriver& { return TLiteDriver::Acquire(EngineMode::kClientLibrary); });
}

DbxStatus DBX_CALL getSQLDriverSQLiteDirect(const DbxChar* /*vendor_lib*/, const DbxChar* /*library_name*/,
                                            DbxHandle* driver) {
  return HandOutDriver(driver, []() -> TLiteDriver& { return TLiteDriver::Acquire(EngineMode::kDirect); });
}

DbxStatus DBX_CALL DBXDriver_CreateConnection(DbxHandle driver, DbxHandle* connection) {
  *connection = nullptr;
  // release() passes the ownership to the host, which gives it back through DBXBase_Close(). A
  // wrong handle or an exception leaves the null set above.
  return Guarded<TQxSQLDriver>(driver, [=](auto& self) { *connection = ToHandle(self.GetSQLConnection().release()); });
}

DbxStatus DBX_CALL DBXDriver_GetVersion(DbxHandle driver, DbxChar* version, int32_t max_length) {
  // The empty u"" literal joins with the version literal and makes it UTF-16. The driver itself is
  // not used, but the guard still refuses a handle of another kind.
  return Guarded<TQxSQLDriver>(driver, [=](auto&) { CopyStrToBuffer(u"" QUILLON_VERSION, version, max_length); });
}

DbxStatus DBX_CALL DBXBase_GetErrorMessageLength(DbxHandle handle, int32_t /*status*/, int32_t* length) {
  // Counts UTF-16 units without the terminator, so the buffer for DBXBase_GetErrorMessage() needs
  // one more: 12 for a length of 11.
  return Guarded<TQxSQLObject>(handle, [=](auto& self) { *length = static_cast<int32_t>(self.ErrorMessage().size()); });
}

DbxStatus DBX_CALL DBXBase_GetErrorMessage(DbxHandle handle, int32_t /*status*/, DbxChar* message) {
  return Guarded<TQxSQLObject>(handle, [=](auto& self) {
    // A host expects no message of these two, and so may have brought no buffer.
    if (self.ErrorMessage().empty() && (self.Kind() == hkDriver || self.Kind() == hkMetaData)) return;
    CopyStrToBuffer(self.ErrorMessage(), message);
  });
}

DbxStatus DBX_CALL DBXBase_Close(DbxHandle handle) { return Guarded<TQxSQLObject>(handle, CloseObject); }
