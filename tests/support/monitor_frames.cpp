#include "support/monitor_frames.h"

#include <stdexcept>

namespace quillon {
namespace {

std::string Exactly(Peer& peer, size_t count) {
  std::string bytes = peer.Read(count);
  if (bytes.size() < count) throw std::runtime_error("The connection ends inside a frame");
  return bytes;
}

int32_t BigEndian(const std::string& bytes) {
  uint32_t value = 0;
  for (const unsigned char byte : bytes) value = value << 8 | byte;
  return static_cast<int32_t>(value);
}

int32_t Number(Peer& peer) { return BigEndian(Exactly(peer, 4)); }

std::string Text(Peer& peer) { return Exactly(peer, Number(peer)); }

Frame::Object Object(Peer& peer) { return {Number(peer), Text(peer), Number(peer), Text(peer)}; }

std::vector<std::string> List(Peer& peer, int texts_per_item) {
  std::vector<std::string> items(Number(peer));
  for (std::string& item : items) {
    for (int i = 0; i < texts_per_item; ++i) item.append(i > 0 ? "|" : "").append(Text(peer));
  }
  return items;
}

void ReadStart(Peer& peer, Frame& frame) {
  frame.serial = Number(peer);
  frame.tick = Number(peer);
  frame.object = Object(peer);
  frame.parent = Object(peer);
  frame.sql = Text(peer);
  frame.params = List(peer, 4);
  frame.stack = List(peer, 1);
}

void ReadEnd(Peer& peer, Frame& frame) {
  frame.serial = Number(peer);
  frame.tick = Number(peer);
  frame.failed = Number(peer);
  frame.error = Text(peer);
  frame.params = List(peer, 4);
  frame.rows = Number(peer);
}

}  // namespace

std::optional<Frame> ReadFrame(Peer& peer) {
  const std::string first = peer.Read(1);
  if (first.empty()) return std::nullopt;
  Frame frame;
  frame.kind = BigEndian(first + Exactly(peer, 3));
  if (frame.kind == Frame::kPing) return frame;

  frame.process = Number(peer);
  frame.event = Number(peer);
  frame.text = Text(peer);
  if (frame.kind == Frame::kStartup) {
    frame.executable = Text(peer);
  } else if (frame.kind == Frame::kStart) {
    ReadStart(peer, frame);
  } else if (frame.kind == Frame::kEnd) {
    ReadEnd(peer, frame);
  } else if (frame.kind != Frame::kEvent) {
    throw std::runtime_error("Unknown kind of frame");
  }
  return frame;
}

Frame ReadMessage(Peer& peer) {
  while (true) {
    Frame frame = ReadFrame(peer).value();
    if (frame.kind != Frame::kPing) return frame;
  }
}

std::vector<Frame> ReadAllMessages(Peer& peer) {
  std::vector<Frame> frames;
  while (const auto frame = ReadFrame(peer)) {
    if (frame->kind != Frame::kPing) frames.push_back(*frame);
  }
  return frames;
}

}  // namespace quillon
