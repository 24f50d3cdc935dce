#include <iconv.h>
#include <langinfo.h>

#include <bit>
#include <cerrno>
#include <map>
#include <mutex>

#include "platform/exceptions.h"
#include "platform/lasting.h"
#include "platform/os.h"
#include "platform/posix/user_locale.h"

namespace quillon::os {
namespace {

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

struct Charset {
  CodePage code_page;
  std::string_view name;
};

// The character sets of locales, and those whose name is not "CP" and a number. A code page converts by its first one.
constexpr Charset kCharsets[] = {
    {874, "CP874"},        {874, "TIS-620"},      {932, "CP932"},         {932, "SHIFT_JIS"},     {936, "GBK"},
    {950, "BIG5"},         {1361, "JOHAB"},       {10000, "MACINTOSH"},   {20127, "ASCII"},       {20866, "KOI8-R"},
    {20932, "EUC-JP"},     {20936, "GB2312"},     {21866, "KOI8-U"},      {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"},  {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"}, {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"}, {51949, "EUC-KR"},
    {54936, "GB18030"},    {1251, "CP1251"},      {1255, "CP1255"},
};

std::string CharsetName(CodePage code_page) {
  for (const Charset& charset : kCharsets) {
    if (charset.code_page == code_page) return std::string(charset.name);
  }
  return "CP" + std::to_string(code_page);
}

// One direction of one code page. A conversion has a state, so one thread converts at a time.
class Converter {
 public:
  Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) throw EOSError(errno);
  }
  ~Converter() { iconv_close(descriptor_); }

  // `substitute` answers what stands for a code unit that cannot be converted.
  template <typename To, typename From, typename Substitute>
  std::basic_string<To> Convert(std::basic_string_view<From> text, Substitute substitute) {
    const std::scoped_lock lock(mutex_);
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    std::basic_string<To> result;
    result.reserve(text.size());
    char* input = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    size_t bytes_left = text.size() * sizeof(From);
    while (bytes_left > 0) {
      const int error = Append(result, &input, &bytes_left);
      if (error == 0 || error == E2BIG) continue;
      Append(result, nullptr, nullptr);
      result += substitute(text[text.size() - bytes_left / sizeof(From)]);
      input += sizeof(From);
      bytes_left -= sizeof(From);
    }
    Append(result, nullptr, nullptr);
    return result;
  }

 private:
  // Converts one buffer's worth and answers the error code. Without input, it writes a character that was held back
  // in case an accent followed.
  template <typename To>
  int Append(std::basic_string<To>& result, char** input, size_t* bytes_left) {
    To buffer[1024];
    char* output = reinterpret_cast<char*>(buffer);
    size_t room = sizeof buffer;
    const int error = iconv(descriptor_, input, bytes_left, &output, &room) == static_cast<size_t>(-1) ? errno : 0;
    result.append(buffer, (sizeof buffer - room) / sizeof(To));
    return error;
  }

  std::mutex mutex_;
  const iconv_t descriptor_;
};

struct Converters {
  explicit Converters(const std::string& charset)
      : decoder(kUtf16, charset.c_str()), encoder(charset.c_str(), kUtf16) {}

  Converter decoder;
  Converter encoder;
};

// Opened on first use, and closed when the library is unloaded.
Converters& ConvertersOf(CodePage code_page) {
  static std::mutex mutex;
  static Lasting converters{std::map<CodePage, Converters>()};
  const std::scoped_lock lock(mutex);
  auto& opened = converters.Value;
  const auto found = opened.find(code_page);
  return (found != opened.end() ? found : opened.try_emplace(code_page, CharsetName(code_page)).first)->second;
}

// In its own Western and related code pages, Windows takes an unassigned byte for the control character of the same
// number. Doing likewise lets any bytes pass through UTF-16 unharmed.
bool MayPassThrough(CodePage code_page, char16_t code) {
  return code_page >= 1250 && code_page <= 1258 && code >= 0x80 && code <= 0x9F;
}

}  // namespace

CodePage CodePageOf(const Locale& locale) {
  const std::string_view name = nl_langinfo_l(CODESET, locale.get());
  for (const Charset& charset : kCharsets) {
    if (charset.name == name) return charset.code_page;
  }
  return kUtf8CodePage;
}

CodePage UserCodePage() {
  const Locale locale = UserLocale("LC_CTYPE", LC_CTYPE_MASK);
  return locale ? CodePageOf(locale) : kUtf8CodePage;
}

std::u16string Decode(CodePage code_page, std::string_view text) {
  return ConvertersOf(code_page).decoder.Convert<char16_t>(
      text, [code_page](uint8_t byte) { return MayPassThrough(code_page, byte) ? char16_t{byte} : u'\uFFFD'; });
}

std::string Encode(CodePage code_page, std::u16string_view text) {
  return ConvertersOf(code_page).encoder.Convert<char>(text, [code_page](char16_t unit) {
    const auto byte = static_cast<char>(unit);
    return MayPassThrough(code_page, unit) && Decode(code_page, {&byte, 1})[0] == unit ? byte : '?';
  });
}

}  // namespace quillon::os
