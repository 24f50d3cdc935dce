/*
 * Joins a command with the host's parameter declarations, and looks up the declaration for each
 * value that is set or read. Before either kind of execution it also binds the declared outputs,
 * so the declarations must be complete by then.
 */
#include "dbx/qx_sql_command_wrapper.h"

#include <utility>

namespace quillon {

// The base is initialized first, so HostVersion() is read before the command is moved away.
TQxSQLCommandWrapper::TQxSQLCommandWrapper(std::unique_ptr<TQxSQLCommand> command)
    : TCommandHandle(hkCommand, command->HostVersion()), command_(std::move(command)) {}

TExecution TQxSQLCommandWrapper::Execute() {
  DeclareOutputParameters();
  return {.Reader = command_->Execute()};
}

TExecution TQxSQLCommandWrapper::ExecuteImmediate(std::u16string_view text) {
  DeclareOutputParameters();
  return {.Reader = command_->ExecuteImmediate(text)};
}

TDbxStatus TQxSQLCommandWrapper::SetParameterValue(int32_t ordinal, const THostValue& value) {
  const TQxSQLParameter* parameter = parameters_.GetParameter(ordinal);
  return parameter ? command_->SetParameter(ordinal, *parameter, value) : dsOutOfRange;
}

TParamReading TQxSQLCommandWrapper::ReadParameterValue(int32_t ordinal, TDataTypeCode requested_type) const {
  const TQxSQLParameter* parameter = parameters_.GetParameter(ordinal);
  // The declared size serves as the length limit of the read.
  return parameter ? command_->GetParameter(ordinal, parameter->Size, requested_type) : TParamReading{dsOutOfRange};
}

// The host sets no value for these, so nothing else would tell the provider about them.
void TQxSQLCommandWrapper::DeclareOutputParameters() {
  if (!parameters_.HasOutputs()) return;
  for (int32_t ordinal = 0; ordinal < parameters_.Count(); ++ordinal) {
    const TQxSQLParameter* parameter = parameters_.GetParameter(ordinal);
    // The status can be dropped, since SetParameter() has nothing to refuse in a null. An ordinal
    // without a declaration is skipped.
    if (parameter && parameter->IsOutput()) command_->SetParameter(ordinal, *parameter, THostNull{});
  }
}

}  // namespace quillon
