#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/bytes.h"

namespace quillon {

enum class AddressFamily { kAny, kIPv4, kIPv6 };

struct SocketAddress {
  AddressFamily Family = AddressFamily::kIPv4;
  std::array<uint8_t, 16> Bytes{};  // in network order; IPv4 uses the first four
  uint32_t Scope = 0;
  uint16_t Port = 0;
};

// The address of a host, or the system's code for why it has none.
struct Resolution {
  std::optional<SocketAddress> Address;
  int Error = 0;
};

// The system's error codes for the failures that a caller finds by itself.
extern const int kSocketTimedOut;
extern const int kSocketAborted;
extern const int kSocketBadAddress;
extern const int kHostNotFound;

// Must precede everything else here, and may be repeated. Answers 0 or an error code. On Windows it loads the libraries
// that sockets need and leaves them to the process, because they cannot be given back while a DLL is being unloaded.
int StartupWinsock();

// Nothing unless `text` is an address in numbers.
std::optional<SocketAddress> ParseAddress(const std::string& text);

// The first address that the system's resolver knows. Nothing can interrupt the call: see HostLookup.
Resolution AskResolver(const std::string& host, AddressFamily family);

// A TCP socket on which only the Wait functions wait. A failure raises EOSError, and never a signal.
// Child processes do not inherit it.
class Socket {
 public:
  explicit Socket(AddressFamily family);
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket();

  void Bind(const SocketAddress& address);

  // The connection stands once WaitConnected() has answered true.
  void StartConnect(const SocketAddress& address);
  bool WaitConnected(int milliseconds);

  // False when the time has passed, and sometimes sooner. A connection that has ended or failed counts as ready.
  bool WaitReadable(int milliseconds);
  bool WaitWritable(int milliseconds);

  // The bytes moved, or nothing when that would need a wait. Receiving 0 bytes means that the stream has ended.
  std::optional<size_t> Send(ByteView bytes);
  std::optional<size_t> Receive(ByteSpan buffer);
  size_t PendingBytes();

  // These two never fail.
  void ShutDownSending();
  void EnableKeepAlive(int idle_seconds, int interval_seconds);

  void EnableNoDelay();
  void EnableAddressReuse();
  void SetSendBufferSize(int bytes);
  void SetReceiveBufferSize(int bytes);

 private:
  intptr_t handle_;
};

}  // namespace quillon
