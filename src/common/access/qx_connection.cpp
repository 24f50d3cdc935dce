/*
 * Keeps the settings of a connection, lends out an internal command for its own statements, and
 * reconnects after errors when a handler asks for it. Property ids that the two switches do not
 * know are looked up in tables of SSL options, and fail if they are not there either.
 * ProcessError() runs the loop of handler call and Reconnect(), which share their outcome through
 * Reconnected. The dialect and the cached command are created on demand, under a lock for each.
 */
#include "common/access/qx_connection.h"

#include <utility>

#include "common/access/failures.h"
#include "common/access/qx_command.h"
#include "common/access/qx_record_set.h"
#include "platform/scope_exit.h"
#include "platform/system.h"

namespace quillon {
namespace {

// Ties a property id to the option it stands for, so that one table row serves both reading and
// writing.
template <typename T>
struct SSLProperty {
  TPropertyId Id;
  T TSSLOptions::*Member;
};

constexpr SSLProperty<bool> kSSLFlags[] = {
    {pidSSLEnabled, &TSSLOptions::Enabled},
    {pidSSLIgnoreServerCertificateValidity, &TSSLOptions::IgnoreServerCertificateValidity},
    {pidSSLIgnoreServerCertificateConstraints, &TSSLOptions::IgnoreServerCertificateConstraints},
    {pidSSLTrustServerCertificate, &TSSLOptions::TrustServerCertificate},
    {pidSSLIgnoreServerCertificateInsecurity, &TSSLOptions::IgnoreServerCertificateInsecurity},
};

constexpr SSLProperty<std::u16string> kSSLTexts[] = {
    {pidSSLCA, &TSSLOptions::CA},
    {pidSSLCert, &TSSLOptions::Cert},
    {pidSSLKey, &TSSLOptions::Key},
    {pidSSLCipher, &TSSLOptions::Cipher},
};

// Returns a null member pointer for an id that is not in the table. A pointer to a real member,
// even the first of the struct, never compares equal to null, so callers can simply test it.
template <typename T, size_t kCount>
auto FindMember(const SSLProperty<T> (&properties)[kCount], int id) -> T TSSLOptions::* {
  for (const auto& property : properties) {
    if (property.Id == id) return property.Member;
  }
  return nullptr;
}

void SetSSLProperty(TSSLOptions& options, int id, const Variant& value) {
  if (const auto flag = FindMember(kSSLFlags, id)) {
    options.*flag = value.ToBool();
  } else if (const auto text = FindMember(kSSLTexts, id)) {
    options.*text = value.ToText();
  } else {
    FailUnknownProperty(id);
  }
}

Variant GetSSLProperty(const TSSLOptions& options, int id) {
  if (const auto flag = FindMember(kSSLFlags, id)) return options.*flag;
  if (const auto text = FindMember(kSSLTexts, id)) return options.*text;
  FailUnknownProperty(id);
}

}  // namespace

TQxConnection::TQxConnection(Factory<TQxTransaction> transaction_class)
    : transaction_class_(transaction_class), internal_transaction_(transaction_class()) {
  internal_transaction_->AddConnection(*this);
}

TQxConnection::~TQxConnection() = default;

void TQxConnection::Connect(std::u16string_view) {
  connect_time_ = TickCount();
  was_connected_ = true;
}

void TQxConnection::AssignSettings(const TQxConnection& other) {
  user_name_ = other.user_name_;
  password_ = other.password_;
  server_ = other.server_;
  enable_bcd_ = other.enable_bcd_;
  enable_fmtbcd_ = other.enable_fmtbcd_;
  OnError = other.OnError;
  other.ssl_options_.AssignTo(ssl_options_);
}

TSQLInfo& TQxConnection::GetSQLInfo() {
  std::scoped_lock lock(sql_info_lock_);
  if (!sql_info_) sql_info_ = NewSQLInfo();
  return *sql_info_;
}

// Makes a command only to ask it for the provider's dialect; the command is gone when this
// returns.
std::unique_ptr<TSQLInfo> TQxConnection::NewSQLInfo() const { return CommandClass()()->NewSQLInfo(); }

void TQxConnection::ApplyRecordSetDefaults(TQxRecordSet& record_set) const {
  record_set.SetPropValue(pidInlineStrings, false);
  record_set.SetPropValue(pidLongStrings, true);
  record_set.SetPropValue(pidFetchAll, true);
}

void TQxConnection::ExecuteSQLText(std::u16string_view sql) {
  auto command = AcquireInternalCommand();
  // Gives the command back even when the statement fails. While it is out the cache is empty, so
  // that a nested call gets a command of its own.
  const ScopeExit release([&] { ReleaseInternalCommand(std::move(command)); });
  command->SetSQL(sql);
  command->Execute();
}

std::unique_ptr<TQxCommand> TQxConnection::NewInternalCommand() {
  auto command = InternalCommandClass()();
  command->SetConnection(this);
  InitInternalCommand(*command);
  return command;
}

std::unique_ptr<TQxCommand> TQxConnection::AcquireInternalCommand() {
  std::scoped_lock lock(internal_command_lock_);
  // Empties the cache in any case: a command that can no longer be reused is destroyed on return,
  // and a new one takes its place.
  auto cached = std::move(cached_internal_command_);
  if (cached && CanReuseInternalCommand(*cached)) return cached;
  return NewInternalCommand();
}

void TQxConnection::ReleaseInternalCommand(std::unique_ptr<TQxCommand> command) {
  std::scoped_lock lock(internal_command_lock_);
  // When two commands were out at once, the first to come back is kept and the other is destroyed
  // below.
  if (!cached_internal_command_) cached_internal_command_ = std::move(command);
  command.reset();
}

void TQxConnection::FreeInternalCommand() {
  std::scoped_lock lock(internal_command_lock_);
  cached_internal_command_.reset();
}

bool TQxConnection::ProcessError(const EQxError& error) {
  bool fail = true;
  // An error raised while the handler or a reconnect is running goes straight back to its caller,
  // which keeps the handler from being entered again.
  if (!OnError || in_error_handler_) return fail;

  const ScopedValue handling(in_error_handler_, true);
  for (int attempt = 0;; ++attempt) {
    // The handler's default: no reconnect on the first call, another try after a failed one. If it
    // asks on attempt 0 and Connect() fails, attempt 1 starts with true, and the loop goes on
    // until a connect succeeds or the handler clears the flag.
    bool reconnect = attempt > 0;
    OnError(error, fail, reconnect, attempt);
    if (!reconnect) {
      if (attempt > 0) ReportReconnectError();
      return fail;
    }
    Reconnect(/*disconnect_first=*/attempt == 0);
    if (Reconnected) return fail;
  }
}

void TQxConnection::Reconnect(bool disconnect_first) {
  Reconnected = false;
  if (disconnect_first) {
    IgnoringFailure([this] {
      const Variant flag = GetPropValue(pidDisconnectFlag);
      SetPropValue(pidDisconnectFlag, 1);
      // Has its own guard, so that the flag is restored below even if Disconnect() fails, as it
      // may on a broken connection.
      IgnoringFailure([this] { Disconnect(); });
      SetPropValue(pidDisconnectFlag, flag);
    });
  }
  IgnoringFailure([this] {
    Connect();
    if (OnReconnectSuccess) OnReconnectSuccess();
    // Set last: if OnReconnectSuccess throws, the attempt counts as failed and ProcessError() asks
    // the handler again.
    Reconnected = true;
  });
}

// The handler sees the connection as still open, so that it can close what depends on it in the usual way.
void TQxConnection::ReportReconnectError() {
  if (!OnReconnectError) return;
  connected_ = true;
  IgnoringFailure(OnReconnectError);
  connected_ = false;
}

void TQxConnection::SetPropValue(int id, const Variant& value) {
  switch (id) {
    case pidUserName:
      SetUserName(value.ToText());
      break;
    case pidPassword:
      SetPassword(value.ToText());
      break;
    case pidServer:
      SetServer(value.ToText());
      break;
    case pidAutoCommit:
      auto_commit_ = value.ToBool();
      break;
    case pidExpandLineBreaks:
      expand_line_breaks_ = value.ToBool();
      break;
    case pidReserved19:
      reserved19_ = value.ToBool();
      break;
    case pidIsolationLevel:
      SetIsolationLevel(static_cast<TIsolationLevelCode>(value.ToInt32()));
      break;
    case pidEnableBCD:
      enable_bcd_ = value.ToBool();
      break;
    case pidEnableFMTBCD:
      enable_fmtbcd_ = value.ToBool();
      break;
    case pidDefaultSortType:
      default_sort_type_ = static_cast<TSortKind>(value.ToInt32());
      break;
    // Accepted without effect. Reconnect() sets pidDisconnectFlag before it disconnects; if the id
    // were refused here, Disconnect() would be skipped.
    case pidDisconnectFlag:
    case pidDatabase:
    case pidReserved25:
      break;
    default:
      SetSSLProperty(ssl_options_, id, value);
  }
}

Variant TQxConnection::GetPropValue(int id) const {
  switch (id) {
    case pidUserName:
      return user_name_;
    case pidPassword:
      return password_;
    case pidServer:
      return server_;
    case pidAutoCommit:
      return auto_commit_;
    case pidIsolationLevel:
      return int32_t{isolation_level_};
    // Fixed answers for a provider that does not override them; Reconnect() reads the first of
    // these to restore it later.
    case pidDisconnectFlag:
    case pidReserved26:
    case pidLastInsertId:
      return 0;
    default:
      return GetSSLProperty(ssl_options_, id);
  }
}

}  // namespace quillon
