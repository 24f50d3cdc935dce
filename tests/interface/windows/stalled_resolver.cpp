#include "interface/stalled_resolver.h"

#include <string>

#include "platform/windows/win32.h"

namespace quillon::host {
namespace {

void (*stalling)() = nullptr;

int WINAPI StalledGetAddrInfo(const char*, const char*, const void*, void**) {
  stalling();
  return WSAHOST_NOT_FOUND;
}

}  // namespace

// Replaces the function's address in the library's table of imports.
void StallResolver(std::u16string_view library, void (*stall)()) {
  stalling = stall;
  auto* const base = reinterpret_cast<char*>(GetModuleHandleW(os::Native(std::u16string(library).c_str())));
  const auto* headers = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
  auto* const slots = reinterpret_cast<void**>(base + table.VirtualAddress);
  const auto* real = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ws2_32.dll"), "getaddrinfo"));

  DWORD protection = 0;
  VirtualProtect(slots, table.Size, PAGE_READWRITE, &protection);
  for (size_t i = 0; i < table.Size / sizeof(void*); ++i) {
    if (slots[i] == real) slots[i] = reinterpret_cast<void*>(StalledGetAddrInfo);
  }
}

}  // namespace quillon::host
