#pragma once

#include <memory>
#include <vector>

#include "contender.h"

namespace quillon::bench {

// kNewTextLookUps gives each look-up a text of its own, with its key written in.
enum class Work { kInserts, kScan, kScatteredLookUps, kOrderedLookUps, kNewTextLookUps };

// Lets contenders take turns at the same work, so that whatever else the machine does falls on all of them alike.
// Returns the best time of each, in nanoseconds per row: the processor's time, in the kernel too, because none of the
// work waits for anything but a busy machine. Raises std::runtime_error when their answers differ.
std::vector<double> Race(const std::vector<std::unique_ptr<Contender>>& contenders, Detail detail, Work work);

}  // namespace quillon::bench
