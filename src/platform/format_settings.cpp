#include "platform/format_settings.h"

#include "platform/os.h"

namespace quillon {
namespace {

TFormatSettings& CurrentSettings() {
  static TFormatSettings settings = os::UserFormatSettings();
  return settings;
}

}  // namespace

const TFormatSettings& LocaleFormatSettings() { return CurrentSettings(); }

void SetLocaleFormatSettings(const TFormatSettings& settings) { CurrentSettings() = settings; }

}  // namespace quillon
