#pragma once

#include <cstddef>
#include <cstdint>

#include "common/mem_utils.h"

namespace quillon {

// Raw blocks of memory. A failed allocation raises std::bad_alloc and leaves the old block as it was.
class Marshal {
 public:
  Marshal() = delete;

  static void* AllocBlock(size_t size) { return ReallocBlock(nullptr, size); }
  static void* ReallocBlock(void* block, size_t size);
  static void FreeBlock(void* block) noexcept;

  static void* ReleaseTextPointer(void* text) { return text; }

  static uint8_t ByteAt(const void* address) { return ByteAtOffset(address, 0); }
  static uint8_t ByteAtOffset(const void* address, size_t offset) {
    return static_cast<const uint8_t*>(address)[offset];
  }

  static void CopyBlock(const void* source, size_t offset, void* destination, size_t count) {
    MoveBytes(static_cast<const uint8_t*>(source) + offset, destination, count);
  }
};

// Byte copies between buffers, which may overlap.
class Buffer {
 public:
  Buffer() = delete;

  static void CopyBytes(const void* source, size_t source_offset, void* destination, size_t destination_offset,
                        size_t count) {
    Marshal::CopyBlock(source, source_offset, static_cast<uint8_t*>(destination) + destination_offset, count);
  }

  static void PutByte(void* buffer, size_t index, uint8_t value) { static_cast<uint8_t*>(buffer)[index] = value; }
};

}  // namespace quillon
