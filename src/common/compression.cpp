#include "common/compression.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/scope_exit.h"

namespace quillon {
namespace {

constexpr size_t kLargestBuffer = std::numeric_limits<uInt>::max();

template <typename Error>
int Checked(int result) {
  if (result < 0) throw Error(u"Error");
  return result;
}

// Passes all of `source` through one of zlib's two directions.
template <typename Error, typename Begin, typename Step, typename End>
size_t Transform(ByteSpan destination, ByteView source, Begin begin, Step step, End end) {
  if (source.size() > kLargestBuffer) throw Error(u"Error");
  uint8_t no_room = 0;  // zlib refuses a null destination even for an empty result
  z_stream stream{};
  stream.next_in = source.data();
  stream.avail_in = static_cast<uInt>(source.size());
  stream.next_out = destination.empty() ? &no_room : destination.data();
  stream.avail_out = static_cast<uInt>(std::min(destination.size(), kLargestBuffer));

  Checked<Error>(begin(&stream));
  const ScopeExit release([&] { end(&stream); });
  if (Checked<Error>(step(&stream, Z_FINISH)) != Z_STREAM_END) {
    throw EZLibError(u"ZLib error: target buffer may be too small");
  }
  return stream.total_out;
}

}  // namespace

CompressionRoutine CompressHook = DeflateToBuffer;
CompressionRoutine UncompressHook = InflateToBuffer;

size_t DeflateToBuffer(ByteSpan destination, ByteView source) {
  const auto begin = [](z_stream* stream) {
    return deflateInit_(stream, Z_DEFAULT_COMPRESSION, ZLIB_VERSION, sizeof *stream);
  };
  return Transform<ECompressionError>(destination, source, begin, deflate, deflateEnd);
}

size_t InflateToBuffer(ByteSpan destination, ByteView source) {
  const auto begin = [](z_stream* stream) { return inflateInit_(stream, ZLIB_VERSION, sizeof *stream); };
  return Transform<EDecompressionError>(destination, source, begin, inflate, inflateEnd);
}

}  // namespace quillon
