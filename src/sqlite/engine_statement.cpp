#include "sqlite/engine_statement.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/exceptions.h"

namespace quillon {
namespace {

// After any other statement, sqlite3_changes() still answers for an earlier one.
bool ChangesRows(std::string_view keyword, bool is_query) {
  return keyword == "INSERT" || keyword == "UPDATE" || keyword == "DELETE" || keyword == "REPLACE" ||
         (keyword == "WITH" && !is_query);
}

}  // namespace

EngineStatement::EngineStatement(TSQLiteConnection& connection, const EngineScript& script, size_t position,
                                 bool afresh)
    : connection_(connection), api_(connection.API()), script_(script), is_first_(position == 0) {
  const std::string& text = script.Text();
  const size_t start = script.StatementStart(position);
  start_ = start;
  if (start == text.size()) return;

  const std::string keyword = script.WordAt(start);
  is_pragma_ = keyword == "PRAGMA";
  is_kept_ = !is_pragma_;
  if (is_kept_ && !afresh) compiled_ = connection.Statements().Take(std::string_view(text).substr(start));
  if (!compiled_) Compile(script, start);
  if (compiled_) {
    handle_ = compiled_->Handle();
    end_ = start + compiled_->Text().size();
  }
  is_last_ = script.StatementStart(end_) == text.size();
  has_columns_ = ColumnCount() > 0;
  changes_rows_ = ChangesRows(keyword, /*is_query=*/has_columns_ && !api_.IsWriting(handle_));
  binder_.emplace(connection, handle_, script.ParamsBetween(start, end_), has_columns_);
}

EngineStatement::~EngineStatement() {
  if (Park()) connection_.Statements().Give(std::move(compiled_));
}

// Nothing is parked where the connection keeps nothing: a borrowed handle may be closed by its lender meanwhile.
bool EngineStatement::Park() noexcept {
  if (!compiled_ || !is_kept_ || !connection_.Statements().Keeps()) return false;
  IgnoringFailure([this] {
    Reset();
    binder_->DropCopies();
  });
  return true;
}

void EngineStatement::Compile(const EngineScript& script, size_t start) {
  const std::string& text = script.Text();
  const char* tail = nullptr;
  sqlite3_stmt* handle = CompileFrom(start, &tail);
  const auto end = static_cast<size_t>(tail - text.c_str());
  end_ = end;
  if (handle) {
    compiled_ = CompiledStatement::Own(api_, handle, std::string_view(text).substr(start, end - start),
                                       /*read_to_end=*/end == text.size());
  }
}

// Raises what the engine finds wrong with the statement from `start` on. The caller owns what it answers.
sqlite3_stmt* EngineStatement::CompileFrom(size_t start, const char** tail) const {
  const std::string& text = script_.Text();
  if (text.size() >= INT_MAX) connection_.CheckResult(SQLITE_TOOBIG);

  // Counting the terminator saves the engine a copy of all the rest of the text.
  const auto length = static_cast<int>(text.size() - start + 1);
  sqlite3_stmt* handle = nullptr;
  connection_.CheckResult(connection_.RetryWhileBusy(
      [&] { return api_.sqlite3_prepare_v2(api_.DatabaseHandle, text.c_str() + start, length, &handle, tail); }));
  return handle;
}

// The statement that this compiles is finalized: the one kept serves as well, since the engine compiles that again
// when it steps it.
void EngineStatement::CompileAgain() const {
  const char* tail = nullptr;
  sqlite3_stmt* handle = CompileFrom(start_, &tail);
  IgnoringFailure([&] { api_.sqlite3_finalize(handle); });
}

// What the engine refuses to bind is raised only after the text has been compiled again, which may fail first.
void EngineStatement::Start(const TParamDescs& params, int32_t item) {
  if (!handle_) return;
  Reset();
  int refused = SQLITE_OK;
  BeforeStep([&] { refused = binder_->BindParams(params, item); });
  if (refused != SQLITE_OK) [[unlikely]] {
    CompileAgain();
    connection_.CheckResult(refused);
  }
  StepToFirstRow();
}

void EngineStatement::Restart() {
  Reset();
  StepToFirstRow();
}

// A first step that meets a lock has changed nothing, or has been rolled back, and so can be made again. It must
// start afresh: SQLite 3.31 rolls back a COMMIT that is merely stepped again, and then reports success.
void EngineStatement::StepToFirstRow() {
  bool is_repeat = false;
  Stepped(connection_.RetryWhileBusy([&] {
    if (std::exchange(is_repeat, true)) api_.sqlite3_reset(Handle());
    return api_.sqlite3_step(Handle());
  }));
}

void EngineStatement::Finish() {
  if (!IsOnRow()) return;
  if (!api_.IsWriting(Handle())) return Reset();
  while (Step()) continue;
}

// The result of a reset only repeats that of the last step.
void EngineStatement::Reset() {
  if (state_ == State::kReset) return;
  api_.sqlite3_reset(Handle());
  state_ = State::kReset;
}

}  // namespace quillon
