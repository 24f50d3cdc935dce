#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "monitor/event_queue.h"
#include "monitor/socket_message_packer.h"
#include "platform/threads.h"

namespace quillon {

// Where the monitor listens, and how long to bear with it.
struct TMonitorSettings {
  std::u16string Host;  // empty for this machine
  int Port = kDefaultMonitorPort;
  uint32_t ReconnectTimeout = kDefaultReconnectTimeout;  // milliseconds
  uint32_t SendTimeout = kDefaultSendTimeout;            // milliseconds

  // What the sending thread gets at the end: for the whole queue, and after that for the finish message alone.
  std::chrono::milliseconds DrainWait{1000};
  std::chrono::milliseconds FinishWait{500};
};

// Delivers messages to the monitor on a thread of its own, connecting as needed, and drops those that it cannot
// deliver. Every connection begins with the startup message.
//
// It is made and fed on the host's threads and may be destroyed under the loader lock, which takes a second and a half
// at most. That is why its own thread makes no call that cannot be called off: the one such call, the search for a
// host's name, is started by the threads that post, and the sending thread only waits for the result.
class TEventSendThread {
 public:
  TEventSendThread(TMonitorSettings settings, EventQueue::Message startup_message);
  ~TEventSendThread() { Shutdown(); }

  void Post(EventQueue::Message message);

  // Waits until the first message has found the monitor present or absent, but no longer than a second.
  void AwaitConnectDone();

 private:
  enum class Progress { kStarted, kConnectDone, kFinished };

  void Shutdown();
  void Execute() noexcept;
  void Deliver(const TEventMessage& message);
  bool EnsureConnected();
  std::optional<SocketAddress> AwaitAddress();
  void RenewLookup();
  void Reach(Progress progress);
  bool Await(Progress progress, std::chrono::milliseconds limit);

  const TMonitorSettings settings_;
  const EventQueue::Message startup_message_;
  EventQueue queue_;
  std::atomic<bool> connected_ = false;
  std::atomic<bool> only_finish_ = false;
  std::stop_source stop_;
  TSocketMessagePacker writer_;  // the sending thread's alone

  std::mutex lock_;  // guards the next four
  HostLookup lookup_;
  uint32_t lookup_time_ = TickCount();
  Progress progress_ = Progress::kStarted;
  std::condition_variable progressed_;

  JoinableThread thread_;  // last, so that it runs only while the others exist
};

}  // namespace quillon
