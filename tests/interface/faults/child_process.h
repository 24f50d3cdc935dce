#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quillon::host {

// A running program whose output is read here. It is killed on destruction at the latest.
class ChildProcess {
 public:
  // The program's file and its arguments, none of which holds a quotation mark.
  explicit ChildProcess(std::vector<std::string> command);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  ~ChildProcess() {
    Kill();
    std::fclose(output_);
  }

  // Waits for the next number that the program prints. There is none once it has ended and all have been read.
  std::optional<int> ReadNumber() {
    char line[16];
    return std::fgets(line, sizeof line, output_) ? std::optional(std::stoi(line)) : std::nullopt;
  }

  // Ends the program without any clean-up, and waits until it is gone. False when it had ended before.
  bool Kill();

 private:
  intptr_t process_ = 0;
  std::FILE* output_ = nullptr;
};

}  // namespace quillon::host
