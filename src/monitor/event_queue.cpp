#include "monitor/event_queue.h"

namespace quillon {

void EventQueue::Push(Message message) {
  const std::scoped_lock lock(lock_);
  if (After(tail_) != head_) {
    slots_[tail_] = std::move(message);
    tail_ = After(tail_);
    changed_.notify_one();
  } else if (message->EventKind == mekFinish) {
    slots_[(tail_ + EventQueueSlots - 1) % EventQueueSlots] = std::move(message);
  }
}

EventQueue::Message EventQueue::AwaitFront() {
  std::unique_lock lock(lock_);
  changed_.wait(lock, [this] { return head_ != tail_ || closed_; });
  return slots_[head_];
}

void EventQueue::Pop() {
  const std::scoped_lock lock(lock_);
  slots_[head_].reset();
  head_ = After(head_);
}

void EventQueue::Close() {
  const std::scoped_lock lock(lock_);
  closed_ = true;
  changed_.notify_one();
}

}  // namespace quillon
