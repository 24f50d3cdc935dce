#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz.h"
#include "quillon/dbx.h"

// A host that gives the driver no byte more than the interface promises, so that the sanitizer sees any overrun.
namespace quillon {

// Closes its handle on destruction.
using OwnedHandle = std::unique_ptr<void, decltype(&DBXBase_Close)>;

using ConnectParameters = std::vector<std::pair<std::u16string, std::u16string>>;

// Lasts to the end of the full expression, as the argument of a call.
class Room {
 public:
  explicit Room(int64_t bytes) : bytes_(std::make_unique<uint8_t[]>(std::max<int64_t>(bytes, 0))) {}

  template <typename T>
  operator T*() const {
    return reinterpret_cast<T*>(bytes_.get());
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
};

// Whether a call on `handle` has succeeded. If it has failed, its message is read, and must not tell of a fault inside.
bool Succeeded(DbxHandle handle, DbxStatus status);

// Of the compiled-in engine, and not yet connected.
OwnedHandle NewConnection();
OwnedHandle NewCommand(DbxHandle connection, const DbxChar* type);

// To a database in memory.
bool Connect(DbxHandle connection, const ConnectParameters& parameters);

// Runs a text on a command of its own.
bool Exec(DbxHandle connection, const std::u16string& sql);

// Tries every getter on a column of the current row, and on a parameter that was declared with `size`.
void ReadColumn(DbxHandle reader, int32_t ordinal, FuzzInput& input);
void ReadParameter(DbxHandle command, int32_t ordinal, int64_t size);

// Reads the remaining rows, each column with the getter of its type, and returns how many there were.
int ReadRows(DbxHandle reader);

}  // namespace quillon
