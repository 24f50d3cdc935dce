#pragma once

#include <memory>

namespace quillon {

// For the destructor of a static object. True if it runs because the process is exiting, and the library then stays
// loaded to the end; false if the library is being unloaded.
bool KeepLibraryIfExiting();

// Holds a static object that has a destructor. Unloading the library destroys the object, but leaving the process does
// not: the host's exit handlers, its global destructors and its other threads may still call the library after that.
template <typename T>
union Lasting {
  ~Lasting() {
    if (!KeepLibraryIfExiting()) std::destroy_at(&Value);
  }

  T Value;
};

template <typename T>
Lasting(T) -> Lasting<T>;

}  // namespace quillon
