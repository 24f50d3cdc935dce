#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/socket.h"

// The far end of the connections under test. A wait that outlasts kHangLimit throws.
namespace quillon {

inline constexpr int kHangLimit = 60'000;  // milliseconds

class Peer {
 public:
  explicit Peer(intptr_t handle) : handle_(handle) {}
  Peer(Peer&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)) {}
  ~Peer() { Close(); }

  // Fewer bytes only when the connection ends.
  std::string Read(size_t count);
  std::string ReadThrough(std::string_view end);
  void Write(std::string_view bytes);

  void Close();
  // Closes so that the other side's next call fails.
  void Reset();

 private:
  friend class Listener;
  static constexpr intptr_t kClosed = -1;

  intptr_t handle_;
};

// A port on loopback, chosen by the system.
class Listener {
 public:
  enum class State {
    kListening,
    kRefusing,  // until Listen()
    kSilent,    // a connect gets no answer
  };

  // Throws EOSError if the machine lacks the family.
  explicit Listener(State state = State::kListening, AddressFamily family = AddressFamily::kIPv4);

  int Port() const { return port_; }
  void Listen();
  bool HasCaller(int milliseconds = 0) const;
  Peer Accept();

 private:
  void FillBacklog();

  Peer socket_;
  int port_ = 0;
  std::list<Socket> fillers_;
};

}  // namespace quillon
