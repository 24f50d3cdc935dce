#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interface/fixture.h"
#include "support/monitor_frames.h"

namespace quillon::host {

// What a trace callback was told, each as "<category> <text>".
using Heard = std::vector<std::string>;

// A connection that traces to `heard`, if that is given, and to the monitor.
Connection NewTracedConnection(const Driver& driver, Heard* heard = nullptr);

// Names the monitor, and a database in memory unless `parameters` name another.
Parameters TracingTo(const Listener& monitor, Parameters parameters = {});

// A library settles on its monitor with its first event, so each of these tests loads a copy of its own.
// Setting a callback starts the sending thread: the suites must be named ...Threads.
class TracedHostTest : public testing::Test {
 protected:
  static constexpr std::u16string_view kCopyName = u"traced.dll";

  TracedHostTest();

  void Load();
  void Unload();
  static bool IsLoaded();

  // All that the monitor gets. The first `count` frames are awaited before unloading, which would give them only a
  // second.
  std::vector<Frame> ReadAndUnload(Listener& monitor, size_t count);

  Connection ConnectTraced(const Listener& monitor, Parameters parameters = {}, Heard* heard = nullptr) const;

  const TempFolder folder;
  std::optional<Library> dbx;
  std::optional<Driver> driver;
};

}  // namespace quillon::host
