#include <sys/wait.h>
#include <unistd.h>

#include "interface/traced_host.h"

namespace quillon::host {
namespace {

using TraceForkThreads = TracedHostTest;

// The child has no sending thread to wait for, and the connection to the monitor is still the parent's.
TEST_F(TraceForkThreads, AChildUnloadsWithoutTouchingTheMonitor) {
  Listener monitor;
  ConnectTraced(monitor);
  Peer peer = monitor.Accept();
  for (int i = 0; i < 5; ++i) ReadMessage(peer);

  const pid_t child = fork();
  if (child == 0) {
    alarm(kHangLimit / 1000);
    ConnectTraced(monitor);
    Unload();
    _exit(7);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(testing::ExitedWithCode(7)(status));

  Unload();
  const std::vector<Frame> frames = ReadAllMessages(peer);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].text, "QUILLON monitoring is finished");
}

}  // namespace
}  // namespace quillon::host
