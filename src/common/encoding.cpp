#include "common/encoding.h"

#include <algorithm>
#include <bit>

#include "common/mem_utils.h"
#include "platform/exceptions.h"
#include "platform/lasting.h"

namespace quillon {
namespace {

static_assert(std::endian::native == std::endian::little, "UnicodeEncoding copies code units as they are");

constexpr std::u16string_view kInvalidLength = u"Invalid buffer length";

TBytes CopyOf(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

size_t CopyInto(ByteSpan target, ByteView bytes) {
  if (bytes.size() > target.size()) throw Exception(kInvalidLength);
  std::ranges::copy(bytes, target.begin());
  return bytes.size();
}

ByteView RangeOf(ByteView bytes, size_t index, size_t count) {
  if (index > bytes.size() || count > bytes.size() - index) throw Exception(kInvalidLength);
  return bytes.subspan(index, count);
}

std::u16string WithBytesSwapped(std::u16string text) {
  for (char16_t& c : text) c = std::rotl<uint16_t>(c, 8);
  return text;
}

}  // namespace

const Encoding& Encoding::AnsiInstance() {
  static const Lasting instance{ANSIEncoding()};
  return instance.Value;
}

const Encoding& Encoding::UnicodeInstance() {
  static const Lasting instance{UnicodeEncoding()};
  return instance.Value;
}

const Encoding& Encoding::Utf8Instance() {
  static const Lasting instance{UTF8Encoding()};
  return instance.Value;
}

TBytes Encoding::AnsiToBytes(std::string_view text) const { return WideToBytes(AnsiToWide(text)); }

std::string Encoding::BytesToAnsi(ByteView bytes) const { return WideToAnsi(BytesToWide(bytes)); }

size_t Encoding::AnsiRangeToBytes(std::string_view text, ByteSpan target) const {
  return CopyInto(target, AnsiToBytes(text));
}

size_t Encoding::WideRangeToBytes(std::u16string_view text, ByteSpan target) const {
  return CopyInto(target, WideToBytes(text));
}

std::string Encoding::BytesRangeToAnsi(ByteView bytes, size_t index, size_t count) const {
  return BytesToAnsi(RangeOf(bytes, index, count));
}

std::u16string Encoding::BytesRangeToWide(ByteView bytes, size_t index, size_t count) const {
  return BytesToWide(RangeOf(bytes, index, count));
}

TBytes ANSIEncoding::AnsiToBytes(std::string_view text) const { return CopyOf(AsBytes(text)); }

TBytes ANSIEncoding::WideToBytes(std::u16string_view text) const { return AnsiToBytes(WideToAnsi(text)); }

std::string ANSIEncoding::BytesToAnsi(ByteView bytes) const { return std::string(AsChars(bytes)); }

std::u16string ANSIEncoding::BytesToWide(ByteView bytes) const { return AnsiToWide(AsChars(bytes)); }

TBytes UnicodeEncoding::WideToBytes(std::u16string_view text) const { return CopyOf(AsBytes(text)); }

std::u16string UnicodeEncoding::BytesToWide(ByteView bytes) const {
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  MoveBytes(bytes.data(), text.data(), text.size() * sizeof(char16_t));
  return text;
}

TBytes BigEndianUnicodeEncoding::WideToBytes(std::u16string_view text) const {
  return UnicodeEncoding::WideToBytes(WithBytesSwapped(std::u16string(text)));
}

std::u16string BigEndianUnicodeEncoding::BytesToWide(ByteView bytes) const {
  std::u16string text = WithBytesSwapped(UnicodeEncoding::BytesToWide(bytes));
  std::fill(std::ranges::find(text, u'\0'), text.end(), u'\0');
  return text;
}

TBytes CodePageEncoding::WideToBytes(std::u16string_view text) const {
  return CopyOf(AsBytes(EncodeText(code_page_, text)));
}

std::u16string CodePageEncoding::BytesToWide(ByteView bytes) const { return DecodeText(code_page_, AsChars(bytes)); }

}  // namespace quillon
