#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/access/qx_connection.h"
#include "dbx/driver_options.h"
#include "dbx/qx_sql_object.h"
#include "dbx/qx_sql_transaction.h"
#include "monitor/monitor_event.h"

namespace quillon {

class TCommandHandle;
class THostProperties;
class TQxSQLCommand;
class TQxSQLCursor;
class TTraceletClient;

// What a connection handle stands for: a provider's connection, the host's options, and the cursors and transaction
// handles that were made from it. The cursors may outlive it, and are then detached.
class TQxSQLConnection : public TQxSQLObject {
 public:
  TQxSQLConnection(int32_t host_version, std::unique_ptr<TQxConnection> provider_connection);
  ~TQxSQLConnection() override;

  static constexpr bool Serves(TDbxHandleKind kind) { return kind == hkConnection; }

  TQxConnection& ProviderConnection() const { return *provider_connection_; }
  bool HostBridgeLoaded() const { return host_bridge_loaded_; }

  // Expires with the connection, and does not keep it alive.
  std::weak_ptr<TQxSQLConnection> WeakReference() const { return self_; }

  // Applies the options among the host's parameters, and connects.
  void ConnectWith(const THostProperties& properties);
  virtual void Connect(std::u16string_view server, std::u16string_view user, std::u16string_view password);
  void Disconnect();

  // Whether a failure is worth a new connect. `reconnect` is the answer so far.
  virtual bool AllowReconnect(const EQxError& /*error*/, int /*attempt*/, bool reconnect) const { return reconnect; }

  // An option that is not known is ignored, and reads as Empty.
  virtual void SetOption(int32_t id, const Variant& value);
  virtual Variant GetOption(int32_t id) const;

  // Empty when the name is not known or has no value.
  std::u16string GetVendorProperty(std::u16string_view name) const;
  virtual bool SupportsParameterMetaData() const { return false; }
  virtual char16_t GetQuoteChar() const { return u'"'; }
  virtual bool GetUseQuoteChar() const { return UseQuoteChar; }

  std::unique_ptr<TCommandHandle> CreateCommand(std::u16string_view command_type);
  virtual std::unique_ptr<TQxSQLCommand> GetSQLCommand() = 0;
  virtual std::unique_ptr<TCommandHandle> GetSQLMetaData() = 0;

  // The handle lasts until a commit or rollback with it succeeds. These two end the connection's transaction whichever
  // handle they are given, and never read it.
  TQxSQLTransaction& BeginTransaction(int32_t isolation);
  void Commit(const TQxSQLTransaction* transaction);
  void Rollback(const TQxSQLTransaction* transaction);
  int32_t LastIsolation() const { return last_isolation_; }

  // For TQxSQLCursor::SetConnection().
  void AttachCursor(TQxSQLCursor& cursor);
  void DetachCursor(TQxSQLCursor& cursor) noexcept;

  // Reports the start of an operation of `starting`, or with null an end, and answers the event's serial. The host
  // hears of starts and failures, the monitor of everything. Callers drop what it raises: tracing changes no result.
  int32_t TraceEvent(const TQxSQLObject* starting, TMonitorEvent event) const;

  DbxTraceCallback TraceCallback = nullptr;  // tracing is on while it is set
  void* TraceCallbackInfo = nullptr;

  // A command copies these when it is made.
  bool FetchAll = true;
  bool Prepared = false;
  bool EnableLargeint = false;
  bool LongStrings = true;
  bool TrimFixedChar = false;
  bool TrimVarChar = false;

  bool UseQuoteChar = false;
  bool AutoCommit = true;
  bool EnableBCD = true;
  bool NullForZeroDate = true;
  bool Reconnect = true;
  std::u16string VendorLib;
  std::u16string QualifiedName;

 protected:
  // Raises where the options of a connect, beside those that it leaves as they are, are refused. Runs before any of
  // them is set.
  virtual void CheckOptions(std::span<const TOptionSetting> /*settings*/) const {}
  virtual void BeforeBeginTransaction(const TDbxTransactionInfo&) {}
  virtual void AfterBeginTransaction(const TDbxTransactionInfo&) {}
  virtual std::shared_ptr<TTraceletClient> CreateTraceletClient() const;

  bool connecting_ = false;

 private:
  struct TTracedStep {
    TMonitorEventKind Kind;
    int32_t Serial = 0;  // 0 when the start was not traced
  };

  void TransactionEnded(const TQxSQLTransaction* transaction);

  // A step of the connection that fails has no end event.
  TTracedStep TraceStart(TMonitorEventKind kind) const;
  void TraceEnd(TTracedStep step) const;
  void ForwardTrace(const std::u16string& text, int32_t category) const;
  void SetTraceletOption(int32_t id, const Variant& value) const;
  // The one of the process, and null once that is ending.
  std::shared_ptr<TTraceletClient> GetTraceletClient() const;

  std::unique_ptr<TQxConnection> provider_connection_;
  std::shared_ptr<TQxSQLConnection> self_{this, [](TQxSQLConnection*) {}};
  std::vector<TQxSQLCursor*> cursors_;
  std::list<TQxSQLTransaction> transactions_;
  int32_t last_isolation_ = 0;
  bool host_bridge_loaded_;
};

}  // namespace quillon
