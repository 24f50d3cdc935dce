// The exports that serve a connection handle.

#include <string>

#include "dbx/command_handle.h"
#include "dbx/guard.h"
#include "dbx/host.h"
#include "dbx/qx_sql_connection.h"

using namespace quillon;

// `names` and `values` run in parallel, with `count` entries each.
DbxStatus DBX_CALL DBXConnection_Connect(DbxHandle connection, int32_t count, const DbxChar* const* names,
                                         const DbxChar* const* values) {
  return Guarded<TQxSQLConnection>(connection, [=](auto& self) { self.ConnectWith({count, names, values}); });
}

DbxStatus DBX_CALL DBXConnection_Disconnect(DbxHandle connection) {
  return Guarded<TQxSQLConnection>(connection, [](auto& self) { self.Disconnect(); });
}

DbxStatus DBX_CALL DBXConnection_SetCallbackEvent(DbxHandle connection, void* info, DbxTraceCallback callback) {
  return Guarded<TQxSQLConnection>(connection, [=](auto& self) {
    // Options carry Variants, so both pointers travel as unsigned integers made by
    // AddressOption().
    self.SetOption(cxoCallback, AddressOption(callback));
    self.SetOption(cxoCallbackInfo, AddressOption(info));
  });
}

// Answers without looking at the handle and leaves the output unwritten.
DbxStatus DBX_CALL DBXConnection_GetMetaData(DbxHandle /*connection*/, void* /*out*/) { return dsNotSupported; }

DbxStatus DBX_CALL DBXConnection_GetVendorProperty(DbxHandle connection, const DbxChar* name, DbxChar* value,
                                                   int32_t max_length) {
  return Guarded<TQxSQLConnection>(connection, [=](auto& self) {
    if (!value) return dsNotSupported;
    *value = u'\0';
    // Here the status alone is the answer, and the value stays empty. Without that support the
    // name is looked up like any other property.
    if (HostText(name) == u"SupportsParameterMetaData" && self.SupportsParameterMetaData()) return dsOk;
    CopyStrToBuffer(self.GetVendorProperty(HostText(name)), value, max_length);
    // An empty text stands for an unknown property, so a property whose value is empty is reported
    // as unsupported too.
    return *value ? dsOk : dsNotSupported;
  });
}

// release() gives up the connection's hold on the new command, so the handle is from then on the
// host's to close.
DbxStatus DBX_CALL DBXConnection_CreateCommand(DbxHandle connection, const DbxChar* command_type, DbxHandle* command) {
  *command = nullptr;
  return Guarded<TQxSQLConnection>(
      connection, [=](auto& self) { *command = ToHandle(self.CreateCommand(HostText(command_type)).release()); });
}

DbxStatus DBX_CALL DBXConnection_BeginTransaction(DbxHandle connection, DbxHandle* transaction, int32_t isolation) {
  *transaction = nullptr;
  // Unlike a command, the transaction is returned by reference and nothing is released to the
  // host. The handle is its bare TQxSQLTransaction address, the type to which commit and rollback
  // cast it back.
  return Guarded<TQxSQLConnection>(connection, [=](auto& self) { *transaction = &self.BeginTransaction(isolation); });
}

// The transaction must be a handle from DBXConnection_BeginTransaction(), because the static_cast
// takes the pointer as it stands.
DbxStatus DBX_CALL DBXConnection_Commit(DbxHandle connection, DbxHandle transaction) {
  return Guarded<TQxSQLConnection>(connection,
                                   [=](auto& self) { self.Commit(static_cast<TQxSQLTransaction*>(transaction)); });
}

DbxStatus DBX_CALL DBXConnection_Rollback(DbxHandle connection, DbxHandle transaction) {
  return Guarded<TQxSQLConnection>(connection,
                                   [=](auto& self) { self.Rollback(static_cast<TQxSQLTransaction*>(transaction)); });
}

DbxStatus DBX_CALL DBXConnection_GetIsolation(DbxHandle connection, int32_t* isolation) {
  return Guarded<TQxSQLConnection>(connection, [=](auto& self) { *isolation = self.LastIsolation(); });
}
