#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/loopback.h"

// Reads what the driver sends to the trace monitor, as the monitor would and with none of the driver's code.
namespace quillon {

struct Frame {
  enum Kind { kEvent = 1, kStartup = 2, kStart = 4, kEnd = 5, kPing = 6 };

  struct Object {
    int32_t handle = 0;
    std::string caption;
    int32_t kind = 0;
    std::string kind_name;
  };

  int32_t kind = 0;
  int32_t process = 0;
  int32_t event = 0;
  std::string text;
  std::string executable;
  int32_t serial = 0;
  uint32_t tick = 0;
  Object object;
  Object parent;
  std::string sql;
  std::vector<std::string> params;  // name|type|direction|value
  std::vector<std::string> stack;
  int32_t failed = 0;
  std::string error;
  int32_t rows = 0;
};

// Nothing when the connection ends between two frames. Throws when it ends inside one, or on an unknown kind.
std::optional<Frame> ReadFrame(Peer& peer);

// The next frame that is no ping, which must come.
Frame ReadMessage(Peer& peer);

// All frames but the pings, up to the end of the connection.
std::vector<Frame> ReadAllMessages(Peer& peer);

}  // namespace quillon
