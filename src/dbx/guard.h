#pragma once

#include <type_traits>
#include <utility>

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

namespace guard_detail {

// Runs `action`, and turns whatever it raises into dsFailed and a message on `object`, handled masked.
template <typename Object, typename Action>
DbxStatus Run(Object& object, Action& action) noexcept {
  try {
    if constexpr (std::is_void_v<decltype(action(object))>) {
      action(object);
      return dsOk;
    } else {
      return ToDbxResult(action(object));
    }
  } catch (...) {
    const TMaskedFloatingPoint masked;
    object.HandleException();
    return dsFailed;
  }
}

}  // namespace guard_detail

// Runs `action` on the `Object` behind a handle, and turns whatever it raises into dsFailed and a message on that
// object. An action that returns no status has succeeded. It runs with the host's floating-point settings, for an
// action that masks by itself around whatever may compute; a failure is handled masked.
template <typename Object, typename Action>
DbxStatus GuardedUnmasked(DbxHandle handle, Action action) noexcept {
  if (!IsHandleOf<Object>(handle)) return dsInvalidHandle;
  return guard_detail::Run(static_cast<Object&>(*static_cast<TQxSQLObject*>(handle)), action);
}

// GuardedUnmasked(), with no floating-point exception trapping meanwhile; the host gets its own settings back.
template <typename Object, typename Action>
DbxStatus Guarded(DbxHandle handle, Action action) noexcept {
  const TMaskedFloatingPoint masked;
  return GuardedUnmasked<Object>(handle, std::move(action));
}

// Guarded(), for the calls on the path of a row, most of which only copy a value. Masking and giving back the host's
// settings costs more than such a call when the host has unmasked an exception, so it is done only where
// `copies_only(object)` cannot tell that the call will run no floating-point instruction, and before a failure is
// handled.
template <typename Object, typename CopiesOnly, typename Action>
DbxStatus GuardedCopying(DbxHandle handle, CopiesOnly copies_only, Action action) noexcept {
  if (!IsHandleOf<Object>(handle)) return dsInvalidHandle;
  auto& object = static_cast<Object&>(*static_cast<TQxSQLObject*>(handle));
  if (copies_only(std::as_const(object))) return guard_detail::Run(object, action);
  const TMaskedFloatingPoint masked;
  return guard_detail::Run(object, action);
}

}  // namespace quillon
