/*
 * Starts a command with its standard output on a pipe that the parent reads as a C stream, and
 * later ends it by force.
 */
#include "interface/faults/child_process.h"

#include <fcntl.h>
#include <io.h>

#include "platform/windows/win32.h"

namespace quillon::host {
namespace {

constexpr DWORD kKilled = 137;

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> command) {
  std::string line;
  // The quotes keep an empty key as an argument of its own.
  for (const std::string& argument : command) line += '"' + argument + "\" ";

  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE read_end = nullptr;
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  Ensure(CreatePipe(&read_end, &start.hStdOutput, &inherited, 0));
  Ensure(SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0));

  PROCESS_INFORMATION child{};
  Ensure(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child));
  // While the parent held this end too, reading would never reach the end of the output.
  CloseHandle(start.hStdOutput);
  CloseHandle(child.hThread);
  process_ = reinterpret_cast<intptr_t>(child.hProcess);
  output_ = _fdopen(_open_osfhandle(reinterpret_cast<intptr_t>(read_end), _O_RDONLY), "r");
}

bool ChildProcess::Kill() {
  const auto child = reinterpret_cast<HANDLE>(std::exchange(process_, 0));
  if (!child) return false;
  TerminateProcess(child, kKilled);
  WaitForSingleObject(child, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child, &code);
  CloseHandle(child);
  // A child that had already ended keeps its own exit code, such as 1, and gives false.
  return code == kKilled;
}

}  // namespace quillon::host
