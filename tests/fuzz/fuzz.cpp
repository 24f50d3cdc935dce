/*
 * Turns the fuzzer's bytes into typed choices and holds libFuzzer's entry point, which enters the
 * sandbox anew for each input before the target's Fuzz() runs.
 */
#include "fuzz/fuzz.h"

#include <iterator>

#include "fuzz/sandbox.h"
#include "platform/code_page.h"
#include "support/scoped_locale.h"

namespace quillon {

std::string_view FuzzInput::Take(size_t count) {
  const std::string_view taken = rest_.substr(0, count);
  rest_.remove_prefix(taken.size());
  return taken;
}

std::string_view FuzzInput::Chars() {
  const std::string_view chars = Take(rest_.find('\0'));
  // Drops the zero itself; without one, the line above has taken all that was left.
  Take(1);
  return chars;
}

std::u16string FuzzInput::Text() { return DecodeText(kUtf8CodePage, Chars()); }

void FuzzInput::ChooseLocale() {
  static constexpr CodePage kCodePages[] = {kUtf8CodePage, 1252, 936};
  // Six choices: 3, for example, gives 1252 with the foreign formats.
  const int choice = Below(2 * std::size(kCodePages));
  SetAnsiCodePage(kCodePages[choice / 2]);
  SetLocaleFormatSettings(choice % 2 == 0 ? TFormatSettings() : ForeignFormatSettings());
}

}  // namespace quillon

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillon::EnterSandbox();
  quillon::FuzzInput input({data, size});
  quillon::Fuzz(input);
  return 0;
}
