/*
 * Turns the host's names, values and module file names into answers for the driver, and copies
 * text back into the host's buffers.
 */
#include "dbx/host.h"

#include <algorithm>

#include "platform/numbers.h"
#include "platform/system.h"
#include "platform/text.h"

namespace quillon {

void CopyStrToBuffer(std::u16string_view text, char16_t* buffer, int32_t limit) {
  // With a limit of 31, a text of 31 characters is copied whole, but one of 32 keeps only its
  // first 15.
  if (limit > 0 && text.size() > static_cast<size_t>(limit)) text = text.substr(0, limit / 2);
  *std::ranges::copy(text, buffer).out = u'\0';
}

int32_t THostProperties::IndexOf(std::u16string_view name) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (SameText(Name(i), name)) return i;
  }
  return -1;
}

std::u16string_view THostProperties::FindPropertyValue(std::u16string_view name) const {
  const int32_t index = IndexOf(name);
  return index < 0 ? std::u16string_view() : Value(index);
}

int32_t HostVersionOf(std::u16string_view package_loader) {
  const size_t last_digit = package_loader.find(u"0.bpl");
  if (last_digit == std::u16string_view::npos) return 110;
  // For "x140.bpl" the "0" is at index 3, so the three characters from index 1 give 140. Three
  // characters that are no number give 0, while a name without "0.bpl" has already given 110.
  return last_digit < 2 ? 0 : TryStrToInt(package_loader.substr(last_digit - 2, 3)).value_or(0);
}

bool IsModuleLoaded(std::initializer_list<std::u16string_view> names) {
  return std::ranges::any_of(LoadedModuleNames(), [names](const std::u16string& module) {
    return std::ranges::find(names, LowerCase(module)) != names.end();
  });
}

bool IsHostBridgeLoaded() { return IsModuleLoaded({u"dbxintf.dll", u"bdpdbx25.dll"}); }

}  // namespace quillon
