#include "monitor/monitor_message.h"

#include <concepts>

namespace quillon {
namespace {

template <typename T>
concept Number = std::integral<T> || std::is_enum_v<T>;

void Write(TMessagePacker& packer, Number auto value) { packer.WriteInt32(static_cast<int32_t>(value)); }

void Write(TMessagePacker& packer, const std::u16string& text) { packer.WriteString(text); }

void Write(TMessagePacker& packer, const TMsgSQLParam& param) {
  for (auto* text : {&param.Name, &param.TypeText, &param.DirectionText, &param.ValueText}) Write(packer, *text);
}

void Write(TMessagePacker& packer, const TMonitorObject& object) {
  Write(packer, object.Handle);
  Write(packer, object.Caption);
  Write(packer, object.Kind);
  Write(packer, object.KindName);
}

template <typename Item>
void Write(TMessagePacker& packer, const std::vector<Item>& list) {
  Write(packer, list.size());
  for (const Item& item : list) Write(packer, item);
}

void WriteAll(TMessagePacker& packer, const auto&... fields) { (Write(packer, fields), ...); }

template <Number T>
void Read(TMessageReader& reader, T& value) {
  value = static_cast<T>(reader.ReadInt32());
}

void Read(TMessageReader& reader, std::u16string& text) { text = reader.ReadString(); }

void Read(TMessageReader& reader, TMsgSQLParam& param) {
  for (auto* text : {&param.Name, &param.TypeText, &param.DirectionText, &param.ValueText}) Read(reader, *text);
}

void Read(TMessageReader& reader, TMonitorObject& object) {
  Read(reader, object.Handle);
  Read(reader, object.Caption);
  Read(reader, object.Kind);
  Read(reader, object.KindName);
}

template <typename Item>
void Read(TMessageReader& reader, std::vector<Item>& list) {
  list.clear();
  for (int32_t left = reader.ReadInt32(); left > 0; --left) Read(reader, list.emplace_back());
}

void ReadAll(TMessageReader& reader, auto&... fields) { (Read(reader, fields), ...); }

}  // namespace

void TMonitorMessage::WriteTo(TMessagePacker& packer) const { Write(packer, ProcessNumber); }

void TMonitorMessage::ReadFrom(TMessageReader& reader) { Read(reader, ProcessNumber); }

void TEventMessage::WriteTo(TMessagePacker& packer) const {
  TMonitorMessage::WriteTo(packer);
  WriteAll(packer, EventKind, Text);
}

void TEventMessage::ReadFrom(TMessageReader& reader) {
  TMonitorMessage::ReadFrom(reader);
  ReadAll(reader, EventKind, Text);
}

void TStartupMessage::WriteTo(TMessagePacker& packer) const {
  TEventMessage::WriteTo(packer);
  Write(packer, ExecutablePath);
}

void TStartupMessage::ReadFrom(TMessageReader& reader) {
  TEventMessage::ReadFrom(reader);
  Read(reader, ExecutablePath);
}

void TEventStartMessage::WriteTo(TMessagePacker& packer) const {
  TEventMessage::WriteTo(packer);
  WriteAll(packer, EventSerial, StartTick, Object, Parent, SQLText, ParamList, StackLines);
}

void TEventStartMessage::ReadFrom(TMessageReader& reader) {
  TEventMessage::ReadFrom(reader);
  ReadAll(reader, EventSerial, StartTick, Object, Parent, SQLText, ParamList, StackLines);
}

void TEventEndMessage::WriteTo(TMessagePacker& packer) const {
  TEventMessage::WriteTo(packer);
  WriteAll(packer, EventSerial, EndTick, HasFailed, ErrorMessage, ParamList, AffectedRows);
}

void TEventEndMessage::ReadFrom(TMessageReader& reader) {
  TEventMessage::ReadFrom(reader);
  ReadAll(reader, EventSerial, EndTick, HasFailed, ErrorMessage, ParamList, AffectedRows);
}

}  // namespace quillon
