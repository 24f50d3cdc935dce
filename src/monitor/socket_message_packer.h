#pragma once

#include <cstdint>
#include <stop_token>
#include <string>

#include "monitor/monitor_message.h"
#include "monitor/qx_vio_tcp.h"
#include "platform/system.h"

namespace quillon {

inline constexpr int kDefaultMonitorPort = 1000;
inline constexpr uint32_t kDefaultReconnectTimeout = 5000;
inline constexpr uint32_t kDefaultSendTimeout = 1000;

// Right also when the count has wrapped in between.
constexpr uint32_t TickDifference(uint32_t earlier, uint32_t later) { return later - earlier; }

// Writes frames to the monitor over a connection of its own. Not thread-safe.
// A frame that cannot be sent whole is lost and takes the connection with it, so that no later frame is misread.
class TSocketMessagePacker : public TMessagePacker {
 public:
  // After `stop` nothing waits any more, and no connection comes about.
  explicit TSocketMessagePacker(std::stop_token stop = {});

  // False for a monitor out of reach, and then without another attempt until ReconnectTimeout has passed.
  bool Connect();
  void Disconnect() { transport_.Close(); }
  bool GetConnected() const { return transport_.GetConnected(); }

  // Sends a ping if connected, and tells whether the connection has survived it.
  bool CheckAlive();
  void SendMessage(const TMonitorMessage& message);

  void WriteByte(uint8_t value) override;
  void WriteInt32(int32_t value) override;
  void WriteString(std::u16string_view text) override;

  std::u16string Host;                                   // empty for this machine
  int Port = 0;                                          // 0 for the default
  uint32_t ReconnectTimeout = kDefaultReconnectTimeout;  // milliseconds
  uint32_t SendTimeout = kDefaultSendTimeout;            // milliseconds, of which whole seconds count
  uint32_t (*Clock)() = TickCount;

 private:
  void SendFrame(TMonitorMessageKind kind, const TMonitorMessage* message);
  void Append(ByteView bytes);
  void ResetBuffer() { buffer_offset_ = 0; }
  void EnsureSpace(size_t count);
  void Flush();

  TQxVioTcp transport_;
  TBytes buffer_;
  size_t buffer_offset_ = 0;
  bool last_connect_failed_ = false;
  uint32_t last_connect_time_ = 0;
};

}  // namespace quillon
