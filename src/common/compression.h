#pragma once

#include "platform/bytes.h"
#include "platform/exceptions.h"

// Compression of whole buffers in the zlib format.
namespace quillon {

class EZLibError : public Exception {
 public:
  using Exception::Exception;
};

class ECompressionError : public EZLibError {
 public:
  using EZLibError::EZLibError;
};

class EDecompressionError : public EZLibError {
 public:
  using EZLibError::EZLibError;
};

// Return the bytes written. A destination that is too small, or damaged input, raises an EZLibError.
size_t DeflateToBuffer(ByteSpan destination, ByteView source);
size_t InflateToBuffer(ByteSpan destination, ByteView source);

// The process's routines for compressed blobs; at first the two above.
using CompressionRoutine = size_t (*)(ByteSpan destination, ByteView source);
extern CompressionRoutine CompressHook;
extern CompressionRoutine UncompressHook;

}  // namespace quillon
