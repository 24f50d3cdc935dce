/*
 * Tests the event queue alone and then the whole path of an event: the tracelet queues it, a
 * sending thread connects, announces itself, pings and writes, and a local listener reads the
 * result. The listeners refuse, stall, reset or read slowly to show how the thread recovers and
 * how long finishing may take. Settings are filled in before PostStartup, and Finish leaves the
 * fixture without a tracelet.
 */
#include "monitor/tracelet.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "common/qx_functions.h"
#include "support/monitor_frames.h"

namespace quillon {
namespace {

EventQueue::Message NewMessage(TMonitorEventKind kind, int number) {
  auto message = std::make_shared<TEventMessage>();
  message->EventKind = kind;
  message->ProcessNumber = number;
  return message;
}

TEST(EventQueue, HoldsAThousandAndMakesRoomOnlyForTheFinish) {
  EventQueue queue;
  queue.Push(NewMessage(mekExecute, 0));
  queue.Pop();  // so that the ring wraps
  // Messages 1001 and 1002 find the queue full and are dropped. The finish message, which also
  // bears the number 1000, then replaces the newest one, so the numbers still run from 1 to 1000
  // without a gap.
  for (int i = 1; i <= 1002; ++i) queue.Push(NewMessage(mekExecute, i));
  queue.Push(NewMessage(mekFinish, 1000));
  // After Close, AwaitFront returns null once the queue is empty, which ends the loop below
  // instead of leaving it waiting.
  queue.Close();

  int count = 0;
  for (; const auto message = queue.AwaitFront(); queue.Pop()) {
    ASSERT_EQ(message->ProcessNumber, ++count);
    ASSERT_EQ(message->EventKind, count == 1000 ? mekFinish : mekExecute);
  }
  EXPECT_EQ(count, 1000);
}

constexpr std::chrono::milliseconds kPatient{kHangLimit};

class TraceletThreads : public testing::Test {
 protected:
  static constexpr int kFlood = 1100;

  // A test that needs other settings makes them before this call, because PostStartup comes last
  // here.
  void Start(const Listener& monitor, std::u16string_view host = {}) {
    tracelet_->Title = u"TEST";
    tracelet_->Settings.Host = host;
    tracelet_->Settings.Port = monitor.Port();
    tracelet_->Settings.ReconnectTimeout = 10;
    tracelet_->PostStartup();
  }

  static TMonitorEvent Event(std::u16string text, int32_t serial = 0) {
    TMonitorEvent event;
    event.EventKind = mekExecute;
    event.EventSerial = serial;
    event.Text = std::move(text);
    return event;
  }

  int32_t Post(std::u16string text) { return tracelet_->PostEventStart(Event(std::move(text))); }

