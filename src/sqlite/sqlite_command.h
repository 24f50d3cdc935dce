#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/access/qx_command.h"

namespace quillon {

class EngineScript;
class EngineStatement;
class TSQLiteConnection;

using TSQLiteParamDesc = TParamDesc;

// Runs a text of one or more statements. Each is prepared only when those before it have run, and the last one gives
// the command its result. Descriptors with names meet the markers by name; nameless ones by the ordinals of
// EngineScript.
class TSQLiteCommand final : public TQxCommand {
 public:
  TSQLiteCommand();
  ~TSQLiteCommand() override;

  TSQLParserClass ParserClass() const override;
  TSQLInfoClass SQLInfoClass() const override;
  TTableInfoClass TableInfoClass() const override;
  Factory<TParamDesc> ParamDescClass() const override { return Construct<TSQLiteParamDesc>; }

  void SetConnection(TQxConnection* connection) override;

  // Raises when there is none.
  TSQLiteConnection& Connection() const;

  // Drops the statement and the result kind of the previous text.
  void SetSQL(std::u16string_view text) override;

  // The markers stay, since the engine knows them; only a name in quotes is rewritten.
  std::u16string ParseSQL(std::u16string_view text, TParamDescs* params, std::u16string_view prefix) override;
  void DetectStatementKind() override;

  // A prepared command that has lost its statement to a disconnect prepares itself again when it next runs.
  void Prepare() override;
  // Makes the next Prepare() compile the first statement afresh instead of taking what the connection kept of it: only
  // a compilation finds what is wrong with the text now, such as a table that has been dropped since.
  void CompileAfresh() { compiles_afresh_ = true; }
  void Unprepare() override;
  bool IsPrepared() const override { return statement_ != nullptr; }

  // Works out ResultKind. With several statements it is rkUnknown until the last one has been reached.
  void SetResultKind();

  // Does nothing while it holds the rows of the previous execution.
  void Execute() override;
  bool HoldsRows() const { return statement_ && GetCursorState() > cusPrepared; }
  void CancelExecution() override;
  void CloseCursor() override;
  int32_t RowsAffected() const;

  // A state without pending rows also resets the statement, and so releases its locks.
  void SetCursorState(TCursorStateCode state) override;

  // The statement whose result is being read. Raises when a disconnect has taken it away.
  EngineStatement& Statement() const;

  // Finalizes the statement, because its database is going away. Rows that were pending fail when they are fetched.
  void ReleaseStatement();

  // SQLite has no stored procedures: both raise.
  std::u16string BuildProcCall(std::u16string_view procedure, bool describe_params, bool is_query) override;
  [[noreturn]] void DescribeProcParams() const;

  Variant GetPropValue(int id) const override;

  // Runs `execution`, and tells OnAfterExecute how it went, unless it is part of another that will.
  template <typename Execution>
  void RunAndReport(const Execution& execution) {
    if (executing_ || !OnAfterExecute) return execution();
    RunWithReport(execution);
  }

 protected:
  void NewBatchCommand() override {}
  void ExecuteBatchChunk(int32_t iterations, int32_t offset) override;
  virtual void ExecuteStatements();

 private:
  void RunWithReport(const std::function<void()>& execution);
  void RecordMarker(TParamDescs& params, std::u16string_view name, std::u16string& result);
  void PrepareFirstStatement(bool afresh = false);
  // Whether the text was encoded in the code page in which the engine takes it now, which a connect of the open
  // connection may change.
  bool ScriptIsInEngineCodePage() const;
  void PrepareStatement(size_t start, bool afresh = false);
  void RunText(int32_t item, bool keep_rows);
  void RunLeadingStatements(int32_t item);
  void FinishStatement();
  void StopStatement();

  TSQLiteConnection* sqlite_connection_ = nullptr;
  std::unique_ptr<EngineScript> script_;  // made at the first prepare of a text
  std::unique_ptr<EngineStatement> statement_;
  std::unique_ptr<EngineStatement> spare_;  // the first of script_, parked between executions without Prepare()
  int64_t rows_affected_ = 0;
  bool stays_prepared_ = false;   // from Prepare() to Unprepare()
  bool compiles_afresh_ = false;  // at the next Prepare()
  bool pragma_rows_ = false;
  bool executing_ = false;
};

}  // namespace quillon
