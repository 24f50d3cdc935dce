#include "platform/system.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <exception>
#include <system_error>

#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "platform/posix/own_module.h"

namespace quillon {
namespace {

struct ModuleList {
  std::vector<std::u16string> names;
  std::exception_ptr failure;  // must not unwind through the loader, which holds a lock
};

int AddModule(dl_phdr_info* module, size_t, void* data) noexcept {
  auto& list = *static_cast<ModuleList*>(data);
  try {
    const std::u16string path = *module->dlpi_name ? AnsiToWide(module->dlpi_name) : ExecutablePath();
    if (!path.empty()) list.names.push_back(path.substr(path.rfind(u'/') + 1));
    return 0;
  } catch (...) {
    list.failure = std::current_exception();
    return 1;
  }
}

}  // namespace

const char* os::OwnLoaderName() {
  static constexpr char kAnchor = 0;
  Dl_info info;
  void* entry = nullptr;
  if (dladdr1(&kAnchor, &info, &entry, RTLD_DL_LINKMAP) == 0 || !entry) return "";
  return static_cast<const link_map*>(entry)->l_name;
}

uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }

std::u16string ExecutablePath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? AnsiToWide({path, static_cast<size_t>(length)}) : u"";
}

std::u16string OwnModulePath() { return RunsInsideLibrary() ? AnsiToWide(os::OwnLoaderName()) : ExecutablePath(); }

bool RunsInsideLibrary() { return *os::OwnLoaderName() != '\0'; }

std::vector<std::u16string> LoadedModuleNames() {
  ModuleList list;
  dl_iterate_phdr(AddModule, &list);
  if (list.failure) std::rethrow_exception(list.failure);
  return std::move(list.names);
}

bool IsWindows9x() { return false; }

void FillFromSystemRandom(ByteSpan buffer) {
  while (!buffer.empty()) {
    const ssize_t filled = getrandom(buffer.data(), buffer.size(), 0);
    if (filled >= 0) {
      buffer = buffer.subspan(filled);
    } else if (errno != EINTR) {
      throw EOSError(errno);
    }
  }
}

// Not by the ANSI code page: this also describes the failure to convert from it.
std::u16string SystemErrorText(int code) { return DecodeText(kUtf8CodePage, std::system_category().message(code)); }

}  // namespace quillon
