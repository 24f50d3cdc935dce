#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "monitor/event_send_thread.h"
#include "monitor/monitor_event.h"

namespace quillon {

// The client of the SQL trace monitor. It turns events into messages for its sending thread, and loses them rather than
// wait for a monitor that is slow or absent. Only the first post waits, a second at most, to give the connection a
// start. Any thread of the host may post. Destruction leaves the sending thread a moment for what is queued.
class TTracelet {
 public:
  void PostStartup();
  void PostFinish();

  // Answers the event's serial, for the end event to carry. They count from 1.
  int32_t PostEventStart(TMonitorEvent event);
  // An event without a serial gets the last one handed out.
  void PostEventEnd(TMonitorEvent event);

  // Both must be set before the first post, and not changed afterwards.
  std::u16string Title;
  TMonitorSettings Settings;

 private:
  EventQueue::Message GetStartupMessage() const;
  void EnqueueMessage(EventQueue::Message message);

  std::atomic<int32_t> last_event_serial_ = 0;
  std::mutex sender_lock_;  // guards the sender's creation
  std::unique_ptr<TEventSendThread> sender_;
};

// The process's client, which lives until the library is unloaded. Null from then on.
std::shared_ptr<TTracelet> GetTracelet();

int32_t CurrentProcessNumber();

}  // namespace quillon
