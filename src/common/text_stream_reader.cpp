/*
 * Decodes a byte stream into UTF-16 text, one chunk per call. AppendChunk() tops undecoded_ up to
 * at most kChunkSize bytes, decodes the whole characters among them and leaves the rest at the
 * front for the next call. Rewind() drops such a rest and returns to the position that the
 * constructor recorded.
 */
#include "common/text_stream_reader.h"

#include <algorithm>
#include <limits>

#include "common/qx_functions.h"
#include "platform/exceptions.h"

namespace quillon {

TTextStreamReader::TTextStreamReader(std::istream& stream, const Encoding& encoding, int64_t size)
    : stream_(stream),
      encoding_(encoding),
      start_(stream.tellg()),
      size_(size < 0 ? std::numeric_limits<int64_t>::max() : size) {}

bool TTextStreamReader::AppendChunk(std::u16string& text) {
  const size_t held = undecoded_.size();
  // Bytes held back need one more call, even when the stream has ended.
  if (held == 0 && (consumed_ == size_ || stream_.eof())) return false;

  const auto wanted = static_cast<size_t>(std::min<int64_t>(kChunkSize - held, size_ - consumed_));
  undecoded_.resize(held + wanted);
  stream_.read(undecoded_.data() + held, static_cast<std::streamsize>(wanted));
  undecoded_.resize(held + static_cast<size_t>(stream_.gcount()));
  consumed_ += stream_.gcount();
  // A short read at the end sets failbit along with eofbit, so only failbit without eofbit is an
  // error.
  if (stream_.fail() && !stream_.eof()) throw Exception(u"Stream read error");

  // Less than a full chunk means that the input has ended, so nothing is held back, not even a cut
  // character.
  const size_t whole = undecoded_.size() == kChunkSize ? WholeCharacters() : undecoded_.size();
  text += encoding_.BytesToWide(AsBytes(undecoded_).first(whole));
  undecoded_.erase(0, whole);
  return true;
}

// A full chunk has an even size, so it cuts no code unit of UTF-16.
size_t TTextStreamReader::WholeCharacters() const {
  if (&encoding_ == &Encoding::Utf8Instance()) return kChunkSize - Utf8TailLength(AsBytes(undecoded_));
  if (&encoding_ == &Encoding::AnsiInstance()) return WholeCharacterPrefix(AnsiCodePage(), undecoded_, kChunkSize - 1);
  return kChunkSize;
}

void TTextStreamReader::Rewind() {
  // A stream that has hit its end keeps failbit, and seekg() would fail until it is cleared.
  stream_.clear();
  if (consumed_ != 0 && !stream_.seekg(start_)) throw Exception(u"Stream seek error");
  consumed_ = 0;
  undecoded_.clear();
}

}  // namespace quillon
