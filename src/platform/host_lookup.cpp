/*
 * Answers a host without the resolver where it can, and otherwise starts a resolver call whose
 * result lands in a state that copies of the lookup share. The task holds its own reference to
 * that state, so it can finish after the last lookup is gone. One lock guards the result between
 * the task and whoever waits.
 */
#include "platform/host_lookup.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/code_page.h"
#include "platform/text.h"
#include "platform/threads.h"

namespace quillon {
namespace {

// An empty optional means that the resolver must be asked; an error is a final answer, as for
// "::1" when IPv4 is wanted.
std::optional<Resolution> WithoutResolver(std::u16string_view host, AddressFamily family) {
  if (const int error = StartupWinsock()) return Resolution{std::nullopt, error};
  if (SameText(host, u"localhost")) host = family == AddressFamily::kIPv6 ? u"::1" : u"127.0.0.1";
  const auto address = ParseAddress(EncodeText(kUtf8CodePage, host));
  if (!address) return std::nullopt;
  if (family != AddressFamily::kAny && family != address->Family) return Resolution{std::nullopt, kHostNotFound};
  return Resolution{address};
}

}  // namespace

struct HostLookup::Search {
  std::mutex lock;
  std::condition_variable ended;
  std::optional<Resolution> result;
};

HostLookup::HostLookup(std::u16string_view host, AddressFamily family) : search_(std::make_shared<Search>()) {
  // No lock is needed yet, because no other thread knows this search.
  search_->result = WithoutResolver(host, family);
  if (search_->result) return;
  RunKeepingLibraryLoaded([search = search_, name = WideToAnsi(host), family] {
    const Resolution result = AskResolver(name, family);
    const std::scoped_lock lock(search->lock);
    search->result = result;
    search->ended.notify_all();
  });
}

bool HostLookup::Wait(int milliseconds) const {
  std::unique_lock lock(search_->lock);
  if (!search_->result && milliseconds > 0) search_->ended.wait_for(lock, std::chrono::milliseconds(milliseconds));
  return search_->result.has_value();
}

Resolution HostLookup::Result() const {
  const std::scoped_lock lock(search_->lock);
  return search_->result.value_or(Resolution{});
}

}  // namespace quillon
