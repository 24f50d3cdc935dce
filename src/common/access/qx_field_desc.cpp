/*
 * Quotes a field's actual name for SQL and keeps both forms, so a later call with the cache filled
 * ignores `sql_info`.
 */
#include "common/access/qx_field_desc.h"

#include "common/access/sql_info.h"

namespace quillon {

const std::u16string& TQxFieldDesc::QuotedActualName(const TSQLInfo& sql_info, bool always_quote) {
  std::u16string& cached = quoted_name_cache_[always_quote ? 1 : 0];
  if (cached.empty()) cached = always_quote ? sql_info.Quote(ActualName) : sql_info.QuoteIfNeeded(ActualName);
  return cached;
}

}  // namespace quillon
