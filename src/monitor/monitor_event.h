#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

enum TMonitorEventKind : int32_t {
  mekStartup = 0,
  mekFinish = 1,
  mekConnect = 2,
  mekDisconnect = 3,
  mekStartTransaction = 4,
  mekCommit = 5,
  mekRollback = 6,
  mekPrepare = 8,
  mekExecute = 10,
  mekFetch = 11,
  mekBlob = 12,
};

enum TMonitorObjectKind : int32_t { mokOther = 0, mokConnection = 1, mokCommand = 3, mokCursor = 4 };

struct TMsgSQLParam {
  std::u16string Name;
  std::u16string TypeText;
  std::u16string DirectionText;
  std::u16string ValueText;
};

// How the monitor knows one of the driver's objects.
struct TMonitorObject {
  int32_t Handle = 0;
  std::u16string Caption;
  TMonitorObjectKind Kind = mokOther;
  std::u16string KindName;
};

// The start or the end of a traced operation. The two have the same serial.
struct TMonitorEvent {
  int32_t EventSerial = 0;
  TMonitorEventKind EventKind = mekStartup;
  TMonitorObject Object;
  TMonitorObject Parent;
  std::u16string Text;
  std::u16string SQLText;
  std::vector<TMsgSQLParam> ParamList;
  bool HasFailed = false;
  std::u16string ErrorMessage;
  int32_t AffectedRows = 0;
  std::vector<std::u16string> StackLines;
};

}  // namespace quillon
