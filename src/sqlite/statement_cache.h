#pragma once

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TSQLite3API;

// A compiled statement, with the text that it was compiled from: the engine's bytes from the statement's start to where
// the engine stopped reading. That is just past a semicolon, or the end of the text.
class CompiledStatement {
 public:
  // Owns `handle` from the start, even when it fails.
  CompiledStatement(const TSQLite3API& api, sqlite3_stmt* handle, std::string_view text, bool read_to_end);

  // The same, on the heap, where the cache keeps it.
  static std::unique_ptr<CompiledStatement> Own(const TSQLite3API& api, sqlite3_stmt* handle, std::string_view text,
                                                bool read_to_end);

  sqlite3_stmt* Handle() const { return handle_.get(); }
  uint64_t Serial() const { return serial_; }  // tells this compilation from every other in the process
  const std::string& Text() const { return text_; }

  // Whether the engine, given `text` from its start, would compile just this statement from it.
  bool CompiledFrom(std::string_view text) const;

  bool WasKept() const { return was_kept_; }
  void MarkKept() { was_kept_ = true; }

 private:
  struct Finalizer {
    const TSQLite3API* API;
    void operator()(sqlite3_stmt* handle) const;
  };

  std::unique_ptr<sqlite3_stmt, Finalizer> handle_;
  std::string text_;
  bool read_to_end_;  // else the text ends with the semicolon that ended the statement
  uint64_t serial_;
  bool was_kept_ = false;
};

// The statements that a connection's commands ran recently, kept compiled for the next command that runs the same text.
// A statement is taken out while a command uses it, so that nobody else steps it, and comes back reset, so that it
// holds no lock. Whoever takes it binds all its parameters before it steps it. The least recently given back goes
// first.
//
// A text is kept from the second time that it comes back on, so that one which runs only once costs no more than
// compiling it: its statement is finalized while the engine's memory still holds it.
//
// The connection's database must outlive the statements: Clear() before it is closed. Commands of one connection may
// run on several threads, and so each call takes a lock, but for Keeps(), which a command asks at every execution.
class StatementCache {
 public:
  static constexpr size_t kCapacity = 16;
  static constexpr size_t kRemembered = 32;  // texts that came back once

  // The statement given back most recently that `text` compiles to, or null.
  std::unique_ptr<CompiledStatement> Take(std::string_view text);

  // Keeps `statement`, which has been reset and holds no copy of a value, unless Clear() has turned the cache off. It
  // may finalize the oldest.
  void Give(std::unique_ptr<CompiledStatement> statement);

  // Finalizes all that are kept. While `keeps` is false, what is given back is finalized as well.
  void Clear(bool keeps);
  bool Keeps() const;

 private:
  std::mutex lock_;
  std::vector<std::unique_ptr<CompiledStatement>> kept_;  // the most recent last
  std::array<size_t, kRemembered> seen_{};                // hashes of texts
  size_t next_seen_ = 0;
  std::atomic<bool> keeps_ = false;  // written under the lock
};

}  // namespace quillon
