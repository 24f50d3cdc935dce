#pragma once

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "monitor/monitor_message.h"

namespace quillon {

inline constexpr size_t EventQueueSlots = 1001;

// The ring in which messages wait for the sending thread. One slot stays free, to tell full from empty.
// Any thread may add; one thread takes. Nobody waits for room.
class EventQueue {
 public:
  using Message = std::shared_ptr<const TEventMessage>;

  // A full queue drops the message; only a finish message takes the place of the newest.
  void Push(Message message);

  // The oldest message, which keeps its slot until Pop(). Waits for one; null once the queue is closed and empty.
  Message AwaitFront();
  void Pop();

  void Close();

 private:
  static size_t After(size_t slot) { return (slot + 1) % EventQueueSlots; }

  std::mutex lock_;
  std::condition_variable changed_;
  std::array<Message, EventQueueSlots> slots_;
  size_t head_ = 0;
  size_t tail_ = 0;
  bool closed_ = false;
};

}  // namespace quillon
