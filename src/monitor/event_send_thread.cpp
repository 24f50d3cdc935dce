#include "monitor/event_send_thread.h"

#include <utility>

#include "platform/numbers.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr std::chrono::milliseconds kFirstConnectWait{1000};

HostLookup LookUpMonitor(const TMonitorSettings& settings) {
  return ResolveHost(settings.Host.empty() ? u"localhost" : settings.Host, sivIPv4);
}

std::u16string DottedText(const SocketAddress& address) {
  const auto& bytes = address.Bytes;
  return Concat(IntToStr(bytes[0]), u".", IntToStr(bytes[1]), u".", IntToStr(bytes[2]), u".", IntToStr(bytes[3]));
}

}  // namespace

TEventSendThread::TEventSendThread(TMonitorSettings settings, EventQueue::Message startup_message)
    : settings_(std::move(settings)),
      startup_message_(std::move(startup_message)),
      writer_(stop_.get_token()),
      lookup_(LookUpMonitor(settings_)),
      thread_([this] { Execute(); }) {}

void TEventSendThread::Post(EventQueue::Message message) {
  // A finish message needs no address, and is posted while the library is being unloaded.
  if (!connected_ && message->EventKind != mekFinish) RenewLookup();
  queue_.Push(std::move(message));
}

void TEventSendThread::AwaitConnectDone() { Await(Progress::kConnectDone, kFirstConnectWait); }

// A monitor too slow for the whole queue still gets the finish message.
void TEventSendThread::Shutdown() {
  queue_.Close();
  if (Await(Progress::kFinished, settings_.DrainWait)) return;
  only_finish_ = true;
  if (!Await(Progress::kFinished, settings_.FinishWait)) stop_.request_stop();
}

void TEventSendThread::Execute() noexcept {
  writer_.Port = settings_.Port;
  writer_.ReconnectTimeout = settings_.ReconnectTimeout;
  writer_.SendTimeout = settings_.SendTimeout;
  while (const EventQueue::Message message = queue_.AwaitFront()) {
    IgnoringFailure([&] { Deliver(*message); });
    connected_ = writer_.GetConnected();
    queue_.Pop();
    Reach(Progress::kConnectDone);
  }
  writer_.Disconnect();
  Reach(Progress::kFinished);
}

// A send succeeds even when the monitor has just gone; only the next one fails. The pings take that loss, so that the
// message goes out over a new connection.
void TEventSendThread::Deliver(const TEventMessage& message) {
  if (message.EventKind == mekFinish) {
    if (writer_.CheckAlive()) writer_.SendMessage(message);
    writer_.Disconnect();
  } else if (!only_finish_) {
    writer_.CheckAlive();
    if (EnsureConnected() && message.Kind != mmkStartup) writer_.SendMessage(message);
  }
}

bool TEventSendThread::EnsureConnected() {
  if (writer_.CheckAlive()) return true;
  const auto address = AwaitAddress();
  if (!address) return false;
  writer_.Host = DottedText(*address);
  if (writer_.Connect()) writer_.SendMessage(*startup_message_);
  return writer_.GetConnected();
}

std::optional<SocketAddress> TEventSendThread::AwaitAddress() {
  std::unique_lock lock(lock_);
  const HostLookup lookup = lookup_;
  lock.unlock();
  const Patience patience(Patience::kNoLimit, [this] { return stop_.stop_requested(); });
  patience.Await([&](int slice) { return lookup.Wait(slice); });
  return lookup.Result().Address;
}

// A monitor that is out of reach may have moved, or its name may be known by now.
void TEventSendThread::RenewLookup() {
  const std::scoped_lock lock(lock_);
  if (TickDifference(lookup_time_, TickCount()) < settings_.ReconnectTimeout || !lookup_.Wait(0)) return;
  lookup_time_ = TickCount();
  lookup_ = LookUpMonitor(settings_);
}

void TEventSendThread::Reach(Progress progress) {
  const std::scoped_lock lock(lock_);
  if (std::exchange(progress_, progress) != progress) progressed_.notify_all();
}

bool TEventSendThread::Await(Progress progress, std::chrono::milliseconds limit) {
  std::unique_lock lock(lock_);
  return progressed_.wait_for(lock, limit, [&] { return progress_ >= progress; });
}

}  // namespace quillon
