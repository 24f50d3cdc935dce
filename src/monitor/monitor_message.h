#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/monitor_event.h"

// What the monitor is told. A frame is a message's kind followed by what its WriteTo() writes, with no length or
// separator. An integer has 32 bits, high byte first; a text is the count of its UTF-8 bytes and then those; a list is
// its count and then its items.
namespace quillon {

// A ping is its kind alone.
enum TMonitorMessageKind : int32_t { mmkEvent = 1, mmkStartup = 2, mmkEventStart = 4, mmkEventEnd = 5, mmkPing = 6 };

class TMessagePacker {
 public:
  virtual ~TMessagePacker() = default;

  virtual void WriteByte(uint8_t value) = 0;
  virtual void WriteInt32(int32_t value) = 0;
  virtual void WriteString(std::u16string_view text) = 0;
};

// The monitor's side of a packer. It raises when the stream ends.
class TMessageReader {
 public:
  virtual ~TMessageReader() = default;

  virtual int32_t ReadInt32() = 0;
  virtual std::u16string ReadString() = 0;
};

class TMonitorMessage {
 public:
  virtual ~TMonitorMessage() = default;

  virtual void WriteTo(TMessagePacker& packer) const;
  virtual void ReadFrom(TMessageReader& reader);

  const TMonitorMessageKind Kind;
  int32_t ProcessNumber = 0;

 protected:
  explicit TMonitorMessage(TMonitorMessageKind kind) : Kind(kind) {}
};

class TEventMessage : public TMonitorMessage {
 public:
  TEventMessage() : TMonitorMessage(mmkEvent) {}

  void WriteTo(TMessagePacker& packer) const override;
  void ReadFrom(TMessageReader& reader) override;

  TMonitorEventKind EventKind = mekStartup;
  std::u16string Text;

 protected:
  explicit TEventMessage(TMonitorMessageKind kind) : TMonitorMessage(kind) {}
};

class TStartupMessage : public TEventMessage {
 public:
  TStartupMessage() : TEventMessage(mmkStartup) {}

  void WriteTo(TMessagePacker& packer) const override;
  void ReadFrom(TMessageReader& reader) override;

  std::u16string ExecutablePath;
};

class TEventStartMessage : public TEventMessage {
 public:
  TEventStartMessage() : TEventMessage(mmkEventStart) {}

  void WriteTo(TMessagePacker& packer) const override;
  void ReadFrom(TMessageReader& reader) override;

  int32_t EventSerial = 0;
  uint32_t StartTick = 0;
  TMonitorObject Object;
  TMonitorObject Parent;
  std::u16string SQLText;
  std::vector<TMsgSQLParam> ParamList;
  std::vector<std::u16string> StackLines;
};

class TEventEndMessage : public TEventMessage {
 public:
  TEventEndMessage() : TEventMessage(mmkEventEnd) {}

  void WriteTo(TMessagePacker& packer) const override;
  void ReadFrom(TMessageReader& reader) override;

  int32_t EventSerial = 0;
  uint32_t EndTick = 0;
  bool HasFailed = false;
  std::u16string ErrorMessage;
  std::vector<TMsgSQLParam> ParamList;
  int32_t AffectedRows = 0;
};

}  // namespace quillon
