/*
 * Supplies a transaction, a connection and a command that work without a database. Transaction
 * calls become statements on the first connection, the connection runs them through a command, and
 * the command writes them into the connection's Log, where connects and disconnects appear as
 * well. A test can script failures through Refusals or a statement that contains "bad".
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/access/qx_command.h"
#include "common/access/qx_connection.h"
#include "platform/text.h"

// The least provider that there can be. It shows what the abstract classes do by default, which SQLite's overrides.
namespace quillon {

class ScriptedTransaction : public TQxTransaction {
 public:
  void StartTransaction() override { Run(u"begin", true); }
  void Commit() override { Run(u"commit", false); }
  void Rollback() override { Run(u"rollback", false); }
  void Savepoint(std::u16string_view) override { Run(u"savepoint", true); }
  void RollbackToSavepoint(std::u16string_view) override { Run(u"rollback to", true); }

 private:
  void Run(std::u16string_view sql, bool active) {
    // Needs at least one connection in the list. The statement runs first, so if it throws, the
    // transaction keeps its former state.
    Connections().front()->ExecuteSQLText(sql);
    active_ = active;
  }
};

class ScriptedConnection : public TQxConnection {
 public:
  ScriptedConnection() : TQxConnection(Construct<ScriptedTransaction>) {}

  Factory<TQxCommand> CommandClass() const override;
  // The connection offers no record sets; tests that need one construct it themselves around a
  // ScriptedCommand.
  Factory<TQxRecordSet> RecordSetClass() const override { return nullptr; }
  void Connect(std::u16string_view = {}) override {
    Log += u"connect;";
    // Counts down on each call. With Refusals at 1, the first call throws and the second connects.
    // The attempt is logged before that, so refused ones show too.
    if (Refusals-- > 0) throw Exception(u"refused");
    connected_ = true;
  }
  void Disconnect() override {
    Log += u"disconnect;";
    connected_ = false;
  }
  void Ping() override {}
  void AssignConnection(TQxConnection*) override {}
  std::u16string GetServerVersion() override { return {}; }
  std::u16string GetServerVersionFull() override { return {}; }
  std::u16string GetClientVersion() override { return {}; }
  bool ReservedConnectionFlagB() const override { return false; }
  void InitInternalCommand(TQxCommand&) override { ++InternalCommandsMade; }

  std::u16string Log;
  int Refusals = 0;
  int InternalCommandsMade = 0;
};

// Executing writes the text into the connection's log, and fails when the text holds the word "bad".
class ScriptedCommand : public TQxCommand {
 public:
  TSQLParserClass ParserClass() const override { return Construct<TSQLParser>; }
  // There is no separate prepared flag: a command counts as prepared as soon as its cursor leaves
  // the inactive state.
  bool IsPrepared() const override { return GetCursorState() != cusInactive; }
  std::u16string BuildProcCall(std::u16string_view, bool, bool) override { return {}; }

  void Execute() override {
    // A command may have no connection, as in the record set tests, and then nothing is logged.
    // The cast requires that any connection is a ScriptedConnection.
    if (GetConnection()) static_cast<ScriptedConnection*>(GetConnection())->Log += SQL() + u';';
    if (SQL().find(u"bad") != std::u16string::npos) throw Exception(u"bad statement");
    ResultKind = rkRows;
    // Reached only on success, so a bad statement leaves the cursor state unchanged.
    SetCursorState(cusExecuted);
  }
};

// Defined down here because Construct needs the complete ScriptedCommand, which itself uses the
// connection class.
inline Factory<TQxCommand> ScriptedConnection::CommandClass() const { return Construct<ScriptedCommand>; }

}  // namespace quillon
