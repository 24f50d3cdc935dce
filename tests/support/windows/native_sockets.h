#pragma once

#include "platform/windows/win32.h"

// These need <windows.h> before them.
#include <winsock2.h>
#include <ws2tcpip.h>

// What differs between the two socket interfaces.
namespace quillon::native {

inline constexpr int kSendFlags = 0;

inline void CloseSocket(SOCKET handle) { closesocket(handle); }

inline bool WaitReadable(SOCKET handle, int milliseconds) {
  fd_set ready{1, {handle}};
  timeval limit{milliseconds / 1000, milliseconds % 1000 * 1000};
  return select(0, &ready, nullptr, nullptr, &limit) > 0;
}

}  // namespace quillon::native
