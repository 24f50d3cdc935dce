#include "interface/stalled_resolver.h"

#include <netdb.h>

#include <atomic>

namespace {

std::atomic<void (*)()> stalling = nullptr;

}  // namespace

// The program's own definition takes the place of the C library's, for every library that it loads.
[[gnu::visibility("default")]] int getaddrinfo(const char*, const char*, const addrinfo*, addrinfo**) {
  if (const auto stall = stalling.load()) stall();
  return EAI_NONAME;
}

void quillon::host::StallResolver(std::u16string_view, void (*stall)()) { stalling = stall; }
