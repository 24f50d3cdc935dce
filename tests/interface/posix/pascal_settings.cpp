#include "interface/pascal_settings.h"

#include <fenv.h>

namespace quillon::host {

// The run-time library unmasks them in both units, as this does.
void UnmaskPascalExceptions() {
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

void UnmaskKeepingFlags() { feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }

}  // namespace quillon::host
