#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "common/encoding.h"

namespace quillon {

// Decodes a stream chunk by chunk. A character that the end of a chunk cuts in two is held back for the next.
class TTextStreamReader {
 public:
  static constexpr size_t kChunkSize = 65536;

  // Reads `size` bytes, or all for -1, from where `stream` stands. Both arguments must outlive the reader.
  TTextStreamReader(std::istream& stream, const Encoding& encoding, int64_t size);

  // False when the stream had nothing more.
  bool AppendChunk(std::u16string& text);

  void Rewind();

 private:
  size_t WholeCharacters() const;

  std::istream& stream_;
  const Encoding& encoding_;
  const std::streampos start_;
  const int64_t size_;
  int64_t consumed_ = 0;
  std::string undecoded_;
};

}  // namespace quillon
