#include "platform/lasting.h"

#include "platform/threads.h"

namespace quillon {

// Windows unloads nothing from a process that is exiting.
bool KeepLibraryIfExiting() { return OtherThreadsWereKilled(); }

}  // namespace quillon
