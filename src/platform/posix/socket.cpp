#include "platform/socket.h"

#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/exceptions.h"
#include "platform/native_address.h"

namespace quillon {
namespace {

int Checked(int result) {
  if (result < 0) throw EOSError(errno);
  return result;
}

std::optional<size_t> Transferred(ssize_t result) {
  if (result >= 0) return result;
  if (errno == EAGAIN || errno == EINTR) return std::nullopt;
  throw EOSError(errno);
}

int SetOption(int handle, int level, int name, int value) {
  return setsockopt(handle, level, name, &value, sizeof value);
}

bool Wait(int handle, short event, int milliseconds) {
  pollfd request{handle, event, 0};
  const int ready = poll(&request, 1, milliseconds);
  if (ready < 0 && errno != EINTR) throw EOSError(errno);
  return ready > 0;
}

}  // namespace

const int kSocketTimedOut = ETIMEDOUT;
const int kSocketAborted = ECONNABORTED;
const int kSocketBadAddress = EADDRNOTAVAIL;
const int kHostNotFound = EAI_NONAME;

int StartupWinsock() { return 0; }

Socket::Socket(AddressFamily family)
    : handle_(Checked(socket(NativeFamily(family), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP))) {}

Socket::~Socket() { close(handle_); }

void Socket::Bind(const SocketAddress& address) {
  const NativeAddress native = ToNative(address);
  Checked(bind(handle_, &native.any, sizeof native));
}

void Socket::StartConnect(const SocketAddress& address) {
  const NativeAddress native = ToNative(address);
  if (connect(handle_, &native.any, sizeof native) < 0 && errno != EINPROGRESS) throw EOSError(errno);
}

bool Socket::WaitConnected(int milliseconds) {
  if (!WaitWritable(milliseconds)) return false;
  int error = 0;
  socklen_t size = sizeof error;
  Checked(getsockopt(handle_, SOL_SOCKET, SO_ERROR, &error, &size));
  if (error != 0) throw EOSError(error);
  return true;
}

bool Socket::WaitReadable(int milliseconds) { return Wait(handle_, POLLIN, milliseconds); }

bool Socket::WaitWritable(int milliseconds) { return Wait(handle_, POLLOUT, milliseconds); }

std::optional<size_t> Socket::Send(ByteView bytes) {
  return Transferred(send(handle_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
}

std::optional<size_t> Socket::Receive(ByteSpan buffer) {
  return Transferred(recv(handle_, buffer.data(), buffer.size(), 0));
}

size_t Socket::PendingBytes() {
  int count = 0;
  Checked(ioctl(handle_, FIONREAD, &count));
  return count;
}

void Socket::ShutDownSending() { shutdown(handle_, SHUT_WR); }

void Socket::EnableKeepAlive(int idle_seconds, int interval_seconds) {
  SetOption(handle_, SOL_SOCKET, SO_KEEPALIVE, 1);
  SetOption(handle_, IPPROTO_TCP, TCP_KEEPIDLE, idle_seconds);
  SetOption(handle_, IPPROTO_TCP, TCP_KEEPINTVL, interval_seconds);
}

void Socket::EnableNoDelay() { Checked(SetOption(handle_, IPPROTO_TCP, TCP_NODELAY, 1)); }

void Socket::EnableAddressReuse() { Checked(SetOption(handle_, SOL_SOCKET, SO_REUSEADDR, 1)); }

void Socket::SetSendBufferSize(int bytes) { Checked(SetOption(handle_, SOL_SOCKET, SO_SNDBUF, bytes)); }

void Socket::SetReceiveBufferSize(int bytes) { Checked(SetOption(handle_, SOL_SOCKET, SO_RCVBUF, bytes)); }

}  // namespace quillon
