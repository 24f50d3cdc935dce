#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

// What the host passes, how it takes text, and what it has loaded.
namespace quillon {

// Empty for a null `text`.
inline std::u16string_view HostText(const char16_t* text) { return text ? text : std::u16string_view(); }

// `limit` does not count the terminator, and is no limit when it is 0 or less. Of a text that exceeds it, only the
// first limit / 2 characters are copied.
void CopyStrToBuffer(std::u16string_view text, char16_t* buffer, int32_t limit = 0);

// The host's arrays of parameter names and values, borrowed for the length of a call.
class THostProperties {
 public:
  THostProperties(int32_t count, const char16_t* const* names, const char16_t* const* values)
      : count_(count), names_(names), values_(values) {}

  int32_t Count() const { return count_; }
  std::u16string_view Name(int32_t index) const { return HostText(names_[index]); }
  std::u16string_view Value(int32_t index) const { return HostText(values_[index]); }

  // The first of that name in any case: -1, or an empty value, when there is none.
  int32_t IndexOf(std::u16string_view name) const;
  std::u16string_view FindPropertyValue(std::u16string_view name) const;

 private:
  int32_t count_;
  const char16_t* const* names_;
  const char16_t* const* values_;
};

// The framework's version from the file name of its loader package: 140 for one that ends in "140.bpl".
int32_t HostVersionOf(std::u16string_view package_loader);

// The oldest hosts know neither 8-bit integers nor singles.
constexpr bool IsOldHost(int32_t host_version) { return host_version == 110 || host_version == 120; }

// Whether the process has a module with one of the lower-case `names`.
bool IsModuleLoaded(std::initializer_list<std::u16string_view> names);
bool IsHostBridgeLoaded();

}  // namespace quillon
