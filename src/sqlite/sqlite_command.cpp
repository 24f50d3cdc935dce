#include "sqlite/sqlite_command.h"

#include <algorithm>
#include <utility>

#include "platform/exceptions.h"
#include "platform/scope_exit.h"
#include "platform/text.h"
#include "sqlite/engine_statement.h"
#include "sqlite/lite_parser.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_info.h"

namespace quillon {
namespace {

[[noreturn]] void FailNotConnected() { throw Exception(u"Connection is not active"); }

[[noreturn]] void FailNoStoredProcedures() { throw Exception(u"SQLite does not support stored procedures"); }

bool HasPendingRows(TCursorStateCode state) { return state > cusPrepared && state < cusFetched; }

}  // namespace

TSQLiteCommand::TSQLiteCommand() = default;

TSQLiteCommand::~TSQLiteCommand() {
  IgnoringFailure([this] { TSQLiteCommand::SetConnection(nullptr); });
}

TSQLParserClass TSQLiteCommand::ParserClass() const { return Construct<TLiteParser>; }

TSQLInfoClass TSQLiteCommand::SQLInfoClass() const { return Construct<TSQLiteInfo>; }

TTableInfoClass TSQLiteCommand::TableInfoClass() const { return Construct<TSQLiteTableInfo>; }

void TSQLiteCommand::SetConnection(TQxConnection* connection) {
  if (connection == GetConnection()) return;
  auto* sqlite_connection = dynamic_cast<TSQLiteConnection*>(connection);
  if (connection && !sqlite_connection) throw EInvalidCast();

  if (sqlite_connection) sqlite_connection->AttachCommand(*this);
  ReleaseStatement();
  if (sqlite_connection_) sqlite_connection_->DetachCommand(*this);
  sqlite_connection_ = sqlite_connection;
  TQxCommand::SetConnection(connection);
}

TSQLiteConnection& TSQLiteCommand::Connection() const {
  if (!sqlite_connection_) throw Exception(u"Connection is not defined");
  return *sqlite_connection_;
}

void TSQLiteCommand::SetSQL(std::u16string_view text) {
  Unprepare();
  spare_.reset();
  script_.reset();
  ResultKind = rkUnknown;
  pragma_rows_ = false;
  TQxCommand::SetSQL(text);
}

void TSQLiteCommand::Prepare() {
  const bool afresh = std::exchange(compiles_afresh_, false);
  if (!statement_) PrepareFirstStatement(afresh);
  stays_prepared_ = true;
}

bool TSQLiteCommand::ScriptIsInEngineCodePage() const {
  return script_ && script_->TextCodePage() == sqlite_connection_->EngineCodePage();
}

// A script is made of a text that is not blank. The statement that the last execution parked is taken back as it is:
// it is parked only while the connection's database is open, and goes when the database closes.
void TSQLiteCommand::PrepareFirstStatement(bool afresh) {
  statement_.reset();
  if (spare_ && !afresh && ScriptIsInEngineCodePage()) {
    statement_ = std::move(spare_);
    return SetCursorState(cusPrepared);
  }
  spare_.reset();
  const TSQLiteConnection& connection = Connection();
  if (!script_ && Trim(SQL()).empty()) throw Exception(u"No SQL statement provided");
  if (!connection.API().DatabaseHandle) FailNotConnected();
  if (!ScriptIsInEngineCodePage()) script_ = std::make_unique<EngineScript>(SQL(), connection.EngineCodePage());
  PrepareStatement(0, afresh);
}

void TSQLiteCommand::PrepareStatement(size_t start, bool afresh) {
  statement_.reset();
  statement_ = std::make_unique<EngineStatement>(*sqlite_connection_, *script_, start, afresh);
  SetCursorState(cusPrepared);
}

void TSQLiteCommand::Unprepare() {
  stays_prepared_ = false;
  if (statement_ && statement_->IsFirst() && statement_->Park()) spare_ = std::move(statement_);
  statement_.reset();
  SetCursorState(cusInactive);
}

void TSQLiteCommand::ReleaseStatement() {
  spare_.reset();
  statement_.reset();
  if (!HasPendingRows(GetCursorState())) SetCursorState(cusInactive);
}

EngineStatement& TSQLiteCommand::Statement() const {
  if (!statement_) FailNotConnected();
  return *statement_;
}

void TSQLiteCommand::SetResultKind() {
  const EngineStatement& statement = Statement();
  if (!statement.IsLast()) {
    ResultKind = rkUnknown;
    return;
  }
  // Older engines give such a pragma no columns when it has no rows.
  ResultKind = statement.HasColumns() || (pragma_rows_ && statement.IsPragma()) ? rkRows : rkNoRows;
}

void TSQLiteCommand::SetCursorState(TCursorStateCode state) {
  TQxCommand::SetCursorState(state);
  if (!HasPendingRows(state)) StopStatement();
}

// A library that lacks the function raises, and this runs while other failures are on their way.
void TSQLiteCommand::StopStatement() {
  if (statement_) IgnoringFailure([this] { statement_->Stop(); });
}

void TSQLiteCommand::CloseCursor() {
  if (!statement_ || !statement_->IsOnRow()) return;
  const ScopeExit stop([this] { StopStatement(); });
  statement_->Finish();
}

void TSQLiteCommand::Execute() {
  if (HoldsRows()) return;
  RunAndReport([this] { ExecuteStatements(); });
}

void TSQLiteCommand::RunWithReport(const std::function<void()>& execution) {
  try {
    const ScopedValue executing(executing_, true);
    execution();
  } catch (...) {
    FireAfterExecute(false);
    throw;
  }
  FireAfterExecute(true);
}

void TSQLiteCommand::ExecuteBatchChunk(int32_t iterations, int32_t offset) {
  SetBatchRange(iterations, offset);
  const ScopeExit back_to_single([this] { SetBatchRange(1, 0); });
  const ScopedValue reported_by_batch(executing_, true);
  Execute();
}

void TSQLiteCommand::ExecuteStatements() {
  rows_affected_ = 0;
  params_processed_ = 0;
  const ScopeExit release([this] {
    if (!stays_prepared_) Unprepare();
  });
  ScopeExit stop([this] { StopStatement(); });

  const bool is_batch = batch_iters_ > 1 || batch_offset_ > 0;
  for (int32_t i = 0; i < batch_iters_; ++i) {
    RunText(batch_offset_ + i, /*keep_rows=*/stays_prepared_ && i == batch_iters_ - 1);
    if (is_batch && ResultKind != rkRows) ++params_processed_;
  }
  stop.Dismiss();
}

// A command that stays prepared compiles its text again where a connect has changed the engine's code page since.
void TSQLiteCommand::RunText(int32_t item, bool keep_rows) {
  if (!statement_ || !statement_->IsFirst() || !ScriptIsInEngineCodePage()) PrepareFirstStatement();
  if (!statement_->IsLast()) RunLeadingStatements(item);

  statement_->Start(Params(), item);
  if (!keep_rows || ResultKind != rkRows) FinishStatement();

  const TSQLite3API& api = sqlite_connection_->API();
  sqlite_connection_->SetLastInsertId(ResultKind == rkRows ? 0 : api.sqlite3_last_insert_rowid(api.DatabaseHandle));
}

// Leaves the last statement prepared. None runs unless all have their values.
void TSQLiteCommand::RunLeadingStatements(int32_t item) {
  statement_->BeforeStep([this] {
    for (const ParamMarker& marker : script_->Markers()) ParamOfMarker(Params(), marker);
  });
  do {
    statement_->Start(Params(), item);
    FinishStatement();
    PrepareStatement(statement_->End());
  } while (!statement_->IsLast());
  SetResultKind();
}

void TSQLiteCommand::FinishStatement() {
  statement_->Finish();
  rows_affected_ += statement_->ChangedRows();
}

void TSQLiteCommand::CancelExecution() {
  if (GetCursorState() != cusInactive && sqlite_connection_) sqlite_connection_->Interrupt();
}

int32_t TSQLiteCommand::RowsAffected() const {
  return static_cast<int32_t>(std::min<int64_t>(rows_affected_, INT32_MAX));
}

std::u16string TSQLiteCommand::BuildProcCall(std::u16string_view, bool, bool) { FailNoStoredProcedures(); }

void TSQLiteCommand::DescribeProcParams() const { FailNoStoredProcedures(); }

Variant TSQLiteCommand::GetPropValue(int id) const {
  return id == pidRowsAffected ? RowsAffected() : TQxCommand::GetPropValue(id);
}

}  // namespace quillon
