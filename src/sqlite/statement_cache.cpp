#include "sqlite/statement_cache.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

#include "platform/exceptions.h"
#include "sqlite/sqlite_api.h"

namespace quillon {
namespace {

std::atomic<uint64_t> compilations = 0;

}  // namespace

CompiledStatement::CompiledStatement(const TSQLite3API& api, sqlite3_stmt* handle, std::string_view text,
                                     bool read_to_end)
    : handle_(handle, {&api}),
      text_(text),
      read_to_end_(read_to_end),
      serial_(compilations.fetch_add(1, std::memory_order_relaxed) + 1) {}

// The handle is owned before anything is allocated, so that it is finalized also when the allocation fails.
std::unique_ptr<CompiledStatement> CompiledStatement::Own(const TSQLite3API& api, sqlite3_stmt* handle,
                                                          std::string_view text, bool read_to_end) {
  CompiledStatement owner(api, handle, text, read_to_end);
  return std::make_unique<CompiledStatement>(std::move(owner));
}

// The engine reads a statement up to its first semicolon outside a trigger's body, and stops there. What it stopped at
// the end of, it might have read on past in a longer text: the last line may be a comment.
bool CompiledStatement::CompiledFrom(std::string_view text) const {
  return read_to_end_ ? text == text_ : text.starts_with(text_);
}

// A library that lacks the function raises.
void CompiledStatement::Finalizer::operator()(sqlite3_stmt* handle) const {
  IgnoringFailure([&] { API->sqlite3_finalize(handle); });
}

// The search starts at the most recent, which a text that runs again on another command is likeliest to find.
std::unique_ptr<CompiledStatement> StatementCache::Take(std::string_view text) {
  const std::scoped_lock lock(lock_);
  for (auto kept = kept_.end(); kept != kept_.begin();) {
    if (!(*--kept)->CompiledFrom(text)) continue;
    std::unique_ptr<CompiledStatement> taken = std::move(*kept);
    kept_.erase(kept);
    return taken;
  }
  return nullptr;
}

void StatementCache::Give(std::unique_ptr<CompiledStatement> statement) {
  const size_t hash = statement->WasKept() ? 0 : std::hash<std::string_view>()(statement->Text());
  std::unique_ptr<CompiledStatement> oldest;  // finalized once the lock is given up
  const std::scoped_lock lock(lock_);
  if (!keeps_) return;
  if (!statement->WasKept()) {
    if (std::ranges::find(seen_, hash) == seen_.end()) {
      seen_[next_seen_++ % kRemembered] = hash;
      return;
    }
    statement->MarkKept();
  }
  if (kept_.size() == kCapacity) {
    oldest = std::move(kept_.front());
    kept_.erase(kept_.begin());
  }
  kept_.push_back(std::move(statement));
}

// The room is made here, so that Give(), which runs in destructors, never allocates.
void StatementCache::Clear(bool keeps) {
  std::vector<std::unique_ptr<CompiledStatement>> kept;  // finalized once the lock is given up
  const std::scoped_lock lock(lock_);
  kept.swap(kept_);
  keeps_ = false;  // should the room not be had
  if (keeps) kept_.reserve(kCapacity);
  keeps_ = keeps;
}

bool StatementCache::Keeps() const { return keeps_.load(std::memory_order_acquire); }

}  // namespace quillon
