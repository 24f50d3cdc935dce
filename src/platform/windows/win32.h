#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <utility>

#include "platform/exceptions.h"

namespace quillon::os {

// Windows calls a UTF-16 code unit wchar_t.
inline wchar_t* Native(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }
inline const wchar_t* Native(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// The size of a text as the system's functions take it.
inline int Length(const auto& text) {
  if (!std::in_range<int>(text.size())) throw EOSError(ERROR_ARITHMETIC_OVERFLOW);
  return static_cast<int>(text.size());
}

[[noreturn]] inline void FailWithLastError() {
  const DWORD code = GetLastError();  // before the allocation of the exception can change it
  throw EOSError(static_cast<int>(code));
}

}  // namespace quillon::os
