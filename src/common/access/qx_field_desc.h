#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/store/field_desc.h"

namespace quillon {

class TQxTableInfo;
class TSQLInfo;

// A field of a provider's record set, which knows how its column was declared and where it comes from.
class TQxFieldDesc : public TFieldDesc {
 public:
  using TFieldDesc::TFieldDesc;

  // Worked out once for each value of `always_quote`.
  const std::u16string& QuotedActualName(const TSQLInfo& sql_info, bool always_quote);

  int32_t DeclaredLength = -1;
  int32_t DeclaredScale = -1;
  const TQxTableInfo* TableInfo = nullptr;  // an item of the record set's tables; null for an expression

 private:
  std::array<std::u16string, 2> quoted_name_cache_;
};

}  // namespace quillon
