#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "platform/bytes.h"
#include "platform/exceptions.h"

namespace quillon {

// A failure of a transport, with the system's code if there is one.
class SocketException : public Exception {
 public:
  explicit SocketException(std::u16string_view message, int code = 0) : Exception(message), socket_error_(code) {}

  int SocketError() const { return socket_error_; }

 private:
  int socket_error_;
};

// A connection that carries a stream of bytes. Timeouts are in seconds.
// TryConnect, reading and writing tell of a failure by their result, and leave the reason in FailureText() and
// FailureCode(). One thread uses a transport at a time, but any other may close it, which ends a wait.
class TQxVio {
 public:
  TQxVio() = default;
  TQxVio(const TQxVio&) = delete;
  TQxVio& operator=(const TQxVio&) = delete;
  // A class that overrides the hooks of Close() must also call it in its own destructor.
  virtual ~TQxVio();

  virtual int GetTimeout() const { return GetReceiveTimeout(); }
  virtual void SetTimeout(int seconds);
  virtual int GetConnectionTimeout() const { return 0; }
  virtual void SetConnectionTimeout(int /*seconds*/) {}
  virtual int GetSendTimeout() const { return 0; }
  virtual void SetSendTimeout(int /*seconds*/) {}
  virtual int GetReceiveTimeout() const { return 0; }
  virtual void SetReceiveTimeout(int /*seconds*/) {}

  virtual bool GetConnected() const { return !closing_; }
  virtual size_t GetAvailable() { return WaitForData(0) ? 1 : 0; }

  // An override calls this first, and then does the connecting.
  virtual bool TryConnect();
  virtual void Connect() = 0;
  virtual void Close();

  // One receive or send. 0 is a failure or the end of the stream.
  virtual size_t ReadChunk(ByteSpan buffer) = 0;
  virtual size_t WriteChunk(ByteView bytes) = 0;

  // These move fewer bytes than asked only when the stream ends, fails or stalls.
  virtual size_t Read(ByteSpan buffer);
  virtual size_t Write(ByteView bytes);

  // A negative time is no limit.
  virtual bool WaitForData(int milliseconds) = 0;

  // The handler is called once, by the next Close(). What it throws is dropped.
  void SetCloseHandler(std::function<void(TQxVio&)> handler);

  const std::u16string& FailureText() const { return failure_text_; }
  int FailureCode() const { return failure_code_; }

 protected:
  virtual void PrepareClose() {}
  // Makes the calls return that other threads are waiting in.
  virtual void AbortTransport() {}

  void SetFailure(std::u16string text, int code = 0);
  void ClearFailure() { SetFailure({}); }
  [[noreturn]] void RaiseFailure() const;

  // The bytes that Read() has received ahead of its caller.
  size_t BufferedCount() const { return unread_.size(); }

 private:
  void FireCloseHandler() noexcept;
  void TakeBuffered(ByteSpan& wanted);

  std::atomic<bool> closing_ = false;
  std::mutex close_lock_;  // guards the handler
  std::function<void(TQxVio&)> close_handler_;
  std::u16string failure_text_;
  int failure_code_ = 0;
  TBytes read_buffer_;
  ByteView unread_;  // a part of read_buffer_
};

}  // namespace quillon
