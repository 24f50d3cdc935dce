#include "platform/shared_library.h"

#include <string>

#include "platform/windows/win32.h"

namespace quillon {
namespace {

// Empty when the system cannot make one.
std::u16string FullPath(const std::u16string& path) {
  std::u16string full(GetFullPathNameW(os::Native(path.c_str()), 0, nullptr, nullptr), u'\0');
  const DWORD length = GetFullPathNameW(os::Native(path.c_str()), os::Length(full), os::Native(full.data()), nullptr);
  full.resize(length < full.size() ? length : 0);
  return full;
}

}  // namespace

SharedLibrary::SharedLibrary(std::u16string_view name) {
  if (name.empty() || name.find(u'\0') != name.npos) return;
  // The search beside the library is defined for full paths only.
  const bool has_folder = name.find_first_of(u"\\/") != name.npos;
  const std::u16string file = has_folder ? FullPath(std::u16string(name)) : std::u16string(name);
  handle_.reset(LoadLibraryExW(os::Native(file.c_str()), nullptr, has_folder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0));
}

void SharedLibrary::Unloader::operator()(void* handle) const { FreeLibrary(static_cast<HMODULE>(handle)); }

SharedLibrary::AnyFunction* SharedLibrary::FindFunction(const char* name) const {
  return handle_ ? reinterpret_cast<AnyFunction*>(GetProcAddress(static_cast<HMODULE>(handle_.get()), name)) : nullptr;
}

}  // namespace quillon
