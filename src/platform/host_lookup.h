#pragma once

#include <memory>
#include <string_view>

#include "platform/socket.h"

namespace quillon {

// The search for a host's address, which whoever waits for it can walk away from. Copies share one search, and any
// thread may wait for it.
class HostLookup {
 public:
  // An address in numbers and "localhost" are answered at once, on any thread. Another name goes to the resolver by
  // RunKeepingLibraryLoaded, so only a thread of the host may ask for it.
  HostLookup(std::u16string_view host, AddressFamily family);

  // Whether the search has ended.
  bool Wait(int milliseconds) const;

  // Empty until it has.
  Resolution Result() const;

 private:
  struct Search;
  std::shared_ptr<Search> search_;
};

}  // namespace quillon
