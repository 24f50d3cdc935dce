/*
 * Turns monitor events into messages and passes them to one sending thread, which is created for
 * the first message. Each Post method fills a message and hands it to EnqueueMessage, the one
 * place that sets sender_. The start and the end of an event are tied together by a serial from a
 * shared atomic counter. Once made, sender_ is not replaced or reset, and that is what lets it be
 * used outside the lock.
 */
#include "monitor/tracelet.h"

#include "platform/system.h"
#include "platform/until_unload.h"

namespace quillon {
namespace {

using TraceletInstance = UntilUnload<TTracelet>;

template <typename Message>
std::shared_ptr<Message> NewMessage(TMonitorEventKind kind, std::u16string&& text) {
  auto message = std::make_shared<Message>();
  message->ProcessNumber = CurrentProcessNumber();
  message->EventKind = kind;
  message->Text = std::move(text);
  return message;
}

}  // namespace

void TTracelet::PostStartup() { EnqueueMessage(GetStartupMessage()); }

void TTracelet::PostFinish() {
  std::unique_lock lock(sender_lock_);
  if (!sender_) return;  // there is no connection to finish, and unloading is no time to start a thread
  // EnqueueMessage takes the same mutex, which is not recursive, so holding it any longer would
  // deadlock.
  lock.unlock();
  EnqueueMessage(NewMessage<TEventMessage>(mekFinish, Title + u" monitoring is finished"));
}

int32_t TTracelet::PostEventStart(TMonitorEvent event) {
  // One atomic step, so threads that post at once get different serials.
  const int32_t serial = ++last_event_serial_;
  auto message = NewMessage<TEventStartMessage>(event.EventKind, std::move(event.Text));
  message->EventSerial = serial;
  message->StartTick = TickCount();
  message->Object = std::move(event.Object);
  message->Parent = std::move(event.Parent);
  message->SQLText = std::move(event.SQLText);
  message->ParamList = std::move(event.ParamList);
  message->StackLines = std::move(event.StackLines);
  EnqueueMessage(std::move(message));
  return serial;
}

void TTracelet::PostEventEnd(TMonitorEvent event) {
  auto message = NewMessage<TEventEndMessage>(event.EventKind, std::move(event.Text));
  // The counter is shared by all threads: after starts 7 and 8, an end without a serial gets 8,
  // whichever thread posts it.
  message->EventSerial = event.EventSerial != 0 ? event.EventSerial : last_event_serial_.load();
  message->EndTick = TickCount();
  message->HasFailed = event.HasFailed;
  message->ErrorMessage = std::move(event.ErrorMessage);
  message->ParamList = std::move(event.ParamList);
  message->AffectedRows = event.AffectedRows;
  EnqueueMessage(std::move(message));
}

EventQueue::Message TTracelet::GetStartupMessage() const {
  auto message = NewMessage<TStartupMessage>(mekStartup, Title + u" monitoring is started");
  message->ExecutablePath = ExecutablePath();
  if (message->ExecutablePath.empty()) message->ExecutablePath = OwnModulePath();
  return message;
}

void TTracelet::EnqueueMessage(EventQueue::Message message) {
  std::unique_lock lock(sender_lock_);
  const bool is_first = !sender_;
  // Done under the lock, so that two threads with a first message cannot both create a sender.
  if (is_first) sender_ = std::make_unique<TEventSendThread>(Settings, GetStartupMessage());
  lock.unlock();
  // Posting and waiting happen unlocked, so other threads can queue messages while the first one
  // waits for the connection.
  sender_->Post(std::move(message));
  if (is_first) sender_->AwaitConnectDone();
}

std::shared_ptr<TTracelet> GetTracelet() {
  return TraceletInstance::Get([] { return std::make_shared<TTracelet>(); });
}

int32_t CurrentProcessNumber() { return static_cast<int32_t>(ProcessId()); }

}  // namespace quillon
