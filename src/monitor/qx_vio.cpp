#include "monitor/qx_vio.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/scope_exit.h"

namespace quillon {
namespace {

constexpr size_t kReadBufferSize = 32'768;
constexpr size_t kSmallestUnbufferedRead = 2048;
constexpr int kWriteAttempts = 3;
constexpr std::chrono::milliseconds kWritePause{10};

}  // namespace

TQxVio::~TQxVio() {
  if (!closing_) FireCloseHandler();
}

void TQxVio::SetTimeout(int seconds) {
  SetReceiveTimeout(seconds);
  SetConnectionTimeout(seconds);
}

bool TQxVio::TryConnect() {
  closing_ = false;
  unread_ = {};
  read_buffer_.resize(kReadBufferSize);
  return false;
}

void TQxVio::Close() {
  if (closing_.exchange(true)) return;
  const ScopeExit notify([this] { FireCloseHandler(); });
  PrepareClose();
  AbortTransport();
}

size_t TQxVio::Read(ByteSpan buffer) {
  ByteSpan wanted = buffer;
  TakeBuffered(wanted);
  if (!wanted.empty() && wanted.size() < kSmallestUnbufferedRead) {
    unread_ = ByteView(read_buffer_).first(ReadChunk(read_buffer_));
    if (unread_.empty() && failure_code_ != 0) return buffer.size() - wanted.size();
    TakeBuffered(wanted);
  }
  while (!wanted.empty()) {
    const size_t count = ReadChunk(wanted);
    if (count == 0) break;
    wanted = wanted.subspan(count);
  }
  return buffer.size() - wanted.size();
}

size_t TQxVio::Write(ByteView bytes) {
  size_t total = 0;
  for (int attempts_left = kWriteAttempts; total < bytes.size();) {
    if (const size_t count = WriteChunk(bytes.subspan(total))) {
      total += count;
      attempts_left = kWriteAttempts;
    } else if (failure_code_ != 0 || --attempts_left == 0) {
      break;
    } else {
      std::this_thread::sleep_for(kWritePause);
    }
  }
  return total;
}

void TQxVio::SetCloseHandler(std::function<void(TQxVio&)> handler) {
  const std::scoped_lock lock(close_lock_);
  close_handler_ = std::move(handler);
}

void TQxVio::SetFailure(std::u16string text, int code) {
  failure_text_ = std::move(text);
  failure_code_ = code;
}

void TQxVio::RaiseFailure() const {
  throw SocketException(failure_text_.empty() ? u"Unknown socket error" : failure_text_, failure_code_);
}

void TQxVio::FireCloseHandler() noexcept {
  std::function<void(TQxVio&)> handler;
  {
    const std::scoped_lock lock(close_lock_);
    handler.swap(close_handler_);
  }
  if (handler) IgnoringFailure([&] { handler(*this); });
}

void TQxVio::TakeBuffered(ByteSpan& wanted) {
  const size_t count = std::min(unread_.size(), wanted.size());
  std::copy_n(unread_.begin(), count, wanted.begin());
  unread_ = unread_.subspan(count);
  wanted = wanted.subspan(count);
}

}  // namespace quillon