  // More than the sockets between the two can hold.
  void Flood() {
    // This is 100 events more than the queue holds, with 22 million characters in all.
    for (int i = 0; i < kFlood; ++i) Post(std::u16string(20'000, u'x'));
  }

  void Finish() {
    tracelet_->PostFinish();
    tracelet_.reset();
  }

  // Posting goes on during the wait, so that the sender has messages with which to notice a dead
  // connection. The post after Accept makes sure that an event follows the startup message, even
  // if all earlier ones were lost.
  void ExpectEventsToFlowAgain(Listener& monitor) {
    while (!monitor.HasCaller(20)) Post(u"again");
    Peer peer = monitor.Accept();
    Post(u"again");
    EXPECT_EQ(ReadMessage(peer).kind, Frame::kStartup);
    EXPECT_EQ(ReadMessage(peer).kind, Frame::kStart);
  }

  std::unique_ptr<TTracelet> tracelet_ = std::make_unique<TTracelet>();
};

TEST_F(TraceletThreads, AnnouncesItselfPingsBeforeEachMessageAndSaysGoodbye) {
  Listener monitor;
  // Gives the thread time to send everything that is queued before the tracelet goes.
  tracelet_->Settings.DrainWait = kPatient;
  Start(monitor);
  const int32_t first = Post(u"one");
  Post(u"two");
  tracelet_->PostEventEnd(Event(u"", first));
  // An end event without a serial number gets that of the latest start, here 2.
  tracelet_->PostEventEnd(Event(u""));
  Finish();

  Peer peer = monitor.Accept();
  std::string seen;
  while (const auto frame = ReadFrame(peer)) {
    if (frame->kind == Frame::kPing) {
      seen += '.';
      continue;
    }
    seen += testing::PrintToString(std::tuple(frame->kind, frame->event, frame->serial, frame->text));
    EXPECT_EQ(frame->process, CurrentProcessNumber());
    EXPECT_EQ(frame->executable, frame->kind == Frame::kStartup ? WideToUtf8(ExecutablePath()) : "");
  }
  // Each dot is a ping. The startup message has none before it, as it opens the connection. The
  // tuples hold kind, event, serial and text.
  EXPECT_EQ(seen, R"((2, 0, 0, "TEST monitoring is started")..(4, 10, 1, "one")..(4, 10, 2, "two"))"
                  R"(..(5, 10, 1, "")..(5, 10, 2, "").(1, 1, 0, "TEST monitoring is finished"))");
}

TEST_F(TraceletThreads, FindsAMonitorThatComesLate) {
  Listener monitor(Listener::State::kRefusing);
  Start(monitor, u"127.1");  // a name to the driver, but one that the resolver knows by itself
  Post(u"lost");
  monitor.Listen();
  ExpectEventsToFlowAgain(monitor);
}

// After an orderly close the first ping still succeeds, and only the second shows that the monitor has gone.
TEST_F(TraceletThreads, EveryNewConnectionBeginsWithTheStartupMessage) {
  Listener monitor;
  Start(monitor);
  // Even rounds close the connection in an orderly way and odd rounds reset it, so each kind of
  // ending is followed by a new connection.
  for (int round = 0; round < 4; ++round) {
    Peer peer = monitor.Accept();
    EXPECT_EQ(ReadMessage(peer).kind, Frame::kStartup);
    const int32_t last = Post(u"last");
    // Reads everything up to the last event, because closing a socket with unread data would reset
    // the connection and make both kinds of round alike.
    while (ReadMessage(peer).serial != last) {
    }
    round % 2 == 0 ? peer.Close() : peer.Reset();
    while (!monitor.HasCaller(20)) Post(u"next");
  }
}

TEST_F(TraceletThreads, RecoversFromAMonitorThatStopsReading) {
  Listener monitor;
  Start(monitor);
  // Has to stay in scope: the connection must remain open while nobody reads from it.
  const Peer never_reading = monitor.Accept();
  Flood();
  ExpectEventsToFlowAgain(monitor);
}

TEST_F(TraceletThreads, AMessageThatCannotBeWrittenCostsTheConnectionButNotTheThread) {
  struct Unwritable : TEventMessage {
    void WriteTo(TMessagePacker&) const override { throw std::bad_alloc(); }
  };
  Listener monitor;
  TMonitorSettings settings;
  settings.Port = monitor.Port();
  TEventSendThread sender(settings, std::make_shared<TStartupMessage>());
  sender.Post(std::make_shared<Unwritable>());
  sender.Post(NewMessage(mekExecute, 7));

  Peer first = monitor.Accept();
  // Only the startup message arrives before the connection ends. The message that threw is not
  // tried again, so the next connection goes on with number 7.
  EXPECT_EQ(ReadAllMessages(first).size(), 1u);
  Peer second = monitor.Accept();
  EXPECT_EQ(ReadMessage(second).kind, Frame::kStartup);
  EXPECT_EQ(ReadMessage(second).process, 7);
}

TEST_F(TraceletThreads, TheFinishMessageOpensNoConnection) {
  Listener monitor;
  Start(monitor);
  Peer peer = monitor.Accept();
  // Once the startup message is here, the sender is known to have connected, and the reset hits an
  // established connection.
  ReadMessage(peer);
  peer.Reset();
  Finish();
  EXPECT_FALSE(monitor.HasCaller());
}

TEST_F(TraceletThreads, AMonitorTooSlowForTheQueueStillGetsTheFinishMessage) {
  Listener monitor;
  // The long send timeout keeps the slow monitor connected. No time is granted for the backlog,
  // but plenty for the finish message.
  tracelet_->Settings.SendTimeout = kHangLimit;
  tracelet_->Settings.DrainWait = {};
  tracelet_->Settings.FinishWait = kPatient;
  Start(monitor);
  Peer peer = monitor.Accept();
  Flood();

  std::latch finishing(1);
  const std::jthread finisher([&] {
    tracelet_->PostFinish();
    finishing.count_down();
    tracelet_.reset();
  });
  // Reading starts only after the finish message is queued. Otherwise the monitor could empty the
  // queue first, and there would be no backlog to skip.
  finishing.wait();
  // Past what the sockets hold the monitor all but stops, so that a finisher that is late still finds a backlog.
  int received = 0;
  for (; ReadMessage(peer).event != mekFinish; ++received) {
    std::this_thread::sleep_for(std::chrono::milliseconds(received < kFlood / 3 ? 1 : 50));
  }
  // The limit is 825 of 1100. Sending the backlog in full would bring about a thousand messages
  // before the finish.
  EXPECT_LT(received, kFlood * 3 / 4);
}

// Neither wait would end by itself within the time that the test is given.
TEST_F(TraceletThreads, DestructionWakesABlockedConnectOrSend) {
  for (const auto state : {Listener::State::kSilent, Listener::State::kListening}) {
    const Listener monitor(state);
    // Finish destroyed the tracelet of the round before, so each round needs a new one.
    tracelet_ = std::make_unique<TTracelet>();
    tracelet_->Settings.SendTimeout = 2 * kHangLimit;
    tracelet_->Settings.DrainWait = {};
    Start(monitor);
    Flood();
    // Taken after the flood, so that only the finishing is timed.
    const uint32_t start = TickCount();
    Finish();
    EXPECT_LT(TickDifference(start, TickCount()), 15'000u);
  }
}

}  // namespace
}  // namespace quillon
