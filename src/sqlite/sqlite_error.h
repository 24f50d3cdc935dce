#pragma once

#include "common/qx_error.h"

namespace quillon {

// A failure that the engine reported. The code is its extended result code, where it gave one.
class ESQLiteError : public EQxError {
 public:
  using EQxError::EQxError;

  bool IsConnectionLost() const { return false; }
};

}  // namespace quillon
