#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/access/qx_connection.h"
#include "crypto/encryption_algorithm.h"
#include "platform/code_page.h"
#include "sqlite/data_type_map.h"
#include "sqlite/date_time_formats.h"
#include "sqlite/sqlite_api.h"
#include "sqlite/statement_cache.h"

namespace quillon {

class TSQLiteCommand;

// The provider's own settings of a connection. It also takes pidDatabase and pidUseUnicode, and answers
// pidLastInsertId.
enum TSQLiteConnectionPropertyId : int {
  pidClientLibrary = 1002,
  pidEncryptionKey = 1004,
  pidASCIIDataBase = 1005,
  pidEnableSharedCache = 1006,
  pidBusyTimeout = 1007,
  pidReadUncommitted = 1008,
  pidNewEncryptionKey = 1009,
  pidReserved1010 = 1010,
  pidDateFormat = 1011,
  pidTimeFormat = 1012,
  pidForeignKeys = 1013,
  pidDirect = 1014,
  pidForceCreateDatabase = 1015,
  pidEncryptionAlgorithm = 1016,
  pidNumericDates = 1018,
  pidEnableLoadExtension = 1019,
  pidConnectMode = 1020,
};

// The one value of pidConnectMode that does not open for writing.
inline constexpr uint8_t kConnectModeReadOnly = 2;

// One database, opened by the compiled-in engine or by a client library. It belongs to one thread at a time,
// Interrupt() aside. Its commands may outlive it, and are then left without a connection.
class TSQLiteConnection : public TQxConnection {
 public:
  TSQLiteConnection();
  ~TSQLiteConnection() override;

  Factory<TQxCommand> CommandClass() const override;
  Factory<TQxRecordSet> RecordSetClass() const override;

  void Connect(std::u16string_view connect_text = {}) override;

  // Finalizes the statements of the commands and those kept for them, and rolls an open transaction back.
  void Disconnect() override;
  void Ping() override { ExecuteSQLText(u"SELECT 1"); }
  void Interrupt();
  void SetLimit(int id, int value) { api_.sqlite3_limit(api_.DatabaseHandle, id, value); }

  // Both disconnect first.
  void AssignSettings(const TQxConnection& other) override;
  void AssignConnection(TQxConnection* other) override;

  std::u16string GetServerVersion() override { return GetClientVersion(); }
  std::u16string GetServerVersionFull() override;
  std::u16string GetClientVersion() override;

  void SetPropValue(int id, const Variant& value) override;
  Variant GetPropValue(int id) const override;
  bool ReservedConnectionFlagB() const override { return true; }
  bool ReservedConnectionFlagC() const override { return false; }

  const TSQLite3API& API() const { return api_; }
  StatementCache& Statements() { return statements_; }  // it keeps them only for a database of its own
  const TSQLiteTypes& GetTypes() const { return types_; }
  const DateTimeFormats& Formats() const { return formats_; }
  // Raises, naming the option and its text, unless the date format reads back the dates that it writes, and the time
  // format the hours and minutes of its times, each beside the other. Takes neither: the driver asks before it sets
  // any option of a connect, so that one refused changes nothing.
  void CheckFormats(std::u16string_view date_format, std::u16string_view time_format) const;
  bool Direct() const { return direct_; }
  bool UseUnicode() const { return use_unicode_; }
  bool NumericDates() const { return numeric_dates_; }
  int32_t CodePageFactor() const { return code_page_factor_; }  // bytes for each character of an ANSI field
  int64_t LastInsertId() const { return last_insert_id_.load(std::memory_order_relaxed); }
  void SetLastInsertId(int64_t id) { last_insert_id_.store(id, std::memory_order_relaxed); }

  // The encoding of the texts that go to the engine and come from it: UTF-8, or the ANSI code page.
  bool UsesUtf8() const { return use_unicode_ || !ascii_database_; }
  CodePage EngineCodePage() const { return UsesUtf8() ? kUtf8CodePage : AnsiCodePage(); }
  std::string EncodeEngineText(std::u16string_view text) const { return EncodeText(EngineCodePage(), text); }
  std::u16string EngineTextToWide(std::string_view text) const { return DecodeText(EngineCodePage(), text); }
  std::string EngineTextToAnsi(std::string_view text) const;

  // Raises ESQLiteError unless `code`, the result of the engine call made last, is SQLITE_OK.
  void CheckResult(int code) {
    if (code != SQLITE_OK) [[unlikely]] {
      RaiseResult(code);
    }
  }

  // Makes the engine call again while a lock is in its way, for up to pidBusyTimeout seconds. Returns its last result.
  template <typename Call>
  int RetryWhileBusy(const Call& call) const {
    const int code = call();
    if (busy_timeout_ <= 0 || !IsBusy(code)) [[likely]] {
      return code;
    }
    return RetryUntilTimeout(call);
  }

 protected:
  // Raises ESQLiteError, or EAbort when OnError has dealt with the failure. That hook may also disconnect.
  [[noreturn]] virtual void RaiseError(int code, std::u16string_view message);

 private:
  friend class TSQLiteCommand;

  static constexpr bool IsBusy(int code) {
    return code == SQLITE_BUSY || code == SQLITE_BUSY_RECOVERY || code == SQLITE_LOCKED ||
           code == SQLITE_LOCKED_SHAREDCACHE;
  }
  int RetryUntilTimeout(const std::function<int()>& call) const;
  [[noreturn]] void RaiseResult(int code);

  void AttachCommand(TSQLiteCommand& command);
  void DetachCommand(TSQLiteCommand& command);

  int32_t GetCodePageFactor() const;
  void LoadEngine();
  int OpenFlags() const;
  void OpenDatabase();
  void AbandonDatabase();
  void ApplyKey();
  void SelectAlgorithm();
  void PassKey(decltype(&::sqlite3_key) function, std::u16string_view key);
  void Rekey(std::u16string new_key);
  void ReopenWithKey(std::u16string key);
  void ApplyBusyTimeout();
  void ApplyReadUncommitted();
  void ApplyForeignKeys();
  void ReleaseStatements();
  void ForgetDatabase();
  void SetDirect(bool direct);
  void ApplyFormats(std::u16string date_format, std::u16string time_format);

  TSQLite3API api_;
  StatementCache statements_;
  TSQLiteTypes types_{*this};
  DateTimeFormats formats_;
  std::mutex commands_lock_;  // service statements may make their commands on several threads
  std::unordered_set<TSQLiteCommand*> commands_;
  std::atomic<int64_t> last_insert_id_ = 0;
  int32_t code_page_factor_ = 1;

  std::u16string database_;
  std::u16string client_library_;
  std::u16string encryption_key_;
  std::optional<std::u16string>
      new_encryption_key_;  // used up by the next connect, even one that fails; empty decrypts
  // Those of formats_, as they were given.
  std::u16string date_format_;
  std::u16string time_format_;
  int32_t busy_timeout_ = 0;
  TQxEncryptionAlgorithm encryption_algorithm_ = eaTripleDES;
  uint8_t connect_mode_ = 0;
  bool use_unicode_ = false;
  bool ascii_database_ = false;
  bool numeric_dates_ = true;
  bool enable_shared_cache_ = false;
  bool enable_load_extension_ = false;
  bool read_uncommitted_ = false;
  bool foreign_keys_ = true;
  bool direct_ = false;
  bool force_create_database_ = false;
};

}  // namespace quillon
