#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "sqlite/param_binder.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/statement_cache.h"

namespace quillon {

// One prepared statement of a script. The script and the connection's open database must outlive it. The compiled form
// comes from the connection's cache when the same text ran before, and goes back there when the statement is destroyed,
// for any of the connection's commands.
//
// A call that fails may run the connection's error hook, which may disconnect: whoever cleans up afterwards has to
// look whether the statement is still there.
class EngineStatement {
 public:
  // Prepares the first statement from `position` on. Where none is left, it is one that does nothing. It takes what
  // the connection kept of the same text, unless `afresh`: only a compilation finds what is wrong with a text now, such
  // as a table that has been dropped since.
  EngineStatement(TSQLiteConnection& connection, const EngineScript& script, size_t position, bool afresh = false);
  EngineStatement(const EngineStatement&) = delete;
  EngineStatement& operator=(const EngineStatement&) = delete;
  ~EngineStatement();

  sqlite3_stmt* Handle() const { return handle_; }
  uint64_t Serial() const { return compiled_ ? compiled_->Serial() : 0; }
  int ColumnCount() const { return api_.sqlite3_column_count(Handle()); }
  // Whether it has columns, as it had when it was compiled. A change of the schema may change how many, but not
  // whether there are any.
  bool HasColumns() const { return has_columns_; }
  bool IsFirst() const { return is_first_; }
  bool IsLast() const { return is_last_; }
  size_t End() const { return end_; }
  bool IsPragma() const { return is_pragma_; }

  // Sets the statement aside between executions of its command: it is reset and holds no copy of a value. Returns
  // whether it has been; a pragma, which the engine compiles at every execution anyway, is not worth keeping.
  bool Park() noexcept;

  // Binds one set of values, and runs up to the first row or to the end. It waits for locks.
  void Start(const TParamDescs& params, int32_t item);

  // Runs `check`, which looks at what the execution needs before the statement is stepped, such as the values of its
  // parameters. The engine meets the schema only when it steps a statement, and so one that was kept may fail such a
  // check where a compilation now would have failed first: where `check` fails, what the compilation finds is raised.
  // `check` raises no failure of the engine through the connection, whose error hook may disconnect, and so take the
  // statement away.
  template <typename Check>
  void BeforeStep(const Check& check) {
    try {
      check();
    } catch (const std::exception&) {
      CompileAgain();
      throw;
    }
  }

  // Goes back to the first row, with the values that are bound.
  void Restart();

  // Moves to the next row, and returns whether there is one. It does not wait: to try again would start over.
  bool Step() { return Stepped(api_.sqlite3_step(Handle())); }
  bool IsOnRow() const { return state_ == State::kOnRow; }

  // Ends an execution whose further rows are of no interest. One that writes is run to its end, where it may yet fail.
  void Finish();

  // The rows that the execution which has just ended inserted, updated or deleted.
  int ChangedRows() const { return changes_rows_ ? api_.sqlite3_changes(api_.DatabaseHandle) : 0; }

  // Abandons an execution that has not reached its end, so that the statement holds no lock.
  void Stop() {
    if (state_ == State::kOnRow || state_ == State::kFailed) Reset();
  }

 private:
  enum class State : uint8_t { kReset, kOnRow, kDone, kFailed };

  void Compile(const EngineScript& script, size_t start);
  sqlite3_stmt* CompileFrom(size_t start, const char** tail) const;
  void CompileAgain() const;
  void Reset();
  void StepToFirstRow();

  bool Stepped(int code) {
    if (code != SQLITE_ROW && code != SQLITE_DONE) [[unlikely]] {
      state_ = State::kFailed;
      connection_.CheckResult(code);
    }
    state_ = code == SQLITE_ROW ? State::kOnRow : State::kDone;
    return IsOnRow();
  }

  TSQLiteConnection& connection_;
  const TSQLite3API& api_;
  const EngineScript& script_;
  size_t start_ = 0;
  std::unique_ptr<CompiledStatement> compiled_;  // none where only blanks and comments are left
  std::optional<ParamBinder> binder_;
  sqlite3_stmt* handle_ = nullptr;  // that of compiled_
  size_t end_ = 0;
  State state_ = State::kReset;
  bool is_first_;
  bool is_last_ = true;
  bool is_pragma_ = false;
  bool is_kept_ = false;  // a pragma works while it is compiled, and the engine compiles it at every execution
  bool changes_rows_ = false;
  bool has_columns_ = false;
};

}  // namespace quillon
