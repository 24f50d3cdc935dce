#pragma once

#include "platform/socket.h"

#ifdef _WIN32
#include "platform/windows/win32.h"

// These need <windows.h> before them, and each needs the one above.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
// clang-format on
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#endif

// Socket addresses in the form that WinSock and BSD sockets have in common. Internal to this layer.
namespace quillon {

union NativeAddress {
  sockaddr_in6 ipv6;
  sockaddr_in ipv4;
  sockaddr any;
};

int NativeFamily(AddressFamily family);
NativeAddress ToNative(const SocketAddress& address);

}  // namespace quillon
