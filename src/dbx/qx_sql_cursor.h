#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/access/qx_record_set.h"
#include "dbx/mem_sql_cursor.h"
#include "monitor/monitor_event.h"

namespace quillon {

class TQxSQLConnection;

// The cursor of a command: it prepares and executes the text on a provider's record set, and then is the reader of its
// rows. It may outlive its connection, and can then only be closed.
class TQxSQLCursor : public TMemSQLCursor {
 public:
  TQxSQLCursor(int32_t host_version, std::unique_ptr<TQxRecordSet> record_set);
  ~TQxSQLCursor() override;

  TQxRecordSet& GetRecordSet() const { return static_cast<TQxRecordSet&>(GetData()); }
  TQxCommand& ProviderCommand() const { return GetRecordSet().GetCommand(); }

  // Null detaches the cursor, and does not throw.
  void SetConnection(TQxSQLConnection* connection);
  TQxSQLConnection* GetConnection() const { return connection_; }
  bool HostBridgeLoaded() const;

  // Raises when the cursor is not attached.
  TQxConnection& ProviderConnection() const;

  // Closes the cursor. A text that is refused leaves it with none.
  void SetSQL(std::u16string_view text);
  const std::u16string& SQLText() const { return sql_text_; }  // with its markers numbered

  // Does nothing unless PrepareRequested.
  virtual void PrepareStatement();

  // Closes the cursor, executes, and opens it if there is a result set. Returns whether there is one.
  bool ExecuteWithRetry();

  // The text and the parameters' present values, as an execution is traced.
  TMonitorEvent ExecuteEvent() const;

  int16_t GetFieldPrecision(const TFieldDesc& field) const override;

  bool StoredProc = false;  // the text is the name of a procedure
  bool PrepareRequested = false;

 protected:
  struct TParamTraceText {
    std::u16string TypeName;
    std::u16string ValueText;
  };

  virtual TParamTraceText GetParamTraceText(const TParamDesc& param) const;
  virtual bool NumbersParamMarkers() const { return true; }
  virtual void BeforeExecute() {}
  virtual void AfterExecute(bool /*succeeded*/) noexcept {}

 private:
  void ExecuteOrRetry(TQxConnection& connection);
  void ExecuteByCommandType();

  bool IsTraced() const;
  void PrepareTraced();
  void ExecuteTraced(TQxConnection& connection);
  // As with TQxSQLConnection::TraceEvent(), but an event that cannot be made or sent is left out.
  template <typename MakeEvent>
  int32_t Trace(const TQxSQLObject* starting, int32_t serial, MakeEvent make_event) const;
  int32_t TracePrepare(const TQxSQLObject* starting, int32_t serial) const;
  int32_t TraceExecute(const TQxSQLObject* starting, int32_t serial) const;
  void TraceFailure(TMonitorEventKind kind, int32_t serial);

  TQxSQLConnection* connection_ = nullptr;
  std::u16string sql_text_;
};

}  // namespace quillon
