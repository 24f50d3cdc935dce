#pragma once

#include <string>

#include "host/host.h"

namespace quillon::bench {

// Prints by how much a long scan, and many short-lived commands, grow the process. `file` must not exist.
void ReportMemory(const host::Driver& driver, const std::string& file);

}  // namespace quillon::bench
