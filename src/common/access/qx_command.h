#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/access/param_desc.h"
#include "common/access/property_id.h"
#include "common/access/qx_tables_info.h"
#include "common/access/sql_info.h"

namespace quillon {

class TQxConnection;
class TQxTransaction;
class WideStringBuilder;

enum TCommandResultKind : uint8_t { rkUnknown = 0, rkNoRows = 1, rkRows = 2 };

enum TStatementKind : uint8_t {
  skUnparsed = 0,
  skOther = 1,
  skSelect = 2,
  skRowsStatement = 3,  // returns rows, and is no SELECT
  skInsert = 4,
  skUpdate = 5,
  skDelete = 6,
  skInsertReturning = 7,
  skUpdateReturning = 8,
  skCreate = 10,
  skDrop = 11,
  skSelectNoFrom = 12,
  skSelectInto = 13,
};

// In the order in which a command passes through them.
enum TCursorStateCode : uint8_t {
  cusInactive = 0,
  cusPrepared = 3,
  cusExecuted = 7,  // rows are pending
  cusFetching = 8,
  cusBulkFetching = 9,
  cusFetched = 10,  // all rows were read
};

// What every provider's command has: the SQL text, its parameters, and defaults for finding the parameter markers,
// classifying the statement and running it as a batch. Used by one thread at a time, CancelExecution() aside.
class TQxCommand {
 public:
  TQxCommand() = default;
  TQxCommand(const TQxCommand&) = delete;
  TQxCommand& operator=(const TQxCommand&) = delete;
  virtual ~TQxCommand() = default;

  virtual TSQLParserClass ParserClass() const;
  virtual TSQLInfoClass SQLInfoClass() const { return Construct<TSQLInfo>; }
  virtual TTableInfoClass TableInfoClass() const { return Construct<TQxTableInfo>; }
  virtual Factory<TParamDesc> ParamDescClass() const { return Construct<TParamDesc>; }

  // The connection is borrowed, and may be null.
  virtual void SetConnection(TQxConnection* connection) { connection_ = connection; }
  TQxConnection* GetConnection() const { return connection_; }
  virtual void SetTransaction(TQxTransaction*) {}
  virtual TQxTransaction* GetTransaction() const { return nullptr; }

  // The connection's dialect, or the command's own while it has no connection.
  TSQLInfo& GetSQLInfo();
  virtual std::unique_ptr<TSQLInfo> NewSQLInfo() const { return SQLInfoClass()(ParserClass()); }

  virtual void SetSQL(std::u16string_view text);
  void Reparse();
  const std::u16string& UserSQL() const { return user_sql_; }  // as it was given
  const std::u16string& SQL() const { return sql_; }           // as it is run

  // Returns `text` with each :name marker replaced by '?' and recorded, or, without `params`, by `prefix` and the name.
  virtual std::u16string ParseSQL(std::u16string_view text, TParamDescs* params, std::u16string_view prefix);

  TStatementKind StatementKind() const { return statement_kind_; }
  virtual void DetectStatementKind() { ClassifySQL(sql_); }
  virtual void ClassifySQL(std::u16string_view text);
  virtual bool IsBatchable();

  // ParamsInfo() points into Params(): whoever removes a parameter parses the text again.
  TParamDescs& Params() { return params_; }
  const TParamDescs& Params() const { return params_; }
  const TVdParamsInfo& ParamsInfo() const { return params_info_; }
  virtual TParamDesc& AddParam();

  virtual void Prepare() { SetCursorState(cusPrepared); }
  virtual void Unprepare();
  virtual bool IsPrepared() const = 0;
  virtual void Execute() = 0;
  virtual void CancelExecution() {}
  virtual void CloseCursor() {}
  // The state is asked many times on the path of every row, so that it is kept here rather than by each provider.
  TCursorStateCode GetCursorState() const { return cursor_state_.load(std::memory_order_relaxed); }
  virtual void SetCursorState(TCursorStateCode state) { cursor_state_.store(state, std::memory_order_relaxed); }

  // Runs the statement for `iterations` sets of parameter values from `offset` on: for all of them, or for none.
  virtual void ExecuteBatch(int32_t iterations, int32_t offset);
  TQxCommand* GetBatchCommand() const { return batch_command_.get(); }

  // The parameter sets that the next Execute() runs with.
  void SetBatchRange(int32_t iterations, int32_t offset) {
    batch_iters_ = iterations;
    batch_offset_ = offset;
  }

  // The SQL that calls a stored procedure.
  virtual std::u16string BuildProcCall(std::u16string_view procedure, bool describe_params, bool is_query) = 0;

  bool EnableBCD() const { return enable_bcd_; }
  bool EnableFMTBCD() const { return enable_fmtbcd_; }
  virtual void SetPropValue(int id, const Variant& value);
  virtual Variant GetPropValue(int id) const;

  virtual bool IsSeparatorChar(char16_t c) const { return c <= u' '; }
  virtual int ReservedCommandQueryA() const { return 0; }
  virtual int ReservedCommandQueryB() const { return 0; }
  virtual void RaiseNotSupported() const;

  TCommandResultKind ResultKind = rkUnknown;  // set by the provider once it has prepared the statement
  bool TrimFixedChar = false;
  std::function<void(bool success)> OnAfterExecute;

 protected:
  // A lexer of the dialect that omits comments, and keeps the quotes of strings.
  std::unique_ptr<TSQLParser> NewParser(std::u16string_view text) const;
  TStatementKind KindStartedBy(int code);

  void AddParamInfo(std::u16string_view name, int32_t start, TParamDesc* param, int32_t end);
  virtual bool RejectsParamName(int /*code_after_colon*/, int /*code_before_colon*/) const { return false; }
  virtual void AfterParamMarker(WideStringBuilder&, TSQLParser&, TParamDesc*) {}

  virtual bool BatchNeedsTransaction() const { return true; }
  virtual bool BatchUsesSavepoint() const { return false; }
  virtual void NewBatchCommand();
  virtual std::u16string GetBatchSQL(int32_t /*iterations*/, int32_t /*offset*/) const { return sql_; }
  virtual void ExecuteBatchChunk(int32_t iterations, int32_t offset);
  void FireAfterExecute(bool success) const;

  TStatementKind statement_kind_ = skUnparsed;
  TVdParamsInfo params_info_;
  bool create_param_descs_ = true;
  int32_t batch_iters_ = 1;
  int32_t batch_offset_ = 0;
  int32_t params_processed_ = 0;
  TQxCommand* batch_owner_ = nullptr;  // of a batch command: the command whose parameters it runs with

 private:
  // Called just after a colon. Nothing when that starts no marker.
  std::optional<std::u16string> ReadParamName(TSQLParser& parser, int code_before_colon);
  void ReplaceParamMarker(WideStringBuilder& result, TSQLParser& parser, std::u16string_view name, TParamDescs* params,
                          std::u16string_view prefix);

  TQxConnection* connection_ = nullptr;
  std::atomic<TCursorStateCode> cursor_state_ = cusInactive;  // CancelExecution() may read it on another thread
  std::unique_ptr<TSQLInfo> own_sql_info_;
  std::unique_ptr<TQxCommand> batch_command_;
  std::u16string user_sql_;
  std::u16string sql_;
  TParamDescs params_;
  uint32_t identity_ = 0;  // names the savepoint of a batch; given on first need
  bool auto_commit_ = false;
  bool raw_sql_ = false;
  bool reserved21_ = false;
  bool enable_bcd_ = false;
  bool enable_fmtbcd_ = false;
};

}  // namespace quillon
