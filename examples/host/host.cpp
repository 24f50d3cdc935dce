/*
 * Wraps the driver's C interface: text is converted to UTF-16 on the way in and messages to UTF-8
 * on the way out, and a status other than dsOk becomes a Failure. A driver creates connections and
 * a connection creates commands, whose executions give readers. While a connection or command is
 * being created, errors are looked up on its parent, because the new handle may not exist yet.
 */
#include "host/host.h"

#include "platform/code_page.h"

namespace quillon::host {

std::u16string ToUtf16(std::string_view text) { return DecodeText(kUtf8CodePage, text); }

std::string ToUtf8(std::u16string_view text) { return EncodeText(kUtf8CodePage, text); }

ParameterArrays::ParameterArrays(const Parameters& parameters) {
  for (const auto& [name, value] : parameters) texts_.emplace_back(ToUtf16(name), ToUtf16(value));
  // Pointers are taken in a second loop, once `texts_` has stopped growing. Growth moves the
  // strings, and a short one keeps its characters inside itself, so an earlier pointer would be
  // left dangling.
  for (const auto& [name, value] : texts_) {
    Names.push_back(name.c_str());
    Values.push_back(value.c_str());
  }
}

void Handle::Close() {
  // The member is cleared as the handle is handed over, so a second Close, or the destructor after
  // a Close, does nothing.
  if (handle_) dbx.DBXBase_Close(std::exchange(handle_, nullptr));
}

std::string Handle::Message() const {
  int32_t length = 0;
  dbx.DBXBase_GetErrorMessageLength(handle_, dsFailed, &length);
  // One more than the length, for the terminator. The buffer starts as zeros, so it reads as empty
  // if nothing is written.
  std::vector<DbxChar> message(length + 1);
  dbx.DBXBase_GetErrorMessage(handle_, dsFailed, message.data());
  return ToUtf8(message.data());
}

void Handle::Check(DbxStatus status) const {
  // Only dsFailed has its message fetched from the driver; any other status is reported by its
  // number.
  if (status != dsOk) throw Failure(status == dsFailed ? Message() : "Status " + std::to_string(status));
}

Driver::Driver(const Library& library, const Parameters& parameters) : Handle(library) {
  const ParameterArrays arrays(parameters);
  // The base is complete by now, so if Check throws, its destructor closes any handle that the
  // call has set.
  Check(dbx.DBXLoader_GetDriver(arrays.Count(), arrays.Names.data(), arrays.Values.data(), nullptr, &handle_));
}

Connection::Connection(const Driver& driver) : Handle(driver.dbx) {
  driver.Check(dbx.DBXDriver_CreateConnection(driver, &handle_));
}

void Connection::Connect(const Parameters& parameters) const {
  const ParameterArrays arrays(parameters);
  Check(dbx.DBXConnection_Connect(handle_, arrays.Count(), arrays.Names.data(), arrays.Values.data()));
}

Command::Command(const Connection& connection, std::string_view type) : Handle(connection.dbx) {
  // The converted text is a temporary that lives until the whole call has returned.
  connection.Check(dbx.DBXConnection_CreateCommand(connection, ToUtf16(type).c_str(), &handle_));
}

void Command::Prepare(std::string_view sql) const { Check(dbx.DBXCommand_Prepare(handle_, ToUtf16(sql).c_str(), 0)); }

void Command::Declare(int32_t ordinal, int32_t type, int32_t subtype, int64_t size) const {
  Check(dbx.DBXParameterRow_SetParameterType(handle_, ordinal, nullptr, 0, drInput, type, subtype, size, 0, 0));
}

Reader Command::Execute() const {
  DbxHandle reader = nullptr;
  Check(dbx.DBXCommand_Execute(handle_, &reader));
  // The handle may still be null after a success, when there is no result set; closing such a
  // Reader does nothing.
  return {dbx, reader};
}

Reader Command::Execute(std::string_view sql) const {
  DbxHandle reader = nullptr;
  Check(dbx.DBXCommand_ExecuteImmediate(handle_, ToUtf16(sql).c_str(), &reader));
  return {dbx, reader};
}

int64_t Command::RowsAffected() const {
  int64_t count = 0;
  Check(dbx.DBXCommand_GetRowsAffected(handle_, &count));
  return count;
}

MetaDataCommand::MetaDataCommand(const Connection& connection) : Handle(connection.dbx), connection_(connection) {
  connection.Check(dbx.DBXConnection_CreateCommand(connection, u"Dbx.MetaData", &handle_));
}

Reader MetaDataCommand::Execute(std::string_view text) const {
  DbxHandle reader = nullptr;
  connection_.Check(dbx.DBXCommand_ExecuteImmediate(handle_, ToUtf16(text).c_str(), &reader));
  return {dbx, reader};
}

}  // namespace quillon::host
