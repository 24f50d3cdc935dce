#pragma once

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// What differs between the two socket interfaces.
namespace quillon::native {

inline constexpr int kSendFlags = MSG_NOSIGNAL;

inline void CloseSocket(int handle) { close(handle); }

inline bool WaitReadable(int handle, int milliseconds) {
  pollfd request{handle, POLLIN, 0};
  return poll(&request, 1, milliseconds) > 0;
}

}  // namespace quillon::native
