#include "platform/lasting.h"

#include <dlfcn.h>

#include "platform/posix/own_module.h"

namespace quillon {
namespace {

bool is_unloading = false;

// dlclose() calls this before the destructors of the static objects, and exit() after them.
[[gnu::destructor]] void NoteUnloading() { is_unloading = true; }

}  // namespace

bool KeepLibraryIfExiting() {
  if (is_unloading) return false;
  // A later exit handler's dlclose() would otherwise unmap what is kept, and so turn it into a leak.
  if (const char* name = os::OwnLoaderName(); *name != '\0') dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  return true;
}

}  // namespace quillon
