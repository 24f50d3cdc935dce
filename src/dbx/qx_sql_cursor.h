#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/access/qx_record_set.h"
#include "dbx/mem_sql_cursor.h"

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

  int16_t GetFieldPrecision(const TFieldDesc& field) const override;

  bool StoredProc = false;  // the text is the name of a procedure
  bool PrepareRequested = false;

 protected:
  virtual bool NumbersParamMarkers() const { return true; }
  virtual void BeforeExecute() {}
  virtual void AfterExecute(bool /*succeeded*/) noexcept {}

 private:
  void ExecuteByCommandType();

  TQxSQLConnection* connection_ = nullptr;
  std::u16string sql_text_;
};

}  // namespace quillon
