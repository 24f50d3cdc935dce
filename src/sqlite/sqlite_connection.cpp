#include "sqlite/sqlite_connection.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "common/qx_functions.h"
#include "platform/exceptions.h"
#include "platform/scope_exit.h"
#include "platform/text.h"
#include "sqlite/sqlite_command.h"
#include "sqlite/sqlite_error.h"
#include "sqlite/sqlite_record_set.h"
#include "sqlite/sqlite_transaction.h"

namespace quillon {
namespace {

constexpr std::u16string_view EncryptionAlgorithmNames[] = {u"TripleDES", u"Blowfish", u"AES128", u"AES192",
                                                            u"AES256",    u"Cast128",  u"RC4",    u"Default"};

constexpr int kDirectExpressionDepth = 1000;

int32_t BytesPerCharacter(CodePage code_page) {
  static constexpr std::pair<CodePage, int32_t> kMultiByte[] = {{932, 2},   {936, 2},   {949, 2},   {950, 2},
                                                                {1361, 3},  {20932, 3}, {51932, 3}, {51936, 3},
                                                                {51949, 3}, {51950, 3}, {54936, 4}, {kUtf8CodePage, 4}};
  for (const auto& [page, bytes] : kMultiByte) {
    if (page == code_page) return bytes;
  }
  return 1;
}

int PrimaryCode(int code) { return code & 0xFF; }

}  // namespace

TSQLiteConnection::TSQLiteConnection() : TQxConnection(Construct<TSQLiteTransaction>) {}

TSQLiteConnection::~TSQLiteConnection() {
  IgnoringFailure([this] { TSQLiteConnection::Disconnect(); });
  FreeInternalCommand();
  while (!commands_.empty()) (*commands_.begin())->SetConnection(nullptr);
}

Factory<TQxCommand> TSQLiteConnection::CommandClass() const { return Construct<TSQLiteCommand>; }

Factory<TQxRecordSet> TSQLiteConnection::RecordSetClass() const { return Construct<TSQLiteRecordSet>; }

void TSQLiteConnection::AttachCommand(TSQLiteCommand& command) {
  const std::scoped_lock lock(commands_lock_);
  commands_.insert(&command);
}

void TSQLiteConnection::DetachCommand(TSQLiteCommand& command) {
  const std::scoped_lock lock(commands_lock_);
  commands_.erase(&command);
}

void TSQLiteConnection::Connect(std::u16string_view connect_text) {
  if (connected_) return;
  std::optional<std::u16string> new_key = std::exchange(new_encryption_key_, std::nullopt);
  if (direct_ && encryption_algorithm_ == CodecAlgorithmNone && !encryption_key_.empty()) {
    throw Exception(u"The EncryptionKey property must be empty when no encryption algorithm specified");
  }
  LoadEngine();

  ScopeExit abandon([this] { AbandonDatabase(); });
  OpenDatabase();
  code_page_factor_ = GetCodePageFactor();
  // Nothing that can fail comes after this, or the caller would take the file to have its old key still.
  if (new_key) Rekey(*std::move(new_key));

  connected_ = true;
  TQxConnection::Connect(connect_text);
  abandon.Dismiss();
}

int32_t TSQLiteConnection::GetCodePageFactor() const { return use_unicode_ ? 1 : BytesPerCharacter(AnsiCodePage()); }

void TSQLiteConnection::LoadEngine() {
  if (api_.Loaded()) return;
  api_.DirectMode = direct_;
  api_.LibraryName = client_library_;
  api_.Load();
}

int TSQLiteConnection::OpenFlags() const {
  const int cache = enable_shared_cache_ ? SQLITE_OPEN_SHAREDCACHE : SQLITE_OPEN_PRIVATECACHE;
  // The engine refuses to combine reading only with creating.
  const int access = connect_mode_ == kConnectModeReadOnly
                         ? SQLITE_OPEN_READONLY
                         : SQLITE_OPEN_READWRITE | (force_create_database_ ? SQLITE_OPEN_CREATE : 0);
  return access | cache | SQLITE_OPEN_URI;
}

void TSQLiteConnection::OpenDatabase() {
  CheckResult(api_.sqlite3_open_v2(WideToUtf8(database_).c_str(), &api_.DatabaseHandle, OpenFlags(), nullptr));
  statements_.Clear(/*keeps=*/true);  // not for a borrowed database: its lender closes it, unaware of what is kept
  if (direct_) SetLimit(SQLITE_LIMIT_EXPR_DEPTH, kDirectExpressionDepth);
  ApplyKey();
  CheckResult(api_.sqlite3_extended_result_codes(api_.DatabaseHandle, 1));
  if (enable_load_extension_) CheckResult(api_.sqlite3_enable_load_extension(api_.DatabaseHandle, 1));
  ApplyBusyTimeout();
  ExecuteSQLText(u"select * from sqlite_master");  // fails for a wrong key, and for a file that is no database
  ApplyReadUncommitted();
  ApplyForeignKeys();
}

void TSQLiteConnection::AbandonDatabase() {
  ReleaseStatements();
  if (api_.DatabaseHandle) IgnoringFailure([this] { api_.sqlite3_close(api_.DatabaseHandle); });
  ForgetDatabase();
}

// The compiled-in engine is told of an empty key too: a shared cache may already hold the pages, deciphered with the
// key of another connection.
void TSQLiteConnection::ApplyKey() {
  if (direct_ && !encryption_key_.empty()) SelectAlgorithm();
  if (direct_ || !encryption_key_.empty()) PassKey(api_.sqlite3_key, encryption_key_);
}

void TSQLiteConnection::SelectAlgorithm() {
  ExecuteSQLText(Concat(u"PRAGMA encryption=", EncryptionAlgorithmNames[encryption_algorithm_]));
}

// A client library is given as many bytes as the key has UTF-16 code units. That may cut it short, but it is what the
// existing files were enciphered with.
void TSQLiteConnection::PassKey(decltype(&::sqlite3_key) function, std::u16string_view key) {
  std::string bytes = WideToAnsi(key);
  const size_t length = direct_ ? bytes.size() : key.size();
  bytes.resize(std::max(bytes.size(), length));
  CheckResult(function(api_.DatabaseHandle, bytes.c_str(), static_cast<int>(length)));
}

void TSQLiteConnection::Rekey(std::u16string new_key) {
  if (direct_ && encryption_algorithm_ == CodecAlgorithmNone) throw Exception(u"Encryption algorithm not specified");
  SelectAlgorithm();
  PassKey(api_.sqlite3_key, encryption_key_);

  // A rekey does not tell a lock from other failures, so the engine itself is left to wait the whole time.
  const int64_t milliseconds = std::clamp<int64_t>(int64_t{busy_timeout_} * 1000, 0, INT32_MAX);
  CheckResult(api_.sqlite3_busy_timeout(api_.DatabaseHandle, static_cast<int>(milliseconds)));
  PassKey(api_.sqlite3_rekey, new_key);
  if (!direct_) return ReopenWithKey(std::move(new_key));
  encryption_key_ = std::move(new_key);
  ApplyBusyTimeout();
}

// A client library may answer that a rekey has succeeded when it has not, and go on to write pages under the new key.
void TSQLiteConnection::ReopenWithKey(std::u16string key) {
  AbandonDatabase();
  encryption_key_.swap(key);
  ScopeExit back_to_old_key([&] { encryption_key_.swap(key); });
  try {
    OpenDatabase();
  } catch (const ESQLiteError& error) {
    throw Exception(Concat(u"The database cannot be opened with the new encryption key: ", error.Message()));
  }
  back_to_old_key.Dismiss();
}

// The engine takes the number as milliseconds; RetryWhileBusy() takes it as seconds.
void TSQLiteConnection::ApplyBusyTimeout() {
  CheckResult(api_.sqlite3_busy_timeout(api_.DatabaseHandle, busy_timeout_));
}

void TSQLiteConnection::ApplyReadUncommitted() {
  ExecuteSQLText(read_uncommitted_ ? u"PRAGMA read_uncommitted = true" : u"PRAGMA read_uncommitted = false");
}

void TSQLiteConnection::ApplyForeignKeys() {
  ExecuteSQLText(foreign_keys_ ? u"PRAGMA foreign_keys = ON" : u"PRAGMA foreign_keys = OFF");
}

void TSQLiteConnection::Disconnect() {
  if (!connected_) return;
  connected_ = false;
  const ScopeExit forget([this] { ForgetDatabase(); });
  ReleaseStatements();
  if (owns_handle_) CheckResult(api_.sqlite3_close(api_.DatabaseHandle));
}

void TSQLiteConnection::ReleaseStatements() {
  const std::scoped_lock lock(commands_lock_);
  for (TSQLiteCommand* command : commands_) command->ReleaseStatement();
  statements_.Clear(/*keeps=*/false);
}

void TSQLiteConnection::ForgetDatabase() {
  api_.DatabaseHandle = nullptr;
  connected_ = false;
  owns_handle_ = true;
  GetInternalTransaction().ResetActive();
}

void TSQLiteConnection::Interrupt() {
  if (connected_) api_.sqlite3_interrupt(api_.DatabaseHandle);
}

void TSQLiteConnection::AssignConnection(TQxConnection* other) {
  if (other == this) return;
  Disconnect();
  if (!other) return;
  AssignSettings(*other);

  const auto& lender = static_cast<const TSQLiteConnection&>(*other);
  api_.CopyEntryPoints(lender.api_);
  GetInternalTransaction().AssignActiveState(other->GetInternalTransaction());
  code_page_factor_ = lender.code_page_factor_;
  connected_ = api_.DatabaseHandle != nullptr;
  owns_handle_ = !connected_;
}

// A borrowed handle comes with the entry points of its engine, which loading would replace.
std::u16string TSQLiteConnection::GetClientVersion() {
  if (!connected_) LoadEngine();
  return AnsiToWide(api_.sqlite3_libversion());
}

std::u16string TSQLiteConnection::GetServerVersionFull() {
  return Concat(GetClientVersion(), direct_ ? u" (direct access)" : u"");
}

std::string TSQLiteConnection::EngineTextToAnsi(std::string_view text) const {
  return UsesUtf8() ? Utf8ToAnsi(text) : std::string(text);
}

int TSQLiteConnection::RetryUntilTimeout(const std::function<int()>& call) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(busy_timeout_);
  int code;
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    code = call();
  } while (IsBusy(code) && std::chrono::steady_clock::now() < deadline);
  return code;
}

// Not every failing call leaves its message with the database, which then still has that of an earlier one.
void TSQLiteConnection::RaiseResult(int code) {
  const int extended = api_.GetExtendedErrorCode();
  if (PrimaryCode(extended) == PrimaryCode(code)) RaiseError(extended, api_.GetErrorMessage());
  RaiseError(code, api_.GetResultMessage(code));
  FailAssertion();
}

void TSQLiteConnection::RaiseError(int code, std::u16string_view message) {
  const ESQLiteError error(code, message);
  if (ProcessError(error)) throw ESQLiteError(error);
  throw EAbort();
}

}  // namespace quillon
