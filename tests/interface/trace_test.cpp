#include <gmock/gmock.h>

#include <algorithm>
#include <latch>
#include <map>
#include <sstream>
#include <thread>

#include "interface/heap.h"
#include "interface/traced_host.h"

namespace quillon::host {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// A frame without what differs from run to run.
std::string Summary(const Frame& frame) {
  std::ostringstream line;
  line << (frame.kind == Frame::kStart ? "start " : frame.kind == Frame::kEnd ? "end " : "event ") << frame.event;
  line << " #" << frame.serial << " [" << frame.text << "]";
  if (!frame.sql.empty()) line << " sql " << frame.sql;
  for (const std::string& param : frame.params) line << " {" << param << "}";
  if (frame.failed) line << " failed: " << frame.error;
  if (frame.rows != 0) line << " rows " << frame.rows;
  return line.str();
}

std::vector<std::string> Summaries(const std::vector<Frame>& frames) {
  std::vector<std::string> lines(frames.size());
  std::ranges::transform(frames, lines.begin(), Summary);
  return lines;
}

class TraceThreads : public TracedHostTest {
 protected:
  Listener monitor;
  Heard heard;
};

TEST_F(TraceThreads, TheCallbackHearsOfStartsAndFailuresAndTheMonitorOfEverything) {
  {
    const Connection connection = ConnectTraced(monitor, {{"User_Name", "ann"}, {"Prepared", "True"}}, &heard);
    Exec(connection, "CREATE TABLE t(a UNIQUE, b)");
    DbxHandle transaction = nullptr;
    connection.Check(dbx->DBXConnection_BeginTransaction(connection, &transaction, 0));
    const Command command(connection);
    command.Prepare("INSERT INTO t VALUES(?, ?)");
    command.Declare(0, xtZString);
    command.Declare(1, xtInt32);
    command.Check(dbx->DBXWritableRow_SetString(command, 0, "abc", 3));
    command.Check(dbx->DBXWritableRow_SetNull(command, 1));
    command.Execute();
    EXPECT_EQ(Refusal([&] { command.Execute(); }), "UNIQUE constraint failed: t.a");
    EXPECT_EQ(Refusal([&] { command.Prepare("SELECT x"); }), "no such column: x");
    connection.Check(dbx->DBXConnection_Commit(connection, transaction));
    connection.Check(dbx->DBXConnection_BeginTransaction(connection, &transaction, 0));
    connection.Check(dbx->DBXConnection_Rollback(connection, transaction));
  }

  const std::string who = R"(: user "ann", server ":memory:")";
  const std::string create = "CREATE TABLE t(a UNIQUE, b)";
  const std::string insert = "INSERT INTO t VALUES(:1, :2)";
  const std::string execute = "Execute: " + insert + "\r\n:1 (String[3],IN) = 'abc' \r\n:2 (Int32,IN) = <NULL> \r\n";
  const std::string params = " {1|String[3]|IN|'abc'} {2|Int32|IN|<NULL>}";
  const Heard expected_calls = {
      "16 Connect" + who,
      "2 Execute: " + create + "\r\n",
      "32 Begin transaction" + who,
      "1 Prepare: " + insert,
      "2 " + execute,
      "2 " + execute,
      "4 Error: UNIQUE constraint failed: t.a",
      "1 Prepare: SELECT x",
      "4 Error: no such column: x",
      "32 Commit" + who,
      "32 Begin transaction" + who,
      "32 Rollback" + who,
      "16 Disconnect" + who,
  };
  EXPECT_EQ(heard, expected_calls);

  const std::vector<std::string> expected_frames = {
      "event 0 #0 [QUILLON monitoring is started]",
      "start 2 #1 [Connect" + who + "]",
      "end 2 #1 []",
      "start 10 #2 [Execute: " + create + "\r\n] sql " + create,
      "end 10 #2 [Execute: " + create + "\r\n]",
      "start 4 #3 [Begin transaction" + who + "]",
      "end 4 #3 []",
      "start 8 #4 [Prepare: " + insert + "] sql " + insert,
      "end 8 #4 []",
      "start 10 #5 [" + execute + "] sql " + insert + params,
      "end 10 #5 [" + execute + "]" + params + " rows 1",
      "start 10 #6 [" + execute + "] sql " + insert + params,
      "end 10 #6 [] failed: UNIQUE constraint failed: t.a",
      "start 8 #7 [Prepare: SELECT x] sql SELECT x",
      "end 8 #7 [] failed: no such column: x",
      "start 5 #8 [Commit" + who + "]",
      "end 5 #8 []",
      "start 4 #9 [Begin transaction" + who + "]",
      "end 4 #9 []",
      "start 6 #10 [Rollback" + who + "]",
      "end 6 #10 []",
      "start 3 #11 [Disconnect" + who + "]",
      "end 3 #11 []",
      "event 1 #0 [QUILLON monitoring is finished]",
  };
  EXPECT_EQ(Summaries(ReadAndUnload(monitor, expected_frames.size() - 1)), expected_frames);
}

// Without "Prepared" a command compiles its text where it runs it, or takes what its connection kept of it: neither is
// a prepare that the trace tells of.
TEST_F(TraceThreads, AnUnpreparedTextIsTracedAsRunOnlyHoweverItWasCompiled) {
  {
    const Connection connection = ConnectTraced(monitor, {{"User_Name", "ann"}}, &heard);
    const Command again(connection);
    again.Prepare("SELECT 1");
    for (int time = 0; time < 3; ++time) {
      again.Execute();
      Exec(connection, "SELECT 2");
    }
  }
  const auto runs = [&](const std::string& sql) { return std::ranges::count(heard, "2 Execute: " + sql + "\r\n"); };
  EXPECT_EQ(runs("SELECT 1"), 3);
  EXPECT_EQ(runs("SELECT 2"), 3);
  EXPECT_THAT(heard, Each(Not(HasSubstr("Prepare: "))));
}

TEST_F(TraceThreads, AnObjectIsKnownByItsHandle) {
  const auto number = [](DbxHandle handle) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(handle)); };
  const auto identity = [](const Frame::Object& o) { return std::tuple(o.handle, o.caption, o.kind, o.kind_name); };
  const Connection connection = ConnectTraced(monitor);
  const Command command(connection);
  const int32_t reader = number(command.Execute("SELECT 1"));
  const auto parent = std::tuple(number(connection), "Connection (" + std::to_string(number(connection)) + ")", 1, "");

  Peer peer = monitor.Accept();
  ReadMessage(peer);
  const Frame connect = ReadMessage(peer);
  ReadMessage(peer);
  const Frame execute = ReadMessage(peer);
  EXPECT_EQ(identity(connect.object), parent);
  EXPECT_EQ(identity(connect.parent), identity({}));
  EXPECT_EQ(identity(execute.object), std::tuple(reader, "Cursor (" + std::to_string(reader) + ")", 4, ""));
  EXPECT_EQ(identity(execute.parent), parent);
}

