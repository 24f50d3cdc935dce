#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/exceptions.h"

namespace quillon {

// Hands out the fuzzer's bytes from the front, and zeros once they are used up.
class FuzzInput {
 public:
  explicit FuzzInput(ByteView bytes) : rest_(AsChars(bytes)) {}

  bool AtEnd() const { return rest_.empty(); }

  template <typename T>
  T Value() {
    char bytes[sizeof(T)] = {};
    std::ranges::copy(Take(sizeof(T)), bytes);
    return Load<T>(bytes);
  }

  int Below(int limit) { return Value<uint8_t>() % limit; }
  bool Flag() { return Below(2) == 1; }

  template <typename T, size_t kCount>
  const T& OneOf(const T (&choices)[kCount]) {
    return choices[Below(kCount)];
  }

  std::string_view Take(size_t count);
  std::string_view Rest() { return Take(rest_.size()); }

  // Up to the next zero byte. Text() reads them as UTF-8.
  std::string_view Chars();
  std::u16string Text();

  // Sets the ANSI code page and the locale's format settings.
  void ChooseLocale();

 private:
  std::string_view rest_;
};

// What each target defines. Any exception that leaves it is a finding.
void Fuzz(FuzzInput& input);

inline void Require(bool holds, const char* property) {
  if (!holds) throw std::logic_error(property);
}

// Whether `action` ran without being refused. A consistency failure is no refusal: no input may cause one.
template <typename Action>
bool Accepts(Action&& action) {
  try {
    action();
    return true;
  } catch (const EAssertionFailed&) {
    throw;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace quillon
