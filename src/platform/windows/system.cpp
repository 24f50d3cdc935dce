#include "platform/system.h"

#include "platform/scope_exit.h"
#include "platform/text.h"
#include "platform/windows/win32.h"

// These need <windows.h> before them.
#include <tlhelp32.h>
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

// Taking the snapshot fails with ERROR_BAD_LENGTH while another thread loads a library.
HANDLE TakeModuleSnapshot() {
  for (int tries_left = 10;; --tries_left) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot != INVALID_HANDLE_VALUE || GetLastError() != ERROR_BAD_LENGTH || tries_left == 0) return snapshot;
  }
}

}  // namespace

uint32_t TickCount() { return GetTickCount(); }

uint32_t ProcessId() { return GetCurrentProcessId(); }

std::u16string ExecutablePath() { return ModulePath(nullptr); }

std::u16string OwnModulePath() { return ModulePath(OwnModule()); }

bool RunsInsideLibrary() { return OwnModule() != GetModuleHandleW(nullptr); }

std::vector<std::u16string> LoadedModuleNames() {
  const HANDLE snapshot = TakeModuleSnapshot();
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  const ScopeExit close([snapshot] { CloseHandle(snapshot); });

  std::vector<std::u16string> names;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL found = Module32FirstW(snapshot, &entry); found; found = Module32NextW(snapshot, &entry)) {
    const std::wstring_view name = entry.szModule;
    names.emplace_back(name.begin(), name.end());
  }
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
