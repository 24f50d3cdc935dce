#include "monitor/socket_message_packer.h"

#include <algorithm>
#include <utility>

#include "common/qx_functions.h"
#include "platform/scope_exit.h"

namespace quillon {
namespace {

constexpr size_t kFirstBufferSize = 1024;
constexpr size_t kLargestBufferSize = 32'768;

}  // namespace

TSocketMessagePacker::TSocketMessagePacker(std::stop_token stop) : buffer_(kFirstBufferSize) {
  transport_.Stop = std::move(stop);
}

bool TSocketMessagePacker::Connect() {
  if (last_connect_failed_ && TickDifference(last_connect_time_, Clock()) < ReconnectTimeout) return false;
  ScopeExit back_off([this] {
    Disconnect();
    last_connect_failed_ = true;
    last_connect_time_ = Clock();
  });
  transport_.SetHost(Host);
  transport_.SetPort(Port != 0 ? Port : kDefaultMonitorPort);
  if (!transport_.TryConnect()) return false;
  transport_.SetSendTimeout(static_cast<int>(SendTimeout / 1000));
  back_off.Dismiss();
  last_connect_failed_ = false;
  return true;
}

bool TSocketMessagePacker::CheckAlive() {
  if (GetConnected()) SendFrame(mmkPing, nullptr);
  return GetConnected();
}

void TSocketMessagePacker::SendMessage(const TMonitorMessage& message) { SendFrame(message.Kind, &message); }

void TSocketMessagePacker::WriteByte(uint8_t value) { Append({&value, 1}); }

void TSocketMessagePacker::WriteInt32(int32_t value) {
  for (const int shift : {24, 16, 8, 0}) WriteByte(static_cast<uint8_t>(value >> shift));
}

void TSocketMessagePacker::WriteString(std::u16string_view text) {
  const std::string utf8 = WideToUtf8(text);
  Ensure(std::in_range<int32_t>(utf8.size()));
  WriteInt32(static_cast<int32_t>(utf8.size()));
  Append(AsBytes(utf8));
}

void TSocketMessagePacker::SendFrame(TMonitorMessageKind kind, const TMonitorMessage* message) {
  ScopeExit disconnect([this] { Disconnect(); });
  try {
    ResetBuffer();
    WriteInt32(kind);
    if (message) message->WriteTo(*this);
    Flush();
  } catch (const SocketException&) {
    return;
  }
  disconnect.Dismiss();
}

void TSocketMessagePacker::Append(ByteView bytes) {
  while (!bytes.empty()) {
    EnsureSpace(bytes.size());
    const size_t count = std::min(bytes.size(), buffer_.size() - buffer_offset_);
    std::copy_n(bytes.data(), count, buffer_.data() + buffer_offset_);
    buffer_offset_ += count;
    bytes = bytes.subspan(count);
  }
}

// Makes room for `count` bytes, or as much room as there can be.
void TSocketMessagePacker::EnsureSpace(size_t count) {
  const size_t needed = buffer_offset_ + count;
  if (needed <= buffer_.size()) return;
  buffer_.resize(std::min(std::max(2 * buffer_.size(), needed), kLargestBufferSize));
  if (needed > buffer_.size()) Flush();
}

void TSocketMessagePacker::Flush() {
  const ByteView bytes = ByteView(buffer_).first(buffer_offset_);
  if (transport_.Write(bytes) < bytes.size()) throw SocketException(transport_.FailureText(), transport_.FailureCode());
  ResetBuffer();
}

}  // namespace quillon
