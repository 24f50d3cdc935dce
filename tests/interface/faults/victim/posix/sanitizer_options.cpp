// Each stopped rekey holds a lock, and ThreadSanitizer's search for deadlocks aborts beyond 64 in one thread.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_options() { return "detect_deadlocks=0"; }