TEST_F(TraceThreads, OnlyAConnectionWithACallbackIsTracedAndTheFirstEventFixesTheMonitor) {
  const Listener other;
  {
    const Connection untraced(*driver);
    untraced.Connect(TracingTo(other));
    const Connection traced = NewTracedConnection(*driver, &heard);
    EXPECT_THROW(traced.Connect(TracingTo(monitor, {{"Database", "no/such/folder"}})), Failure);
    dbx->DBXConnection_SetCallbackEvent(traced, nullptr, nullptr);
    traced.Connect(TracingTo(other));
    Exec(traced, "SELECT 1");
    Exec(untraced, "SELECT 2");
  }
  const std::string connect = R"(Connect: user "", server "no/such/folder")";
  EXPECT_THAT(heard, ElementsAre("16 " + connect));
  EXPECT_THAT(Summaries(ReadAndUnload(monitor, 2)),
              ElementsAre(HasSubstr("started"), "start 2 #1 [" + connect + "]", HasSubstr("finished")));
  EXPECT_FALSE(other.HasCaller());
}

TEST_F(TraceThreads, WhatWasGivenInSecretAtConnectStaysSecret) {
  {
    const std::string uri = "file:" + ToUtf8(folder.File(u"test.db")) + "?key=secret-1";
    const Connection connection = ConnectTraced(monitor,
                                                {{"Database", uri},
                                                 {"ForceCreateDatabase", "True"},
                                                 {"Password", "secret-2"},
                                                 {"EncryptionAlgorithm", "AES256"},
                                                 {"EncryptionKey", "secret-3"},
                                                 {"NewEncryptionKey", "secret-4"}},
                                                &heard);
    DbxHandle transaction = nullptr;
    connection.Check(dbx->DBXConnection_BeginTransaction(connection, &transaction, 0));
    Exec(connection, "CREATE TABLE t(a)");
    connection.Check(dbx->DBXConnection_Commit(connection, transaction));
  }
  Peer peer = monitor.Accept();
  std::string sent = peer.ReadThrough("Disconnect");
  Unload();
  sent += peer.Read(SIZE_MAX);
  for (const std::string& all : {testing::PrintToString(heard), sent}) {
    EXPECT_THAT(all, HasSubstr("test.db?key=***"));
    EXPECT_THAT(all, Not(HasSubstr("secret")));
  }
}

