#include "platform/socket.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/exceptions.h"
#include "platform/scope_exit.h"
#include "platform/windows/win32.h"

// These need <windows.h> before them, and each needs the one above.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
// clang-format on

namespace quillon {
namespace {

union NativeAddress {
  sockaddr_in6 ipv6;
  sockaddr_in ipv4;
  sockaddr any;
};

int NativeFamily(AddressFamily family) {
  if (family == AddressFamily::kAny) return AF_UNSPEC;
  return family == AddressFamily::kIPv4 ? AF_INET : AF_INET6;
}

NativeAddress ToNative(const SocketAddress& address) {
  NativeAddress native{};
  if (address.Family == AddressFamily::kIPv4) {
    native.ipv4 = {AF_INET, htons(address.Port), Load<in_addr>(address.Bytes.data()), {}};
  } else {
    native.ipv6 = {AF_INET6, htons(address.Port), 0, Load<in6_addr>(address.Bytes.data()), {address.Scope}};
  }
  return native;
}

SocketAddress FromNative(const sockaddr* native) {
  SocketAddress address;
  if (native->sa_family == AF_INET) {
    Store(address.Bytes.data(), Load<sockaddr_in>(native).sin_addr);
  } else {
    const auto ipv6 = Load<sockaddr_in6>(native);
    address.Family = AddressFamily::kIPv6;
    address.Scope = ipv6.sin6_scope_id;
    Store(address.Bytes.data(), ipv6.sin6_addr);
  }
  return address;
}

int GetSocketError() { return WSAGetLastError(); }

int Checked(int result) {
  if (result == SOCKET_ERROR) throw EOSError(GetSocketError());
  return result;
}

// Nothing when the call would have had to wait.
std::optional<size_t> Transferred(int result) {
  if (result == SOCKET_ERROR && GetSocketError() == WSAEWOULDBLOCK) return std::nullopt;
  return Checked(result);
}

int Portion(size_t size) { return static_cast<int>(std::min<size_t>(size, INT_MAX)); }

void SetOption(SOCKET handle, int level, int name, int value) {
  Checked(setsockopt(handle, level, name, reinterpret_cast<const char*>(&value), sizeof value));
}

enum class Direction { kIn, kOut };

// A failed connect shows in the third set only.
bool Wait(SOCKET handle, Direction direction, int milliseconds) {
  fd_set ready{1, {handle}};
  fd_set failed = ready;
  timeval limit{milliseconds / 1000, milliseconds % 1000 * 1000};
  if (direction == Direction::kIn) return Checked(select(0, &ready, nullptr, nullptr, &limit)) > 0;
  return Checked(select(0, nullptr, &ready, &failed, &limit)) > 0;
}

SOCKET OpenSocket(AddressFamily family) {
  const SOCKET handle = socket(NativeFamily(family), SOCK_STREAM, IPPROTO_TCP);
  if (handle == INVALID_SOCKET) throw EOSError(GetSocketError());
  ScopeExit close([handle] { closesocket(handle); });
  SetHandleInformation(reinterpret_cast<HANDLE>(handle), HANDLE_FLAG_INHERIT, 0);
  u_long on = 1;
  Checked(ioctlsocket(handle, FIONBIO, &on));
  close.Dismiss();
  return handle;
}

void LoadWinsock2() {
  HMODULE winsock = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"ws2_32.dll", &winsock);
  closesocket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));  // the first socket loads the provider's libraries
}

}  // namespace

const int kSocketTimedOut = WSAETIMEDOUT;
const int kSocketAborted = WSAECONNABORTED;
const int kSocketBadAddress = WSAEADDRNOTAVAIL;
const int kHostNotFound = WSAHOST_NOT_FOUND;

// Two threads may both get through; WinSock only counts its users.
int StartupWinsock() {
  static std::atomic<bool> started = false;
  if (started) return 0;
  WSADATA data;
  if (const int error = WSAStartup(MAKEWORD(2, 2), &data)) return error;
  LoadWinsock2();
  started = true;
  return 0;
}

std::optional<SocketAddress> ParseAddress(const std::string& text) {
  for (const AddressFamily family : {AddressFamily::kIPv4, AddressFamily::kIPv6}) {
    SocketAddress address{family};
    if (inet_pton(NativeFamily(family), text.c_str(), address.Bytes.data()) == 1) return address;
  }
  return std::nullopt;
}

Resolution AskResolver(const std::string& host, AddressFamily family) {
  addrinfo hints{};
  hints.ai_family = NativeFamily(family);
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  if (const int error = getaddrinfo(host.c_str(), nullptr, &hints, &list)) return {std::nullopt, error};
  const ScopeExit release([list] { freeaddrinfo(list); });
  return {FromNative(list->ai_addr)};
}

Socket::Socket(AddressFamily family) : handle_(OpenSocket(family)) {}

Socket::~Socket() { closesocket(handle_); }

void Socket::Bind(const SocketAddress& address) {
  const NativeAddress native = ToNative(address);
  Checked(bind(handle_, &native.any, sizeof native));
}

void Socket::StartConnect(const SocketAddress& address) {
  const NativeAddress native = ToNative(address);
  Transferred(connect(handle_, &native.any, sizeof native));
}

bool Socket::WaitConnected(int milliseconds) {
  if (!WaitWritable(milliseconds)) return false;
  int error = 0;
  int size = sizeof error;
  Checked(getsockopt(handle_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size));
  if (error != 0) throw EOSError(error);
  return true;
}

bool Socket::WaitReadable(int milliseconds) { return Wait(handle_, Direction::kIn, milliseconds); }

bool Socket::WaitWritable(int milliseconds) { return Wait(handle_, Direction::kOut, milliseconds); }

std::optional<size_t> Socket::Send(ByteView bytes) {
  return Transferred(send(handle_, AsChars(bytes).data(), Portion(bytes.size()), 0));
}

std::optional<size_t> Socket::Receive(ByteSpan buffer) {
  return Transferred(recv(handle_, reinterpret_cast<char*>(buffer.data()), Portion(buffer.size()), 0));
}

size_t Socket::PendingBytes() {
  u_long count = 0;
  Checked(ioctlsocket(handle_, FIONREAD, &count));
  return count;
}

void Socket::ShutDownSending() { shutdown(handle_, SD_SEND); }

void Socket::EnableKeepAlive(int idle_seconds, int interval_seconds) {
  tcp_keepalive values{1, static_cast<u_long>(idle_seconds) * 1000, static_cast<u_long>(interval_seconds) * 1000};
  DWORD returned = 0;
  WSAIoctl(handle_, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr, nullptr);
}

void Socket::EnableNoDelay() { SetOption(handle_, IPPROTO_TCP, TCP_NODELAY, 1); }

void Socket::EnableAddressReuse() { SetOption(handle_, SOL_SOCKET, SO_REUSEADDR, 1); }

void Socket::SetSendBufferSize(int bytes) { SetOption(handle_, SOL_SOCKET, SO_SNDBUF, bytes); }

void Socket::SetReceiveBufferSize(int bytes) { SetOption(handle_, SOL_SOCKET, SO_RCVBUF, bytes); }

}  // namespace quillon
