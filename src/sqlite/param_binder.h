#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/access/param_desc.h"
#include "sqlite/engine_script.h"

namespace quillon {

class TSQLite3API;
class TSQLiteConnection;

// The descriptor that holds the value of a marker: that of its name where both have names, else that of its ordinal.
// Raises "Incorrect parameter." when there is none. One that was never given a value binds NULL.
TParamDesc& ParamOfMarker(const TParamDescs& params, const ParamMarker& marker);

// Gives one statement the values of its parameters.
//
// The engine reads texts and bytes where they lie. A statement with rows is still stepped after its execution, when the
// caller may have changed or freed a value, and so is given a copy.
class ParamBinder {
 public:
  ParamBinder(TSQLiteConnection& connection, sqlite3_stmt* statement, std::span<const EngineParam> params,
              bool has_rows);

  // Sets every parameter to null, where the statement holds a copy of a text or bytes rather than its address.
  void DropCopies();

  // `item` selects one set of the values of a batch. The statement must have been reset. Answers the result of the
  // engine's first call that fails, and then binds no more.
  [[nodiscard]] int BindParams(const TParamDescs& params, int32_t item);

 private:
  struct Slot {
    int Number;
    int32_t Ordinal;
    const ParamMarker* Marker;
    std::string Converted;  // what is bound, when it is not the value's own bytes; its room is used again
  };

  // These return the result of the engine's call.
  int BindValue(Slot& slot, TDataTypeCode type, const Variant& value);
  int BindDecimal(Slot& slot, const Variant& value);
  int BindMoment(Slot& slot, TDataTypeCode type, TDateTime value);
  int BindBlob(Slot& slot, const Variant& value);
  int BindText(Slot& slot, const Variant& value);
  int BindAnsiText(Slot& slot, std::string_view text);
  int BindWideText(Slot& slot, std::u16string_view text);
  int BindEngineText(Slot& slot, std::string_view text, sqlite3_destructor_type lifetime);
  int BindBytes(Slot& slot, ByteView bytes, sqlite3_destructor_type lifetime);

  TSQLiteConnection& connection_;
  const TSQLite3API& api_;
  sqlite3_stmt* statement_;
  sqlite3_destructor_type value_lifetime_;  // of the bytes that belong to the caller
  std::vector<Slot> slots_;
  bool holds_copies_ = false;
};

}  // namespace quillon
