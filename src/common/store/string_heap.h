#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quillon {

inline constexpr int32_t SmallStrLimit = 2000;
inline constexpr int32_t HeapBlockSize = 16384;

// Holds the values of the heap-string fields of one store. Small buffers are carved from blocks and recycled by size;
// every buffer counts its owners, so that a record and its copies can share it. Not thread-safe.
class TStringHeap {
 public:
  TStringHeap() = default;
  TStringHeap(const TStringHeap&) = delete;
  TStringHeap& operator=(const TStringHeap&) = delete;
  ~TStringHeap();

  // A buffer with one owner, at an even address; null for a size of 0 or less.
  uint8_t* AllocBuf(int32_t size);

  // A zero-terminated copy, without its trailing spaces when `trim` is set.
  char* AllocAnsiStr(std::string_view text, bool trim = false);
  char16_t* AllocWideStr(std::u16string_view text, bool trim = false);

  // Both do nothing for null.
  void AddRefStr(void* buffer);
  void DisposeBuf(void* buffer);

  // Drops all buffers at once, the large ones too, whoever still owns them. The memory of one block is kept, so that a
  // store which is filled again and again with few rows does not allocate.
  void Clear();

  bool Empty() const { return empty_; }
  bool HasLargeBuffers() const { return large_buffers_ != nullptr; }

 private:
  struct LargeLinks;

  uint8_t* Carve(int32_t capacity);
  void StartBlock();
  void Recycle(uint8_t* buffer);
  uint8_t* AllocLarge(int32_t size);
  void FreeLarge(LargeLinks* links);

  std::array<uint8_t*, SmallStrLimit / 8 + 1> small_tab_{};  // free lists; entry k holds buffers of 8 * k bytes
  int32_t classes_in_use_ = 0;                               // the entries from here on are null
  int32_t free_bytes_ = 0;
  uint8_t* current_block_ = nullptr;
  uint8_t* spare_block_ = nullptr;
  LargeLinks* large_buffers_ = nullptr;
  bool empty_ = true;
};

}  // namespace quillon
