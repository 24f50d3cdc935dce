#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "interface/stalled_resolver.h"
#include "interface/traced_host.h"
#include "platform/system.h"

namespace quillon::host {
namespace {

// Far more than unloading takes, and less than a stalled lookup or the system's own limit for a connect.
constexpr uint32_t kLongestUnload = kHangLimit / 2;

std::atomic<bool> lookup_has_begun;
std::atomic<bool> lookup_may_end;

template <typename Condition>
bool Eventually(Condition condition) {
  for (const uint32_t start = TickCount(); !condition(); std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
    if (TickCount() - start > kHangLimit) return false;
  }
  return true;
}

void StallLookupsOf(std::u16string_view library) {
  lookup_has_begun = lookup_may_end = false;
  StallResolver(library, [] {
    lookup_has_begun = true;
    Eventually([] { return lookup_may_end.load(); });
  });
}

// Leaves the sending thread in the middle of a frame that the sockets cannot hold, unless the monitor reads.
void TraceMuch(const Connection& connection) {
  for (int i = 0; i < 20; ++i) Exec(connection, "SELECT 1 -- " + std::string(200'000, 'x'));
}

class TraceUnloadingThreads : public TracedHostTest {
 protected:
  void UnloadSoon() {
    const uint32_t start = TickCount();
    Unload();
    EXPECT_LT(TickCount() - start, kLongestUnload);
  }
};

TEST_F(TraceUnloadingThreads, ALiveMonitorGetsTheFinishFrameAndTheLibraryStartsAfresh) {
  for (int round = 0; round < 10; ++round) {
    Listener monitor;
    ConnectTraced(monitor, {{"TraceletHost", "127.0.0.1"}});
    const std::vector<Frame> frames = ReadAndUnload(monitor, 5);
    ASSERT_FALSE(IsLoaded());
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[1].serial, 1);
    EXPECT_EQ(frames.back().text, "QUILLON monitoring is finished");
    Load();
  }
}

TEST_F(TraceUnloadingThreads, ABlockedConnectOrSendDoesNotKeepTheLibrary) {
  for (const auto state : {Listener::State::kSilent, Listener::State::kListening}) {
    const Listener monitor(state);
    TraceMuch(ConnectTraced(monitor));
    UnloadSoon();
    ASSERT_FALSE(IsLoaded());
    Load();
  }
}

TEST_F(TraceUnloadingThreads, ABlockedLookupKeepsTheCodeMappedButNobodyWaiting) {
  const Listener monitor;
  StallLookupsOf(kCopyName);
  EXPECT_EQ(Query(ConnectTraced(monitor, {{"TraceletHost", "monitor.invalid"}}), "SELECT 1"), "1");
  ASSERT_TRUE(Eventually([] { return lookup_has_begun.load(); }));
  UnloadSoon();
  EXPECT_TRUE(IsLoaded());

  lookup_may_end = true;
  EXPECT_TRUE(Eventually([] { return !IsLoaded(); }));
  EXPECT_FALSE(monitor.HasCaller());
}

TEST_F(TraceUnloadingThreads, ANameThatWasNotFoundIsLookedUpAgainButNotForEveryEvent) {
  static std::atomic<int> lookups;
  lookups = 0;
  StallResolver(kCopyName, [] { ++lookups; });
  {
    const Listener monitor;
    const Connection connection = ConnectTraced(monitor, {{"TraceletHost", "monitor.invalid"}});
    int queries = 0;
    EXPECT_TRUE(Eventually([&] {
      Exec(connection, "SELECT " + std::to_string(++queries));
      return lookups > 1;
    }));
    EXPECT_GT(queries, lookups);
  }
  UnloadSoon();
  EXPECT_TRUE(Eventually([] { return !IsLoaded(); }));
}

// Ends the process with the library loaded and a traced connection open, which an exit handler then closes.
[[noreturn]] void TraceAndExit(Listener::State state, const char* monitor_host) {
  static std::optional<Connection> connection;
  const Library library(LibraryFile());
  const Driver driver(library, DriverParameters(Engine::kDirect));
  std::atexit([] { connection.reset(); });

  const Listener monitor(state);
  StallLookupsOf(std::filesystem::path(LibraryFile()).filename().u16string());
  connection.emplace(NewTracedConnection(driver));
  connection->Connect(TracingTo(monitor, {{"TraceletHost", monitor_host}}));
  if (*monitor_host == '\0') TraceMuch(*connection);
  std::exit(7);
}

TEST(TraceExitThreads, TheProcessEndsWhateverTheSendingThreadIsDoing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::pair<Listener::State, const char*> cases[] = {
      {Listener::State::kListening, "localhost"},        // idle
      {Listener::State::kListening, ""},                 // sending
      {Listener::State::kSilent, "localhost"},           // connecting
      {Listener::State::kRefusing, "localhost"},         // backing off
      {Listener::State::kListening, "monitor.invalid"},  // waiting for the resolver
  };
  for (const auto& c : cases) {
    const uint32_t start = TickCount();
    EXPECT_EXIT(TraceAndExit(c.first, c.second), testing::ExitedWithCode(7), "") << "case " << &c - cases;
    EXPECT_LT(TickCount() - start, 2 * kLongestUnload);
  }
}

}  // namespace
}  // namespace quillon::host
