#pragma once

#include <functional>
#include <optional>
#include <string>

#include "monitor/http_tunnel.h"
#include "monitor/qx_vio_socket.h"
#include "platform/host_lookup.h"

namespace quillon {

enum TSocketConnectMode : uint8_t { scmBind, scmConnect };

// Starts the search for the address of `host`. Of several addresses the first is taken.
HostLookup ResolveHost(std::u16string_view host, TSocketIPVersion version);

// A TCP connection, direct or through an HTTP proxy. The connection timeout covers the search for the address too.
class TQxVioTcp : public TQxVioSocket {
 public:
  using TQxVioSocket::TQxVioSocket;
  ~TQxVioTcp() override;

  // Binds, or connects to the host; with a proxy it only connects to that.
  bool TryConnect() override;
  // Connects to the host, through a tunnel if there is a proxy, or raises SocketException and stays closed.
  void Connect() override;
  void CloseSocket() override;

  size_t ReadChunk(ByteSpan buffer) override;
  size_t WriteChunk(ByteView bytes) override;
  size_t Write(ByteView bytes) override;
  size_t GetAvailable() override;

  // Both are forgotten on closing.
  std::optional<SocketAddress> LocalAddress() const;
  std::optional<SocketAddress> RemoteAddress() const;
  void SetLocalAddress(const SocketAddress& address);
  void SetRemoteAddress(const SocketAddress& address);

  TProxyOptions Proxy;
  std::u16string UserAgentText;
  TSocketConnectMode ConnectMode = scmConnect;

 private:
  bool ConnectTo(std::u16string_view host, int port);
  std::optional<SocketAddress> FindAddress(std::u16string_view host, const Patience& patience);
  // Whether `connector`, a stage of the connect to `host`, has ended in time. If not, the failure says why.
  bool WaitForConnector(const std::function<bool(int milliseconds)>& connector, const Patience& patience,
                        std::u16string_view host);
  void OpenTunnel(std::string_view request);
  std::u16string ReadHttpResponse();

  template <typename Move>
  size_t Transfer(Move move, bool (Socket::*wait)(int), const Patience& patience, std::u16string_view what);

  std::optional<SocketAddress> local_address_;   // under socket_lock_
  std::optional<SocketAddress> remote_address_;  // under socket_lock_
};

}  // namespace quillon
