// How TData compares texts and runs of bytes.

#include "common/mem_utils.h"
#include "common/store/data.h"
#include "platform/code_page.h"
#include "platform/collation.h"
#include "platform/system.h"

namespace quillon {
namespace {

int Sign(int order) { return (order > 0) - (order < 0); }

int CompareByteRuns(ByteView key, ByteView value) { return Sign(AsChars(key).compare(AsChars(value))); }

int CompareWideOrdinal(std::u16string_view key, std::u16string_view value) { return Sign(key.compare(value)); }

template <typename View>
int FindKeyIn(View value, View key, TValueCompareOptions options) {
  const size_t position = options & cmoIgnoreCase ? LocaleUpperCase(value).find(LocaleUpperCase(key)) : value.find(key);
  return position == View::npos ? 1 : 0;
}

}  // namespace

int TData::CompareAnsiBuffers(const char* key, const char* value, TValueCompareOptions options) const {
  return TData::CompareAnsiStrings(key, value, options);
}

int TData::CompareAnsiStrings(std::string_view key, std::string_view value, TValueCompareOptions options) const {
  if (options & cmoBinary) return Sign(key.compare(value));
  return Collate(key, value, options & cmoIgnoreCase ? LetterCase::kIgnore : LetterCase::kRespect);
}

int TData::CompareWidePrefix(std::u16string_view key, std::u16string_view value, TValueCompareOptions options) const {
  return CompareWideStrings(key, value.substr(0, key.size()), options);
}

int TData::CompareWideStrings(std::u16string_view key, std::u16string_view value, TValueCompareOptions options) const {
  if (options & cmoBinary) return CompareWideOrdinal(key, value);
  return options & cmoIgnoreCase ? CompareWideNoCase(key, value) : CompareWide(key, value);
}

int TData::MatchAnsi(std::string_view key, std::string_view value, TValueCompareOptions options) const {
  if (options & cmoContains) return FindKeyIn(value, key, options);
  if (!(options & cmoPartial) || key.empty()) return CompareAnsiStrings(key, value, options);
  return key.size() > value.size() ? 1 : CompareAnsiStrings(key, value.substr(0, key.size()), options);
}

int TData::MatchWide(std::u16string_view key, std::u16string_view value, TValueCompareOptions options) const {
  static const bool is_win9x = IsWindows9x();
  if (is_win9x) return MatchAnsi(WideToAnsi(key), WideToAnsi(value), options);
  if (options & cmoContains) return FindKeyIn(value, key, options);
  if (!(options & cmoPartial)) return CompareWideStrings(key, value, options);
  return key.size() > value.size() ? 1 : CompareWidePrefix(key, value, options);
}

int TData::CompareBytes(ByteView key, ByteView value, TValueCompareOptions options) {
  if (options & cmoContains) return FindKeyIn(AsChars(value), AsChars(key), 0);
  if (!(options & cmoPartial)) return CompareByteRuns(key, value);
  return key.size() > value.size() ? 1 : CompareByteRuns(key, value.first(key.size()));
}

}  // namespace quillon
