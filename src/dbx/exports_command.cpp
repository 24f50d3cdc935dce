// The exports that prepare and execute a command, and that declare and describe its parameters.

#include <algorithm>

#include "dbx/guard.h"
#include "dbx/host.h"
#include "dbx/qx_sql_command_wrapper.h"

using namespace quillon;

namespace {

// Splits an execution into the two ways the host receives it: the reader through the pointer, the
// status as the return value. The command keeps ownership of the reader.
TDbxStatus HandOut(TExecution execution, DbxHandle* reader) {
  *reader = ToHandle(execution.Reader);
  return execution.Status;
}

// Saturates where a plain cast would wrap: -1 becomes 0, and 3000000000 becomes 2147483647.
int32_t ClampedSize(int64_t size) { return static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX)); }

// The cast relies on both enumerations numbering the directions alike. A number outside the host's
// range becomes pdrUnknown.
TParamDirectionCode DirectionOf(int32_t direction) {
  return direction >= drUnknown && direction <= drResult ? static_cast<TParamDirectionCode>(direction) : pdrUnknown;
}

}  // namespace

DbxStatus DBX_CALL DBXCommand_Prepare(DbxHandle command, const DbxChar* sql, int32_t /*parameter_count*/) {
  return Guarded<TCommandHandle>(command, [=](auto& self) { self.Prepare(HostText(sql)); });
}

// The reader is cleared before the handle is examined, so the host finds null there if the body
// never reaches HandOut().
DbxStatus DBX_CALL DBXCommand_Execute(DbxHandle command, DbxHandle* reader) {
  *reader = nullptr;
  return Guarded<TCommandHandle>(command, [=](auto& self) { return HandOut(self.Execute(), reader); });
}

DbxStatus DBX_CALL DBXCommand_ExecuteImmediate(DbxHandle command, const DbxChar* sql, DbxHandle* reader) {
  *reader = nullptr;
  return Guarded<TCommandHandle>(command,
                                 [=](auto& self) { return HandOut(self.ExecuteImmediate(HostText(sql)), reader); });
}

// GetNextCursor() has no further result set to offer, so a valid command answers dsNoMoreResults
// with no reader.
DbxStatus DBX_CALL DBXCommand_GetNextReader(DbxHandle command, DbxHandle* reader) {
  *reader = nullptr;
  return Guarded<TCommandHandle>(command, [=](auto& self) { return HandOut(self.GetNextCursor(), reader); });
}

DbxStatus DBX_CALL DBXCommand_GetRowsAffected(DbxHandle command, int64_t* count) {
  return Guarded<TCommandHandle>(command, [=](auto& self) { *count = self.GetRowsAffected(); });
}

// Accepted without effect, and without a look at the handle.
DbxStatus DBX_CALL DBXCommand_SetMaxBlobSize(DbxHandle /*command*/, int64_t /*size*/) { return dsOk; }

DbxStatus DBX_CALL DBXCommand_SetRowSetSize(DbxHandle command, int64_t size) {
  // A size below 1 or a handle of another kind, such as a metadata command, is ignored with
  // success; only an SQL command has the option to set.
  if (size < 1 || !IsHandleOf<TQxSQLCommandWrapper>(command)) return dsOk;
  return Guarded<TQxSQLCommandWrapper>(command,
                                       [=](auto& self) { self.Command().SetOption(cdoRowsetSize, ClampedSize(size)); });
}

// The parameter row is the command itself under a second name, which is why
// DBXParameterRow_SetParameterType() treats its row as a TQxSQLCommandWrapper. No separate object
// comes into being.
DbxStatus DBX_CALL DBXCommand_CreateParameterRow(DbxHandle command, DbxHandle* row) {
  *row = nullptr;
  return Guarded<TQxSQLCommandWrapper>(command, [=](auto&) { *row = command; });
}

DbxStatus DBX_CALL DBXCommand_GetParameterCount(DbxHandle command, int32_t* count) {
  return Guarded<TQxSQLCommandWrapper>(command, [=](auto& self) { *count = self.Command().GetParameterCount(); });
}

DbxStatus DBX_CALL DBXCommand_GetParameterType(DbxHandle command, int32_t ordinal, int32_t* type, int32_t* subtype,
                                               int64_t* size, int64_t* precision, int32_t* scale, DbxBool* nullable) {
  return Guarded<TQxSQLCommandWrapper>(command, [=](auto& self) {
    const std::optional<TParameterType> parameter = self.Command().GetParameterType(ordinal);
    // Leaves the output arguments untouched, so the host may read them only after dsOk.
    if (!parameter) return dsOutOfRange;
    *type = parameter->Type.Type;
    *subtype = parameter->Type.SubType;
    *size = parameter->Size;
    *precision = 0;
    *scale = parameter->Scale;
    *nullable = ToDbxBool(parameter->IsNull);
    return dsOk;
  });
}

DbxStatus DBX_CALL DBXParameterRow_SetParameterType(DbxHandle row, int32_t ordinal, const DbxChar* /*name*/,
                                                    int32_t child_position, int32_t direction, int32_t type,
                                                    int32_t subtype, int64_t size, int64_t precision, int32_t scale) {
  // The name is not used; parameters are told apart by ordinal. Size and precision are narrowed to
  // 32 bits by saturation, while type, subtype and scale pass unchanged. The status of
  // PutParameter() is what the host gets.
  const TQxSQLParameter parameter{.ChildPosition = child_position,
                                  .Direction = DirectionOf(direction),
                                  .DbxType = type,
                                  .SubType = subtype,
                                  .Size = ClampedSize(size),
                                  .Precision = ClampedSize(precision),
                                  .Scale = scale};
  return Guarded<TQxSQLCommandWrapper>(row,
                                       [&](auto& self) { return self.Parameters().PutParameter(ordinal, parameter); });
}
