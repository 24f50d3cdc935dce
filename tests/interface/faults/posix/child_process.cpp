/*
 * Starts a program with its standard output tied to a pipe, and ends it with SIGKILL.
 */
#include "interface/faults/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "platform/exceptions.h"

namespace quillon::host {

ChildProcess::ChildProcess(std::vector<std::string> command) {
  std::vector<char*> arguments;
  for (std::string& argument : command) arguments.push_back(argument.data());
  arguments.push_back(nullptr);

  int ends[2];
  // Closes both ends in the child on exec; the copy made by dup2 stays open.
  Ensure(pipe2(ends, O_CLOEXEC) == 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  pid_t child = 0;
  Ensure(posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0);
  posix_spawn_file_actions_destroy(&actions);
  // While this end is open, the reader would never see the end of the output.
  close(ends[1]);
  process_ = child;
  output_ = fdopen(ends[0], "r");
}

bool ChildProcess::Kill() {
  // Clearing the id makes a second call, such as the destructor's, do nothing.
  const auto child = static_cast<pid_t>(std::exchange(process_, 0));
  if (child == 0) return false;
  kill(child, SIGKILL);
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace quillon::host
