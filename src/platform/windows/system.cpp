#include "platform/system.h"

#include "platform/scope_exit.h"
#include "platform/text.h"
#include "platform/windows/win32.h"

// This needs <windows.h> before it.
#include <wincrypt.h>

namespace quillon {
namespace {

constexpr size_t kLongestPath = 32'768;

HMODULE OwnModule() {
  static constexpr wchar_t kAnchor = 0;
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, &kAnchor,
                     &module);
  return module;
}

std::u16string ModulePath(HMODULE module) {
  for (size_t room = MAX_PATH; room < 2 * kLongestPath; room *= 2) {
    std::u16string path(room, u'\0');
    path.resize(GetModuleFileNameW(module, os::Native(path.data()), os::Length(path)));
    if (path.size() < room) return path;
  }
  return {};
}

}  // namespace

uint32_t TickCount() { return GetTickCount(); }

uint32_t ProcessId() { return GetCurrentProcessId(); }

std::u16string ExecutablePath() { return ModulePath(nullptr); }

std::u16string OwnModulePath() { return ModulePath(OwnModule()); }

bool RunsInsideLibrary() { return OwnModule() != GetModuleHandleW(nullptr); }

// Looks through the address space for images. A ToolHelp snapshot would do the same by reading the process as a
// debugger does, which fails while another thread loads a library, and crashes under emulators.
std::vector<std::u16string> LoadedModuleNames() {
  std::vector<std::u16string> names;
  MEMORY_BASIC_INFORMATION region;
  uintptr_t address = 0;
  do {
    if (VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region) == 0) break;
    if (region.Type == MEM_IMAGE && region.BaseAddress == region.AllocationBase) {
      const std::u16string path = ModulePath(static_cast<HMODULE>(region.AllocationBase));
      if (!path.empty()) names.push_back(path.substr(path.find_last_of(u"\\/") + 1));
    }
    address += region.RegionSize;
  } while (address != 0);
  return names;
}

bool IsWindows9x() {
  static const bool is_9x = [] {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version)) os::FailWithLastError();
    return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
  }();
  return is_9x;
}

void FillFromSystemRandom(ByteSpan buffer) {
  if (buffer.empty()) return;
  HCRYPTPROV provider = 0;
  if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
    os::FailWithLastError();
  }
  const ScopeExit release([provider] { CryptReleaseContext(provider, 0); });
  if (!CryptGenRandom(provider, os::Length(buffer), buffer.data())) os::FailWithLastError();
}

std::u16string SystemErrorText(int code) {
  char16_t text[512];
  constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
  const DWORD length = FormatMessageW(kFlags, nullptr, code, 0, os::Native(text), std::size(text), nullptr);
  return length > 0 ? std::u16string(Trim({text, length})) : u"Unknown error";
}

}  // namespace quillon
