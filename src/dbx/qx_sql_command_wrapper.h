#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "dbx/command_handle.h"
#include "dbx/qx_sql_command.h"
#include "dbx/qx_sql_parameter.h"

namespace quillon {

// What the handle of an SQL command, and of its parameter row, stands for: the command and the host's declarations.
class TQxSQLCommandWrapper final : public TCommandHandle {
 public:
  explicit TQxSQLCommandWrapper(std::unique_ptr<TQxSQLCommand> command);

  static constexpr bool Serves(TDbxHandleKind kind) { return kind == hkCommand; }

  TQxSQLCommand& Command() const { return *command_; }
  TQxSQLParameters& Parameters() { return parameters_; }

  // The message is the cursor's, so that it can be read on the command and on its reader alike.
  void HandleException() noexcept override { command_->Cursor().HandleException(); }
  std::u16string_view ErrorMessage() const noexcept override { return command_->Cursor().ErrorMessage(); }

  void Prepare(std::u16string_view text) override { command_->Prepare(text); }
  TExecution Execute() override;
  TExecution ExecuteImmediate(std::u16string_view text) override;
  int64_t GetRowsAffected() const override { return command_->GetRowsAffected(); }

  // These give dsOutOfRange for an ordinal that was not declared. A requested type of fdtUnknown stands
  // for the parameter's own. The first may run with the host's floating-point settings, as
  // TQxSQLCommand::SetParameter() may.
  TDbxStatus SetParameterValue(int32_t ordinal, const THostValue& value);
  TParamReading ReadParameterValue(int32_t ordinal, TDataTypeCode requested_type) const;

 private:
  void DeclareOutputParameters();

  std::unique_ptr<TQxSQLCommand> command_;
  TQxSQLParameters parameters_;
};

}  // namespace quillon
