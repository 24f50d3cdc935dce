// The engine reads the index of a write-ahead log without locks, by design: it checks afterwards what it has read.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions() {
  return "race:^walTryBeginRead$\n"
         "race:^walIndexReadHdr$\n"
         "race:^walCheckpoint$\n"
         "race:^sqlite3WalFindFrame$\n";
}
