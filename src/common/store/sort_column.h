#pragma once

#include <cstdint>

namespace quillon {

class TFieldDesc;

enum TSortKind : uint8_t { sctCaseSensitive = 0, sctCaseInsensitive = 1, sctBinary = 2 };

struct TSortColumn {
  const TFieldDesc* ColumnField = nullptr;
  bool Descending = false;
  TSortKind SortKind = sctCaseSensitive;
};

// A set of the options below.
using TValueCompareOptions = uint8_t;

enum TValueCompareOption : uint8_t {
  cmoIgnoreCase = 1,
  cmoPartial = 2,   // the key is compared with the start of the value
  cmoContains = 4,  // 0 when the key occurs anywhere in the value, else 1
  cmoBinary = 8,    // by code unit instead of by locale
  cmoNullsLast = 16,
};

}  // namespace quillon
