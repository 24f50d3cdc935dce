#pragma once

#include <memory>
#include <vector>

namespace quillon {

// Owns its items. An item keeps its address while the list grows.
template <typename T>
using TQxObjectList = std::vector<std::unique_ptr<T>>;

}  // namespace quillon
