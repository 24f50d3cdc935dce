#pragma once

#include <type_traits>
#include <utility>

#include "dbx/qx_sql_object.h"
#include "platform/library_floating_point.h"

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

// Runs `action`, and turns whatever it raises into dsFailed and a message on `object`, handled in the library's
// floating-point settings.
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
    const TLibraryFloatingPoint floating_point;
    object.HandleException();
    return dsFailed;
  }
}

}  // namespace guard_detail

// Runs `action` on the `Object` behind a handle, and turns whatever it raises into dsFailed and a message on that
// object. An action that returns no status has succeeded. It runs with the host's floating-point settings, for an
// action that loads the library's by itself around whatever may compute; a failure is handled in the library's.
template <typename Object, typename Action>
DbxStatus GuardedInHostSettings(DbxHandle handle, Action action) noexcept {
  if (!IsHandleOf<Object>(handle)) return dsInvalidHandle;
  return guard_detail::Run(static_cast<Object&>(*static_cast<TQxSQLObject*>(handle)), action);
}

// GuardedInHostSettings(), in the library's floating-point settings; the host gets its own back.
template <typename Object, typename Action>
DbxStatus Guarded(DbxHandle handle, Action action) noexcept {
  const TLibraryFloatingPoint floating_point;
  return GuardedInHostSettings<Object>(handle, std::move(action));
}

// Guarded(), for the calls on the path of a row, most of which only copy a value. Loading the library's settings and
// giving back the host's costs more than such a call when the host's differ, so it is done only where
// `copies_only(object)` cannot tell that the call will run no floating-point instruction, and before a failure is
// handled.
template <typename Object, typename CopiesOnly, typename Action>
DbxStatus GuardedCopying(DbxHandle handle, CopiesOnly copies_only, Action action) noexcept {
  if (!IsHandleOf<Object>(handle)) return dsInvalidHandle;
  auto& object = static_cast<Object&>(*static_cast<TQxSQLObject*>(handle));
  if (copies_only(std::as_const(object))) return guard_detail::Run(object, action);
  const TLibraryFloatingPoint floating_point;
  return guard_detail::Run(object, action);
}

}  // namespace quillon
