#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/access/property_id.h"
#include "common/access/qx_transaction.h"
#include "common/access/ssl_options.h"
#include "common/qx_error.h"
#include "common/store/sort_column.h"
#include "platform/object.h"
#include "platform/variant.h"

namespace quillon {

class TQxCommand;
class TQxRecordSet;
class TSQLInfo;

// What every provider's connection has: the login, its own transaction, a command for service statements, the SQL
// dialect, and the hook through which the provider's errors pass.
//
// A provider's destructor disconnects and calls FreeInternalCommand(). Only ExecuteSQLText() may be called from
// several threads at once.
class TQxConnection {
 public:
  explicit TQxConnection(Factory<TQxTransaction> transaction_class);
  virtual ~TQxConnection();

  virtual Factory<TQxCommand> CommandClass() const = 0;
  virtual Factory<TQxRecordSet> RecordSetClass() const = 0;
  Factory<TQxTransaction> TransactionClass() const { return transaction_class_; }

  // A provider opens its connection, sets connected_, and then calls this one.
  virtual void Connect(std::u16string_view connect_text = {});
  virtual void Disconnect() = 0;
  virtual void Ping() = 0;
  bool IsConnected() const { return connected_; }
  bool WasConnected() const { return was_connected_; }
  uint32_t ConnectTime() const { return connect_time_; }

  virtual void AssignSettings(const TQxConnection& other);

  // Borrows the open handle of `other`, which must stay connected; null only disconnects.
  virtual void AssignConnection(TQxConnection* other) = 0;

  virtual std::u16string GetServerVersion() = 0;
  virtual std::u16string GetServerVersionFull() = 0;
  virtual std::u16string GetClientVersion() = 0;

  virtual TQxTransaction& GetInternalTransaction() { return *internal_transaction_; }
  TSQLInfo& GetSQLInfo();

  // Runs a statement whose rows, if it has any, are of no interest.
  void ExecuteSQLText(std::u16string_view sql);

  // Offers a failure to OnError, reconnecting as often as that asks. Returns whether the failure is still to be raised.
  virtual bool ProcessError(const EQxError& error);

  virtual void SetUserName(std::u16string_view name) { user_name_ = name; }
  virtual void SetPassword(std::u16string_view password) { password_ = password; }
  virtual void SetServer(std::u16string_view server) { server_ = server; }
  virtual void SetIsolationLevel(TIsolationLevelCode level) { isolation_level_ = level; }
  const std::u16string& GetUserName() const { return user_name_; }
  const std::u16string& GetPassword() const { return password_; }
  const std::u16string& GetServer() const { return server_; }
  bool ExpandLineBreaks() const { return expand_line_breaks_; }
  bool EnableBCD() const { return enable_bcd_; }
  bool EnableFMTBCD() const { return enable_fmtbcd_; }
  TSortKind DefaultSortType() const { return default_sort_type_; }

  virtual void SetPropValue(int id, const Variant& value);
  virtual Variant GetPropValue(int id) const;

  virtual void ApplyRecordSetDefaults(TQxRecordSet& record_set) const;
  virtual bool ReservedConnectionFlagA() const { return true; }
  virtual bool ReservedConnectionFlagB() const = 0;
  virtual bool ReservedConnectionFlagC() const { return true; }
  virtual int ReservedConnectionQuery() const { return 0; }

  std::function<void(const EQxError& error, bool& fail, bool& reconnect, int attempt)> OnError;
  std::function<void()> OnReconnectSuccess;
  std::function<void()> OnReconnectError;  // reconnecting was tried and given up

  bool Reconnected = false;  // the last attempt to reconnect succeeded

 protected:
  virtual std::unique_ptr<TSQLInfo> NewSQLInfo() const;
  virtual Factory<TQxCommand> InternalCommandClass() const { return CommandClass(); }
  virtual bool CanReuseInternalCommand(const TQxCommand&) const { return true; }
  virtual void InitInternalCommand(TQxCommand&) {}
  void FreeInternalCommand();

  bool connected_ = false;
  bool owns_handle_ = true;  // false while the native handle is another connection's

 private:
  std::unique_ptr<TQxCommand> NewInternalCommand();
  std::unique_ptr<TQxCommand> AcquireInternalCommand();
  void ReleaseInternalCommand(std::unique_ptr<TQxCommand> command);
  void Reconnect(bool disconnect_first);
  void ReportReconnectError();

  Factory<TQxTransaction> transaction_class_;
  std::unique_ptr<TQxTransaction> internal_transaction_;
  std::mutex sql_info_lock_;
  std::unique_ptr<TSQLInfo> sql_info_;
  std::mutex internal_command_lock_;
  std::unique_ptr<TQxCommand> cached_internal_command_;

  std::u16string user_name_;
  std::u16string password_;
  std::u16string server_;
  TSSLOptions ssl_options_;
  TIsolationLevelCode isolation_level_ = ilcReadCommitted;
  TSortKind default_sort_type_ = sctCaseSensitive;
  bool auto_commit_ = false;
  bool expand_line_breaks_ = false;
  bool reserved19_ = false;
  bool enable_bcd_ = false;
  bool enable_fmtbcd_ = false;
  bool in_error_handler_ = false;
  bool was_connected_ = false;
  uint32_t connect_time_ = 0;
};

}  // namespace quillon