TEST_F(TraceThreads, AParameterOfATypeWithoutANameIsExecutedAsItIsUntraced) {
  const Connection connection = ConnectTraced(monitor, {}, &heard);
  const Command command(connection);
  command.Prepare("SELECT ? IS NULL");
  command.Declare(0, xtVariant);
  command.Check(dbx->DBXWritableRow_SetNull(command, 0));
  EXPECT_EQ(Rows(command.Execute()), "1");
  EXPECT_THAT(heard.back(), HasSubstr(":1 (Unknown parameter data type (33),IN) = <NULL>"));
}

TEST_F(TraceThreads, EightFirstEventsAtOnceAnnounceTheProcessOnce) {
  constexpr int kThreads = 8;
  constexpr int kQueries = 20;  // all fit into the queue
  std::latch ready(kThreads);
  std::vector<std::jthread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      const Connection connection = NewTracedConnection(*driver);
      ready.arrive_and_wait();
      connection.Connect(TracingTo(monitor));
      for (int query = 0; query < kQueries; ++query) EXPECT_EQ(Query(connection, "SELECT 6 * 7"), "42");
    });
  }

  Peer peer = monitor.Accept();
  EXPECT_EQ(ReadMessage(peer).kind, Frame::kStartup);
  std::map<int32_t, std::vector<int32_t>> kinds_by_serial;
  for (int i = 0; i < 2 * kThreads * (kQueries + 2); ++i) {
    const Frame frame = ReadMessage(peer);
    kinds_by_serial[frame.serial].push_back(frame.kind);
  }
  for (const auto& [serial, kinds] : kinds_by_serial) EXPECT_THAT(kinds, ElementsAre(Frame::kStart, Frame::kEnd));
}

// Calls that waited for the monitor would take hours, and their events, if kept, 48 MB.
TEST_F(TraceThreads, AMonitorThatIsAbsentDeafOrNeverReadsCostsNeitherResultsNorMemory) {
  const std::string sql = "SELECT 42 -- " + std::string(2000, 'x');
  for (const auto state : {Listener::State::kRefusing, Listener::State::kSilent, Listener::State::kListening}) {
    const Listener useless(state);
    {
      const Connection connection = ConnectTraced(useless);
      const Command command(connection);
      command.Prepare(sql);
      const int64_t heap_before = HeapBytesInUse();
      for (int i = 0; i < 4000; ++i) ASSERT_EQ(Rows(command.Execute()), "42");
      EXPECT_LT(HeapBytesInUse() - heap_before, 16'000'000);
    }
    Unload();
    ASSERT_FALSE(IsLoaded());
    Load();
  }
}

TEST_F(TraceThreads, EventsFlowAgainAfterTheMonitorHasClosedInMidFrame) {
  const Connection connection = ConnectTraced(monitor);
  Peer first = monitor.Accept();
  EXPECT_EQ(Query(connection, "SELECT 1 -- " + std::string(1'000'000, 'x')), "1");
  first.ReadThrough("xxx");
  first.Close();

  do {
    ASSERT_EQ(Query(connection, "SELECT 2"), "2");
  } while (!monitor.HasCaller(20));
  Peer second = monitor.Accept();
  EXPECT_EQ(Query(connection, "SELECT 3"), "3");
  EXPECT_EQ(ReadMessage(second).kind, Frame::kStartup);
  while (ReadMessage(second).sql != "SELECT 3") {
  }
}

}  // namespace
}  // namespace quillon::host
