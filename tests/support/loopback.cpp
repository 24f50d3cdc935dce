#include "support/loopback.h"

#include <algorithm>
#include <stdexcept>

#include "native_sockets.h"
#include "platform/exceptions.h"

namespace quillon {
namespace {

void Require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

template <typename Value>
void SetOption(intptr_t handle, int name, const Value& value) {
  setsockopt(handle, SOL_SOCKET, name, reinterpret_cast<const char*>(&value), sizeof value);
}

intptr_t NewSocket(AddressFamily family) {
  StartupWinsock();
  return socket(family == AddressFamily::kIPv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
}

}  // namespace

std::string Peer::Read(size_t count) {
  std::string bytes;
  while (bytes.size() < count) {
    Require(native::WaitReadable(handle_, kHangLimit), "Nothing arrives");
    char piece[16'384];
    const auto received = recv(handle_, piece, std::min(sizeof piece, count - bytes.size()), 0);
    if (received <= 0) break;
    bytes.append(piece, received);
  }
  return bytes;
}

std::string Peer::ReadThrough(std::string_view end) {
  std::string bytes;
  for (std::string next; !bytes.ends_with(end) && !(next = Read(1)).empty();) bytes += next;
  return bytes;
}

void Peer::Write(std::string_view bytes) {
  Require(std::cmp_equal(send(handle_, bytes.data(), bytes.size(), native::kSendFlags), bytes.size()), "Cannot send");
}

void Peer::Close() {
  if (handle_ != kClosed) native::CloseSocket(std::exchange(handle_, kClosed));
}

void Peer::Reset() {
  SetOption(handle_, SO_LINGER, linger{1, 0});
  Close();
}

Listener::Listener(State state, AddressFamily family) : socket_(NewSocket(family)) {
  union {
    sockaddr_in6 ipv6;
    sockaddr_in ipv4;
    sockaddr any;
  } address{};
  if (family == AddressFamily::kIPv6) {
    address.ipv6.sin6_family = AF_INET6;
    address.ipv6.sin6_addr.s6_addr[15] = 1;
  } else {
    address.ipv4.sin_family = AF_INET;
    address.ipv4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  socklen_t size = sizeof address;
  if (bind(socket_.handle_, &address.any, size) != 0) throw EOSError(kSocketBadAddress);
  getsockname(socket_.handle_, &address.any, &size);
  port_ = ntohs(family == AddressFamily::kIPv6 ? address.ipv6.sin6_port : address.ipv4.sin_port);

  SetOption(socket_.handle_, SO_RCVBUF, 65'536);  // so that a peer that does not read soon blocks the sender
  if (state == State::kListening) Listen();
  if (state == State::kSilent) FillBacklog();
}

void Listener::Listen() { Require(listen(socket_.handle_, 16) == 0, "Cannot listen"); }

bool Listener::HasCaller(int milliseconds) const { return native::WaitReadable(socket_.handle_, milliseconds); }

Peer Listener::Accept() {
  Require(HasCaller(kHangLimit), "Nobody connects");
  return Peer(accept(socket_.handle_, nullptr, nullptr));
}

// The system ignores a connect for which the backlog has no room. On a busy machine one that has room may be slow too,
// so the first few are made whatever their answers.
void Listener::FillBacklog() {
  Require(listen(socket_.handle_, 1) == 0, "Cannot listen");
  const SocketAddress address{AddressFamily::kIPv4, {127, 0, 0, 1}, 0, static_cast<uint16_t>(port_)};
  do {
    Require(fillers_.size() < 100, "The backlog does not fill");
    fillers_.emplace_back(address.Family).StartConnect(address);
  } while (fillers_.back().WaitConnected(100) || fillers_.size() < 3);
}

}  // namespace quillon
