#pragma once

#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/code_page.h"

namespace quillon {

// A way to keep text as bytes. "Ansi" is 8-bit text in the ANSI code page, "Wide" is UTF-16.
// Encodings never change, so threads may share them; they are told apart by address.
class Encoding {
 public:
  // The first three are one object.
  static const Encoding& DefaultInstance() { return AnsiInstance(); }
  static const Encoding& AsciiInstance() { return AnsiInstance(); }
  static const Encoding& AnsiInstance();
  static const Encoding& UnicodeInstance();
  static const Encoding& Utf8Instance();

  Encoding() = default;
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;
  virtual ~Encoding() = default;

  virtual TBytes AnsiToBytes(std::string_view text) const;
  virtual TBytes WideToBytes(std::u16string_view text) const = 0;
  virtual std::string BytesToAnsi(ByteView bytes) const;
  virtual std::u16string BytesToWide(ByteView bytes) const = 0;
  virtual size_t MaxBytesForChars(size_t count) const { return count; }
  virtual size_t MaxCharsForBytes(size_t count) const { return count; }

  // Write to the start of `target` and return the bytes written, or raise "Invalid buffer length".
  size_t AnsiRangeToBytes(std::string_view text, ByteSpan target) const;
  size_t WideRangeToBytes(std::u16string_view text, ByteSpan target) const;

  std::string BytesRangeToAnsi(ByteView bytes, size_t index, size_t count) const;
  std::u16string BytesRangeToWide(ByteView bytes, size_t index, size_t count) const;

  std::u16string BytesToText(ByteView bytes) const { return BytesToWide(bytes); }
  std::u16string BytesRangeToText(ByteView bytes, size_t index, size_t count) const {
    return BytesRangeToWide(bytes, index, count);
  }
};

// The ANSI code page.
class ANSIEncoding : public Encoding {
 public:
  TBytes AnsiToBytes(std::string_view text) const override;
  TBytes WideToBytes(std::u16string_view text) const override;
  std::string BytesToAnsi(ByteView bytes) const override;
  std::u16string BytesToWide(ByteView bytes) const override;
};

// UTF-16, low byte first. An odd last byte is ignored.
class UnicodeEncoding : public Encoding {
 public:
  TBytes WideToBytes(std::u16string_view text) const override;
  std::u16string BytesToWide(ByteView bytes) const override;
  size_t MaxBytesForChars(size_t count) const override { return 2 * count; }
  size_t MaxCharsForBytes(size_t count) const override { return count / 2; }
};

// UTF-16, high byte first. A zero character ends the text: the characters after it are read as zeros.
class BigEndianUnicodeEncoding : public UnicodeEncoding {
 public:
  TBytes WideToBytes(std::u16string_view text) const override;
  std::u16string BytesToWide(ByteView bytes) const override;
};

// Any code page that the system has.
class CodePageEncoding : public Encoding {
 public:
  explicit CodePageEncoding(CodePage code_page) : code_page_(code_page) {}

  TBytes WideToBytes(std::u16string_view text) const override;
  std::u16string BytesToWide(ByteView bytes) const override;

 private:
  CodePage code_page_;
};

class UTF8Encoding : public CodePageEncoding {
 public:
  UTF8Encoding() : CodePageEncoding(kUtf8CodePage) {}

  size_t MaxBytesForChars(size_t count) const override { return 3 * count; }
};

}  // namespace quillon
