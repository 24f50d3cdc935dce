/*
 * Runs the buffering, the retry loops and the closing of TQxVio against a transport that follows a
 * script, so that no socket is needed. A test hands ScriptedVio one allowance for each chunk,
 * calls Read, Write or Close, and compares the total moved with the sizes or closing steps that
 * were recorded on the way.
 */
#include "monitor/qx_vio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <numeric>

namespace quillon {
namespace {

// Moves as many bytes in each chunk as its script allows, and reads the bytes 0, 1, 2...
class ScriptedVio : public TQxVio {
 public:
  static constexpr int kFail = -1;

  explicit ScriptedVio(std::deque<int> script = {}) : script_(std::move(script)) { TQxVio::TryConnect(); }

  void Connect() override {}
  bool WaitForData(int) override { return false; }
  size_t WriteChunk(ByteView bytes) override { return Next(bytes.size()); }
  size_t ReadChunk(ByteSpan buffer) override {
    const size_t count = Next(buffer.size());
    for (uint8_t& byte : buffer.first(count)) byte = next_byte_++;
    return count;
  }

  std::vector<size_t> asked;
  std::string closing_steps;

 private:
  void PrepareClose() override { closing_steps += "prepare "; }
  void AbortTransport() override {
    closing_steps += "abort ";
    throw Exception(u"abort failed");
  }

  // Notes the size asked for and uses up one allowance: 10 asked and 4 allowed gives 4. kFail
  // moves nothing, because max lifts -1 to 0. An exhausted script makes at() throw, so a chunk too
  // many cannot pass unnoticed.
  size_t Next(size_t size) {
    asked.push_back(size);
    const int allowed = script_.at(0);
    script_.pop_front();
    if (allowed == kFail) SetFailure(u"failed", 1);
    return std::min<size_t>(size, std::max(allowed, 0));
  }

  std::deque<int> script_;
  uint8_t next_byte_ = 0;
};

TEST(Vio, SmallReadsShareOneChunk) {
  // The first chunk brings 100 bytes, which serve the reads of 10 and 80. The last 15 are the 10
  // left over and the 5 of a second chunk.
  ScriptedVio vio({100, 5});
  TBytes bytes(105);
  EXPECT_EQ(vio.Read(ByteSpan(bytes).first(10)), 10u);
  EXPECT_EQ(vio.Read(ByteSpan(bytes).subspan(10, 80)), 80u);
  EXPECT_EQ(vio.asked.size(), 1u);
  EXPECT_EQ(vio.Read(ByteSpan(bytes).subspan(90)), 15u);

  TBytes expected(105);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(bytes, expected);
}

TEST(Vio, ReadsAndWritesGoOnUntilDoneStalledOrFailed) {
  // A small read asks for a whole buffer of 32'768, a large one only for what it needs. An empty
  // chunk ends a read at once, whereas a write gives up after three in a row, and progress starts
  // that count again.
  const struct {
    bool write;
    size_t size;
    std::deque<int> script;
    size_t moved;
    std::vector<size_t> asked;
  } cases[] = {
      {false, 4096, {4000, 96}, 4096, {4096, 96}},
      {false, 4096, {1000, 0}, 1000, {4096, 3096}},
      {false, 10, {4, 6}, 10, {32'768, 6}},
      {false, 10, {ScriptedVio::kFail}, 0, {32'768}},
      {true, 10, {0, 0, 4, 0, 0, 6}, 10, {10, 10, 10, 6, 6, 6}},
      {true, 10, {4, 0, 0, 0}, 4, {10, 6, 6, 6}},
      {true, 10, {4, ScriptedVio::kFail}, 4, {10, 6}},
  };
  for (const auto& c : cases) {
    ScriptedVio vio(c.script);
    TBytes bytes(c.size);
    EXPECT_EQ(c.write ? vio.Write(bytes) : vio.Read(bytes), c.moved);
    EXPECT_EQ(vio.asked, c.asked);
  }
}

TEST(Vio, ClosingRunsOnceAndCallsTheHandlerWhateverFails) {
  ScriptedVio vio;
  vio.SetCloseHandler([&](TQxVio&) {
    vio.closing_steps += "handler ";
    throw Exception(u"handler failed");
  });
  EXPECT_THROW(vio.Close(), Exception);
  vio.Close();
  EXPECT_EQ(vio.closing_steps, "prepare abort handler ");
  EXPECT_FALSE(vio.GetConnected());

  // The handler is gone after its first call, so the second closing adds only the two transport
  // steps, and the failed abort alone makes it throw.
  vio.TryConnect();
  EXPECT_THROW(vio.Close(), Exception);
  EXPECT_EQ(vio.closing_steps, "prepare abort handler prepare abort ");
}

}  // namespace
}  // namespace quillon
