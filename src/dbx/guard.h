#pragma once

#include <type_traits>

#include "dbx/qx_sql_object.h"
#include "platform/masked_floating_point.h"

// Between the C interface and the objects.
namespace quillon {

inline DbxHandle ToHandle(TQxSQLObject* object) { return object; }
constexpr DbxStatus ToDbxResult(TDbxStatus status) { return status; }
constexpr DbxBool ToDbxBool(bool value) { return value ? -1 : 0; }

// Whether the handle stands for an `Object`.
template <typename Object>
bool IsHandleOf(DbxHandle handle) {
  return handle && Object::Serves(static_cast<TQxSQLObject*>(handle)->Kind());
}

// Runs `action` on the `Object` behind a handle, and turns whatever it raises into dsFailed and a message on that
// object. An action that returns no status has succeeded. No floating-point exception traps meanwhile, and the host
// gets its own settings back.
template <typename Object, typename Action>
DbxStatus Guarded(DbxHandle handle, Action action) noexcept {
  const TMaskedFloatingPoint masked;
  if (!IsHandleOf<Object>(handle)) return dsInvalidHandle;
  auto& object = static_cast<Object&>(*static_cast<TQxSQLObject*>(handle));
  try {
    if constexpr (std::is_void_v<decltype(action(object))>) {
      action(object);
      return dsOk;
    } else {
      return ToDbxResult(action(object));
    }
  } catch (...) {
    object.HandleException();
    return dsFailed;
  }
}

}  // namespace quillon
