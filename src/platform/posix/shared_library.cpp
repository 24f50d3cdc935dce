#include "platform/shared_library.h"

#include <dlfcn.h>

#include "platform/code_page.h"
#include "platform/text.h"

namespace quillon {

SharedLibrary::SharedLibrary(std::u16string_view name) {
  // The loader would take an empty name for the program itself, and a name with a zero for another name.
  if (name.empty() || name.find(u'\0') != name.npos) return;
  const std::string file = SameText(name, u"sqlite3.dll") ? "libsqlite3.so.0" : WideToAnsi(name);
  handle_.reset(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void SharedLibrary::Unloader::operator()(void* handle) const { dlclose(handle); }

SharedLibrary::AnyFunction* SharedLibrary::FindFunction(const char* name) const {
  return handle_ ? reinterpret_cast<AnyFunction*>(dlsym(handle_.get(), name)) : nullptr;
}

}  // namespace quillon
