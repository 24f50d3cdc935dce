#include "monitor/qx_vio_socket.h"

#include <utility>

#include "platform/numbers.h"
#include "platform/system.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr int kKeepAliveIdleSeconds = 15;
constexpr int kKeepAliveIntervalSeconds = 1;

}  // namespace

TQxVioSocket::~TQxVioSocket() {
  IgnoringFailure([this] { TQxVio::Close(); });
}

void TQxVioSocket::SetHost(std::u16string_view host) {
  RefuseWhileConnected(u"host");
  host_ = host;
}

void TQxVioSocket::SetPort(int port) {
  RefuseWhileConnected(u"port");
  port_ = port;
}

void TQxVioSocket::SetSendTimeout(int seconds) {
  send_timeout_ = seconds;
  if (seconds > 0) applied_send_timeout_ = seconds;
}

void TQxVioSocket::SetSendBufferSize(int bytes) {
  if (std::exchange(send_buffer_size_, bytes) == bytes || bytes <= 0) return;
  if (const auto socket = GetHandle()) socket->SetSendBufferSize(bytes);
}

void TQxVioSocket::SetReceiveBufferSize(int bytes) {
  if (std::exchange(receive_buffer_size_, bytes) == bytes) return;
  if (const auto socket = GetHandle()) socket->SetReceiveBufferSize(bytes);
}

bool TQxVioSocket::TryConnect() {
  CloseSocket();
  was_aborted_ = false;
  ClearFailure();
  if (host_.empty()) host_ = u"localhost";
  return TQxVio::TryConnect();
}

bool TQxVioSocket::WaitForData(int milliseconds) {
  const auto socket = RequireSocket();
  ClearFailure();
  if (BufferedCount() > 0) return true;
  const Patience patience(milliseconds, [this] { return IsCalledOff(); });
  try {
    return patience.Await([&](int slice) { return socket->WaitReadable(slice); }) == Patience::Outcome::kDone;
  } catch (const EOSError& error) {
    SetSystemFailure(u"Error on data waiting from the connection", error.Code());
    RaiseFailure();
  }
}

std::shared_ptr<Socket> TQxVioSocket::GetHandle() const {
  const std::scoped_lock lock(socket_lock_);
  return handle_;
}

void TQxVioSocket::CloseSocket() {
  const std::scoped_lock lock(socket_lock_);
  was_aborted_ = true;
  handle_.reset();
}

void TQxVioSocket::PrepareClose() {
  if (const auto socket = GetHandle()) socket->ShutDownSending();
}

std::shared_ptr<Socket> TQxVioSocket::OpenSocket(AddressFamily family) {
  const std::scoped_lock lock(socket_lock_);
  if (IsCalledOff()) {
    SetAbortedFailure();
    return nullptr;
  }
  try {
    handle_ = std::make_shared<Socket>(family);
    handle_->EnableKeepAlive(kKeepAliveIdleSeconds, kKeepAliveIntervalSeconds);
  } catch (const EOSError& error) {
    SetSystemFailure(u"Cannot create TCP/IP socket", error.Code());
  }
  return handle_;
}

std::shared_ptr<Socket> TQxVioSocket::RequireSocket() const {
  auto socket = GetHandle();
  if (!socket) throw SocketException(u"Socket not connected");
  return socket;
}

void TQxVioSocket::ApplySettings(Socket& socket) {
  applied_send_timeout_ = send_timeout_;
  if (send_buffer_size_ != kDefaultBufferSize && send_buffer_size_ > 0) socket.SetSendBufferSize(send_buffer_size_);
  if (receive_buffer_size_ != kDefaultBufferSize) socket.SetReceiveBufferSize(receive_buffer_size_);
}

Patience TQxVioSocket::PatienceFor(int seconds) const {
  return {seconds > 0 ? int64_t{seconds} * 1000 : Patience::kNoLimit, [this] { return IsCalledOff(); }};
}

void TQxVioSocket::SetCodeFailure(std::u16string_view what, int code) {
  const std::u16string hex = IntToHex(static_cast<uint32_t>(code), 1);
  SetFailure(Concat(what, u".\r\nSocket Error Code: ", IntToStr(code), u"($", hex, u")"), code);
}

void TQxVioSocket::SetSystemFailure(std::u16string_view what, int code) {
  SetCodeFailure(Concat(what, u":\r\n", SystemErrorText(code)), code);
}

void TQxVioSocket::RefuseWhileConnected(std::u16string_view setting) {
  if (!GetConnected()) return;
  SetFailure(Concat(u"Cannot change ", setting, u" for the active connection"));
  RaiseFailure();
}

}  // namespace quillon
