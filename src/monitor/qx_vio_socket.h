#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "monitor/patience.h"
#include "monitor/qx_vio.h"
#include "platform/socket.h"

namespace quillon {

enum TSocketIPVersion : uint8_t { sivIPv4, sivIPv6, sivIPAny };

// A transport over a socket: its settings, its waits and its closing.
// An operation holds a reference to the socket while it works, so a Close() on another thread never frees a handle
// that is in use; the operation notices, and the handle goes with the last reference.
class TQxVioSocket : public TQxVio {
 public:
  explicit TQxVioSocket(std::u16string_view host = {}, TSocketIPVersion version = sivIPv4, int port = 0)
      : IPVersion(version), host_(host), port_(port) {}
  ~TQxVioSocket() override;

  const std::u16string& Host() const { return host_; }
  int Port() const { return port_; }
  // Both are refused while connected.
  void SetHost(std::u16string_view host);
  void SetPort(int port);

  // A timeout below 1 is no limit, but a connection keeps the send timeout that it has.
  int GetConnectionTimeout() const override { return connection_timeout_; }
  void SetConnectionTimeout(int seconds) override { connection_timeout_ = seconds; }
  int GetSendTimeout() const override { return send_timeout_; }
  void SetSendTimeout(int seconds) override;
  int GetReceiveTimeout() const override { return receive_timeout_; }
  void SetReceiveTimeout(int seconds) override { receive_timeout_ = seconds; }

  int SendBufferSize() const { return send_buffer_size_; }
  int ReceiveBufferSize() const { return receive_buffer_size_; }
  void SetSendBufferSize(int bytes);
  void SetReceiveBufferSize(int bytes);

  bool GetConnected() const override { return GetHandle() != nullptr; }
  bool TryConnect() override;
  bool WaitForData(int milliseconds) override;

  // Null while closed.
  std::shared_ptr<Socket> GetHandle() const;
  virtual void CloseSocket();

  std::u16string BindHost;
  TSocketIPVersion IPVersion;
  // A stop ends the present wait like Close(), and also every later one, whatever connects follow.
  std::stop_token Stop;

 protected:
  void PrepareClose() override;
  void AbortTransport() override { CloseSocket(); }

  // The new socket, or null with the failure set.
  std::shared_ptr<Socket> OpenSocket(AddressFamily family);
  std::shared_ptr<Socket> RequireSocket() const;
  void ApplySettings(Socket& socket);

  bool IsCalledOff() const { return was_aborted_ || !TQxVio::GetConnected() || Stop.stop_requested(); }
  Patience PatienceFor(int seconds) const;
  Patience SendPatience() const { return PatienceFor(applied_send_timeout_); }

  // The failure becomes `what`, followed by the code; the second form puts the system's text between them.
  void SetCodeFailure(std::u16string_view what, int code);
  void SetSystemFailure(std::u16string_view what, int code);
  void SetAbortedFailure() { SetFailure(u"Socket was aborted"); }

  mutable std::mutex socket_lock_;

 private:
  static constexpr int kDefaultBufferSize = 8192;

  void RefuseWhileConnected(std::u16string_view setting);

  std::u16string host_;
  int port_;
  int connection_timeout_ = 0;
  int send_timeout_ = 0;
  int applied_send_timeout_ = 0;
  int receive_timeout_ = 30;
  int send_buffer_size_ = kDefaultBufferSize;
  int receive_buffer_size_ = kDefaultBufferSize;
  std::shared_ptr<Socket> handle_;  // under socket_lock_
  std::atomic<bool> was_aborted_ = false;
};

}  // namespace quillon
