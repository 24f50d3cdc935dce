#pragma once

#include <string_view>

namespace quillon::host {

// From now on getaddrinfo(), as the loaded library of that file name calls it, runs `stall` and then finds nothing.
void StallResolver(std::u16string_view library, void (*stall)());

}  // namespace quillon::host
