#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "common/access/param_desc.h"
#include "platform/bcd.h"
#include "platform/bytes.h"
#include "platform/date_time.h"
#include "quillon/dbx.h"

namespace quillon {

// A parameter as the host declared it.
struct TQxSQLParameter {
  int32_t ChildPosition = 0;
  TParamDirectionCode Direction = pdrUnknown;
  int32_t DbxType = xtUnknown;
  int32_t SubType = xsNone;
  int32_t Size = 0;
  int32_t Precision = 0;
  int32_t Scale = 0;

  // Whether it takes no value from the host.
  bool IsOutput() const { return Direction == pdrOutput || Direction == pdrResult; }
};

// The declarations of a command, by ordinal. There may be gaps.
class TQxSQLParameters {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

  // Null when the ordinal was not declared.
  const TQxSQLParameter* GetParameter(int32_t ordinal) const {
    return static_cast<size_t>(ordinal) < items_.size() && items_[ordinal] ? &*items_[ordinal] : nullptr;
  }

  // Whether one of them takes no value from the host.
  bool HasOutputs() const { return outputs_ > 0; }

  // dsOutOfRange for an ordinal that cannot be declared.
  TDbxStatus PutParameter(int32_t ordinal, const TQxSQLParameter& parameter) {
    if (ordinal < 0 || ordinal >= kMaxCount) return dsOutOfRange;
    if (ordinal >= Count()) items_.resize(ordinal + 1);
    std::optional<TQxSQLParameter>& item = items_[ordinal];
    outputs_ += static_cast<int32_t>(parameter.IsOutput()) - static_cast<int32_t>(item && item->IsOutput());
    item = parameter;
    return dsOk;
  }

 private:
  // More than the common builds of SQLite can bind, and few enough that a stray ordinal does not exhaust the memory.
  static constexpr int32_t kMaxCount = 1 << 18;

  std::vector<std::optional<TQxSQLParameter>> items_;
  int32_t outputs_ = 0;
};

struct THostNull {};
// An integer of 8 or 16 bits in an argument of 32, whose other bits the host need not have set.
struct THostSmallInt {
  int32_t Argument;
  TDbxFieldType Type;  // the setter's
};
struct THostDate {
  int32_t DayNumber;
};
struct THostTime {
  int32_t Milliseconds;
};

// A value in the type of the setter that the host called. Texts and bytes are the host's, and last for the call.
using THostValue = std::variant<THostNull, bool, THostSmallInt, int32_t, int64_t, double, TBcdValue, THostDate,
                                THostTime, TSQLTimeStamp, std::string_view, std::u16string_view, ByteView>;

// A parameter's value in the form in which the host asked for it.
struct TParamReading {
  TDbxStatus Status = dsOk;
  bool IsNull = false;
  TBytes Bytes = {};
};

}  // namespace quillon
