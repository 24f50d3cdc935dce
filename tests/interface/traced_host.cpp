#include "interface/traced_host.h"

#include <algorithm>
#include <filesystem>

#include "platform/system.h"

namespace quillon::host {
namespace {

int32_t DBX_CALL Hear(void* heard, int32_t category, const DbxChar* text) {
  if (heard) static_cast<Heard*>(heard)->push_back(std::to_string(category) + " " + ToUtf8(text));
  return dsFailed;  // which the driver must ignore
}

}  // namespace

Connection NewTracedConnection(const Driver& driver, Heard* heard) {
  Connection connection(driver);
  connection.Check(driver.dbx.DBXConnection_SetCallbackEvent(connection, heard, Hear));
  return connection;
}

Parameters TracingTo(const Listener& monitor, Parameters parameters) {
  parameters.emplace_back("TraceletPort", std::to_string(monitor.Port()));
  parameters.emplace_back("Database", ":memory:");
  return parameters;
}

TracedHostTest::TracedHostTest() {
  std::filesystem::copy_file(LibraryFile(), folder.File(kCopyName));
  Load();
}

void TracedHostTest::Load() {
  dbx.emplace(folder.File(kCopyName));
  driver.emplace(*dbx, DriverParameters(Engine::kDirect));
}

void TracedHostTest::Unload() {
  driver.reset();
  dbx.reset();
}

bool TracedHostTest::IsLoaded() { return std::ranges::count(LoadedModuleNames(), kCopyName) != 0; }

std::vector<Frame> TracedHostTest::ReadAndUnload(Listener& monitor, size_t count) {
  Peer peer = monitor.Accept();
  std::vector<Frame> frames;
  while (frames.size() < count) frames.push_back(ReadMessage(peer));
  Unload();
  for (Frame& frame : ReadAllMessages(peer)) frames.push_back(std::move(frame));
  return frames;
}

Connection TracedHostTest::ConnectTraced(const Listener& monitor, Parameters parameters, Heard* heard) const {
  Connection connection = NewTracedConnection(*driver, heard);
  connection.Connect(TracingTo(monitor, std::move(parameters)));
  return connection;
}

}  // namespace quillon::host
