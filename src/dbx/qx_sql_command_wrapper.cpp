#include "dbx/qx_sql_command_wrapper.h"

#include <utility>

namespace quillon {
namespace {

// More than the common builds of SQLite can bind, and few enough that a stray ordinal does not exhaust the memory.
constexpr int32_t kMaxParameters = 1 << 18;

}  // namespace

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

TDbxStatus TQxSQLCommandWrapper::PutParameter(int32_t ordinal, const TQxSQLParameter& parameter) {
  if (ordinal < 0 || ordinal >= kMaxParameters) return dsOutOfRange;
  if (ordinal >= std::ssize(parameters_)) parameters_.resize(ordinal + 1);
  parameters_[ordinal] = parameter;
  return dsOk;
}

TDbxStatus TQxSQLCommandWrapper::ApplyParameterValue(int32_t ordinal, const THostValue& value) {
  const TQxSQLParameter* parameter = GetParameter(ordinal);
  return parameter ? command_->SetParameter(ordinal, *parameter, value) : dsOutOfRange;
}

TParamReading TQxSQLCommandWrapper::ReadParameterValue(int32_t ordinal, TDataTypeCode requested_type) const {
  const TQxSQLParameter* parameter = GetParameter(ordinal);
  return parameter ? command_->GetParameter(ordinal, parameter->Size, requested_type) : TParamReading{dsOutOfRange};
}

const TQxSQLParameter* TQxSQLCommandWrapper::GetParameter(int32_t ordinal) const {
  if (static_cast<size_t>(ordinal) >= parameters_.size() || !parameters_[ordinal]) return nullptr;
  return &*parameters_[ordinal];
}

// The host sets no value for these, so nothing else would tell the provider about them.
void TQxSQLCommandWrapper::DeclareOutputParameters() {
  for (int32_t ordinal = 0; const auto& parameter : parameters_) {
    if (parameter && parameter->IsOutput()) command_->SetParameter(ordinal, *parameter, THostNull{});
    ++ordinal;
  }
}

}  // namespace quillon
