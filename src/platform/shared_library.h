#pragma once

#include <memory>
#include <string_view>

namespace quillon {

// One reference to a library loaded at run time, given back on destruction.
class SharedLibrary {
 public:
  SharedLibrary() = default;

  // Tests false afterwards when the library could not be loaded. On Windows a library named by path finds its own
  // dependencies beside itself. On POSIX the name "sqlite3.dll" stands for the system's SQLite.
  explicit SharedLibrary(std::u16string_view name);

  explicit operator bool() const { return handle_ != nullptr; }

  // Null when the library exports no such function.
  template <typename Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(FindFunction(name));
  }

 private:
  using AnyFunction = void();

  struct Unloader {
    void operator()(void* handle) const;
  };

  AnyFunction* FindFunction(const char* name) const;

  std::unique_ptr<void, Unloader> handle_;
};

}  // namespace quillon
