#include "monitor/qx_vio_tcp.h"

#include <array>
#include <utility>

#include "platform/code_page.h"
#include "platform/numbers.h"
#include "platform/scope_exit.h"
#include "platform/text.h"

namespace quillon {
namespace {

std::u16string CannotConnectTo(std::u16string_view host) {
  return Concat(u"Cannot connect to server on host '", host, u"'");
}

}  // namespace

HostLookup ResolveHost(std::u16string_view host, TSocketIPVersion version) {
  if (version == sivIPv4) return {host, AddressFamily::kIPv4};
  return {host, version == sivIPv6 && IsIPv6Literal(host) ? AddressFamily::kIPv6 : AddressFamily::kAny};
}

TQxVioTcp::~TQxVioTcp() {
  IgnoringFailure([this] { TQxVio::Close(); });
}

bool TQxVioTcp::TryConnect() {
  TQxVioSocket::TryConnect();
  ScopeExit close([this] { CloseSocket(); });
  if (const int error = StartupWinsock()) {
    SetFailure(Concat(u"WSAStartup failed.\r\nSocket Error Code: ", IntToStr(error)), error);
    return false;
  }
  const bool connected = ConnectMode == scmBind   ? ConnectTo(BindHost, Port())
                         : Proxy.Hostname.empty() ? ConnectTo(Host(), Port())
                                                  : ConnectTo(Proxy.Hostname, Proxy.Port);
  if (connected) close.Dismiss();
  return connected;
}

void TQxVioTcp::Connect() {
  ConnectMode = scmConnect;
  const bool tunnelled = !Proxy.Hostname.empty();
  if (tunnelled) RefuseLineBreaks({Proxy.Hostname, Host(), UserAgentText});
  if (!TryConnect()) RaiseFailure();
  if (!tunnelled) return;

  ScopeExit close([this] { CloseSocket(); });
  OpenTunnel(WideToAnsi(TunnelRequest(Host(), Port(), UserAgentText, Proxy)));
  close.Dismiss();
}

void TQxVioTcp::CloseSocket() {
  TQxVioSocket::CloseSocket();
  const std::scoped_lock lock(socket_lock_);
  local_address_.reset();
  remote_address_.reset();
}

template <typename Move>
size_t TQxVioTcp::Transfer(Move move, bool (Socket::*wait)(int), const Patience& patience, std::u16string_view what) {
  const auto socket = RequireSocket();
  ClearFailure();
  try {
    std::optional<size_t> count;
    const auto outcome = patience.Await([&](int slice) {
      count = move(*socket);
      if (!count && (*socket.*wait)(slice)) count = move(*socket);
      return count.has_value();
    });
    if (count) return *count;
    SetSystemFailure(what, outcome == Patience::Outcome::kTimedOut ? kSocketTimedOut : kSocketAborted);
  } catch (const EOSError& error) {
    SetSystemFailure(what, error.Code());
  }
  return 0;
}

size_t TQxVioTcp::ReadChunk(ByteSpan buffer) {
  return Transfer([buffer](Socket& socket) { return socket.Receive(buffer); }, &Socket::WaitReadable,
                  PatienceFor(GetReceiveTimeout()), u"Error on data reading from the connection");
}

size_t TQxVioTcp::WriteChunk(ByteView bytes) {
  return Transfer([bytes](Socket& socket) { return socket.Send(bytes); }, &Socket::WaitWritable, SendPatience(),
                  u"Error on data writing to the connection");
}

size_t TQxVioTcp::Write(ByteView bytes) {
  if (GetConnected()) return TQxVio::Write(bytes);
  SetFailure(u"Error on data writing to the connection: Invalid socket");
  return 0;
}

size_t TQxVioTcp::GetAvailable() {
  try {
    return RequireSocket()->PendingBytes() + BufferedCount();
  } catch (const EOSError& error) {
    SetSystemFailure(u"Error on retrieving socket options", error.Code());
    RaiseFailure();
  }
}

std::optional<SocketAddress> TQxVioTcp::LocalAddress() const {
  const std::scoped_lock lock(socket_lock_);
  return local_address_;
}

std::optional<SocketAddress> TQxVioTcp::RemoteAddress() const {
  const std::scoped_lock lock(socket_lock_);
  return remote_address_;
}

void TQxVioTcp::SetLocalAddress(const SocketAddress& address) {
  const std::scoped_lock lock(socket_lock_);
  local_address_ = address;
}

void TQxVioTcp::SetRemoteAddress(const SocketAddress& address) {
  const std::scoped_lock lock(socket_lock_);
  remote_address_ = address;
}

bool TQxVioTcp::ConnectTo(std::u16string_view host, int port) {
  const Patience patience = PatienceFor(GetConnectionTimeout());
  auto address = FindAddress(host, patience);
  const auto socket = address ? OpenSocket(address->Family) : nullptr;
  if (!socket) return false;

  const bool binding = ConnectMode == scmBind;
  bool done = false;
  try {
    if (!std::in_range<uint16_t>(port)) throw EOSError(kSocketBadAddress);
    address->Port = static_cast<uint16_t>(port);
    if (binding) {
      socket->EnableAddressReuse();
      socket->Bind(*address);
      done = true;
    } else {
      socket->StartConnect(*address);
      done = WaitForConnector([&](int slice) { return socket->WaitConnected(slice); }, patience, host);
    }
  } catch (const EOSError& error) {
    SetSystemFailure(binding ? Concat(u"Cannot bind to address '", host, u"'") : CannotConnectTo(host), error.Code());
  }
  // What the socket reports after a Close() is only the consequence of that.
  if (IsCalledOff()) {
    SetAbortedFailure();
    return false;
  }
  if (!done) return false;

  if (!binding) socket->EnableNoDelay();
  ApplySettings(*socket);
  SetRemoteAddress(*address);
  return true;
}

std::optional<SocketAddress> TQxVioTcp::FindAddress(std::u16string_view host, const Patience& patience) {
  const HostLookup lookup = ResolveHost(host, IPVersion);
  if (!WaitForConnector([&](int slice) { return lookup.Wait(slice); }, patience, host)) return std::nullopt;
  const Resolution found = lookup.Result();
  if (!found.Address) SetCodeFailure(Concat(u"Unknown host '", host, u"'"), found.Error);
  return found.Address;
}

bool TQxVioTcp::WaitForConnector(const std::function<bool(int)>& connector, const Patience& patience,
                                 std::u16string_view host) {
  const Patience::Outcome outcome = patience.Await(connector);
  if (outcome == Patience::Outcome::kTimedOut) SetFailure(Concat(CannotConnectTo(host), u": Connection timed out"));
  if (outcome == Patience::Outcome::kCalledOff) SetAbortedFailure();
  return outcome == Patience::Outcome::kDone;
}

void TQxVioTcp::OpenTunnel(std::string_view request) {
  if (Write(AsBytes(request)) < request.size()) RaiseFailure();
  CheckHttpResponse(ReadHttpResponse());
}

// Never asks for more bytes than the header must still have, for what follows it belongs to the tunnel.
std::u16string TQxVioTcp::ReadHttpResponse() {
  constexpr std::string_view kHeaderEnd = "\r\n\r\n";
  constexpr size_t kShortestHeader = 16;
  std::array<uint8_t, 1000> header;
  size_t filled = 0;
  size_t matched = 0;
  for (size_t wanted = kShortestHeader; filled + kHeaderEnd.size() < header.size();
       wanted = kHeaderEnd.size() - matched) {
    const size_t count = ReadChunk(ByteSpan(header).subspan(filled, wanted));
    if (count == 0) RaiseFailure();
    for (const char c : AsChars(ByteView(header).subspan(filled, count))) {
      ++filled;
      matched = c == kHeaderEnd[matched] ? matched + 1 : c == '\r';
      if (matched == kHeaderEnd.size()) return AnsiToWide(AsChars(ByteView(header).first(filled - matched)));
    }
  }
  throw SocketException(u"HTTP response is very large");
}

}  // namespace quillon
