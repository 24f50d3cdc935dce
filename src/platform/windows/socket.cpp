#include "platform/socket.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/exceptions.h"
#include "platform/native_address.h"
#include "platform/scope_exit.h"

namespace quillon {
namespace {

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
