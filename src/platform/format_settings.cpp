/*
 * The settings sit in one static object, filled from the user's locale by whichever of the two
 * functions is called first.
 */
#include "platform/format_settings.h"

#include "platform/lasting.h"
#include "platform/os.h"

namespace quillon {
namespace {

TFormatSettings& CurrentSettings() {
  static Lasting settings{os::UserFormatSettings()};
  return settings.Value;
}

}  // namespace

const TFormatSettings& LocaleFormatSettings() { return CurrentSettings(); }

void SetLocaleFormatSettings(const TFormatSettings& settings) { CurrentSettings() = settings; }

}  // namespace quillon
