/*
 * Sends messages through a real socket to a local listener and decodes them at the other end,
 * which pins down the byte layout, the pause after a failed connect and the loss of a connection
 * that gets stuck. Apart from the network, Tape keeps the written items in memory, so that a
 * message can be read back and written again for comparison. The Fill overloads supply the
 * messages for both.
 */
#include "monitor/socket_message_packer.h"

#include <gtest/gtest.h>

#include <deque>
#include <variant>

#include "support/monitor_frames.h"

namespace quillon {
namespace {

using namespace std::string_literals;
using Texts = std::vector<std::string>;

// Nearly every field gets a value of its own, so that two swapped fields show. The values also
// reach for the edges: a negative handle, a tick above the signed range, letters that take two
// bytes each in UTF-8, and empty strings within a list.
void Fill(TEventStartMessage& start) {
  start.ProcessNumber = 7;
  start.EventKind = mekExecute;
  start.Text = u"ééé";
  start.EventSerial = 8;
  start.StartTick = 0xFFFF'FFF0;
  start.Object = {-9, u"object", mokCursor, u"object kind"};
  start.Parent = {10, u"parent", mokConnection, u"parent kind"};
  start.SQLText = std::u16string(40'000, u's');  // more than the buffer holds
  start.ParamList = {{u"1", u"Int32", u"IN", u"5"}, {u"2", u"", u"OUT", u""}};
  start.StackLines = {u"line"};
}

void Fill(TEventEndMessage& end) {
  end.EventSerial = 8;
  end.EndTick = 11;
  end.HasFailed = true;
  end.ErrorMessage = u"error";
  end.ParamList = {{u"a", u"b", u"c", u"d"}};
  end.AffectedRows = -1;
}

void Fill(TStartupMessage& startup) { startup.ExecutablePath = u"host.exe"; }

class MessagePacker : public testing::Test {
 protected:
  MessagePacker() { packer_.Port = monitor_.Port(); }

  // Declared before the packer and refusing at first. A test calls Listen when a connection is to
  // succeed.
  Listener monitor_{Listener::State::kRefusing};
  TSocketMessagePacker packer_;
};

TEST_F(MessagePacker, WritesEveryFieldInItsPlace) {
  monitor_.Listen();
  ASSERT_TRUE(packer_.Connect());
  Peer peer = monitor_.Accept();

  TEventMessage event;
  event.ProcessNumber = 1234;
  event.EventKind = mekFinish;
  event.Text = u"ab";
  EXPECT_TRUE(packer_.CheckAlive());
  packer_.SendMessage(event);
  // The first four bytes are the ping of CheckAlive. The message follows as big-endian numbers:
  // kind 1, process 1234 (0x4D2), event 1 and the text length 2, then the text itself, which makes
  // 4 + 16 + 2 = 22 bytes.
  EXPECT_EQ(peer.Read(22), "\0\0\0\6"s + "\0\0\0\1\0\0\4\xD2\0\0\0\1\0\0\0\2ab"s);

  TEventStartMessage start;
  Fill(start);
  packer_.SendMessage(start);
  Frame frame = ReadMessage(peer);
  EXPECT_EQ(std::tie(frame.kind, frame.process, frame.event, frame.text, frame.serial, frame.tick),
            std::tuple(4, 7, 10, "ééé", 8, 0xFFFF'FFF0));
  EXPECT_EQ(std::tie(frame.object.handle, frame.object.caption, frame.object.kind, frame.object.kind_name),
            std::tuple(-9, "object", 4, "object kind"));
  EXPECT_EQ(std::tie(frame.parent.handle, frame.parent.caption, frame.parent.kind, frame.parent.kind_name),
            std::tuple(10, "parent", 1, "parent kind"));
  EXPECT_EQ(frame.sql, std::string(40'000, 's'));
  EXPECT_EQ(frame.params, (Texts{"1|Int32|IN|5", "2||OUT|"}));
  EXPECT_EQ(frame.stack, Texts{"line"});

  TEventEndMessage end;
  Fill(end);
  packer_.SendMessage(end);
  frame = ReadMessage(peer);
  EXPECT_EQ(std::tie(frame.kind, frame.text, frame.serial, frame.tick, frame.failed, frame.error, frame.rows),
            std::tuple(5, "", 8, 11u, 1, "error", -1));
  EXPECT_EQ(frame.params, Texts{"a|b|c|d"});
}

TEST_F(MessagePacker, MakesNoAttemptForAWhileAfterAFailedOne) {
  // Static, so that the clock can read it without a capture.
  static uint32_t now;
  now = 0xFFFF'FF00;  // the count wraps meanwhile
  packer_.Clock = [] { return now; };
  EXPECT_FALSE(packer_.Connect());

  monitor_.Listen();
  // The count has passed zero and stands at 4743, yet only 4999 ms have gone by. An attempt is due
  // at exactly 5000, and until then Connect fails without calling the monitor.
  now += 4999;
  EXPECT_FALSE(packer_.Connect());
  EXPECT_FALSE(monitor_.HasCaller());
  now += 1;
  EXPECT_TRUE(packer_.Connect());
}

TEST_F(MessagePacker, AFrameThatGetsStuckEndsTheConnectionAndIsNotResumed) {
  monitor_.Listen();
  ASSERT_TRUE(packer_.Connect());
  // Held to the end of the test, because closing it would end the connection for another reason
  // than a full socket.
  const Peer never_reading = monitor_.Accept();
  TEventMessage event;
  event.Text.assign(100'000, u'x');
  while (packer_.GetConnected()) packer_.SendMessage(event);
  EXPECT_FALSE(packer_.CheckAlive());

  // Losing an established connection starts no pause, so this attempt succeeds at once. The new
  // connection has to begin with a whole frame, since a remainder of the old one would be read as
  // a header.
  ASSERT_TRUE(packer_.Connect());
  event.Text = u"fresh";
  packer_.SendMessage(event);
  Peer peer = monitor_.Accept();
  EXPECT_EQ(ReadMessage(peer).text, "fresh");
}

// Keeps each item with its type. Reading a number where a string was written, or reading past the
// end, throws and so fails the test.
struct Tape : TMessagePacker, TMessageReader {
  void WriteByte(uint8_t) override { FAIL(); }
  void WriteInt32(int32_t value) override { items.emplace_back(value); }
  void WriteString(std::u16string_view text) override { items.emplace_back(std::u16string(text)); }
  int32_t ReadInt32() override { return std::get<int32_t>(items.at(position++)); }
  std::u16string ReadString() override { return std::get<std::u16string>(items.at(position++)); }

  std::deque<std::variant<int32_t, std::u16string>> items;
  size_t position = 0;
};

// Compares two recordings, not two messages: a field that ReadFrom skips is still at its default
// in the copy and makes the second tape differ. This is why Fill avoids default values.
template <typename Message>
bool SurvivesReadingBack() {
  Message message;
  Fill(message);
  Tape first;
  message.WriteTo(first);
  Message copy;
  copy.ReadFrom(first);
  Tape second;
  copy.WriteTo(second);
  return first.items == second.items;
}

TEST(MonitorMessage, ReadsWhatItWrote) {
  EXPECT_TRUE(SurvivesReadingBack<TStartupMessage>());
  EXPECT_TRUE(SurvivesReadingBack<TEventStartMessage>());
  EXPECT_TRUE(SurvivesReadingBack<TEventEndMessage>());
}

}  // namespace
}  // namespace quillon
