/*
 * Hands out buffers that lie behind a header with their size and owner count. AllocBuf serves a
 * small request from the free list of its size class, or else through Carve, which cuts from the
 * current block and has StartBlock add one when the rest is too short. A larger request gets an
 * allocation of its own in a linked list. DisposeBuf recycles or frees a buffer once its last
 * owner is gone. After Clear no earlier pointer may be used or disposed of.
 */
#include "common/store/string_heap.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "platform/bytes.h"
#include "platform/exceptions.h"

namespace quillon {
namespace {

#pragma pack(push, 1)

// Lies just before the data of every buffer.
struct BufferHeader {
  int32_t Size;  // of a small buffer its capacity, of a large one what was asked for
  uint16_t RefCount;
};

#pragma pack(pop)

constexpr int32_t kHeaderSize = sizeof(BufferHeader);
constexpr int32_t kClassStep = 8;

// A block starts with the address of the block before it.
constexpr int32_t kBlockRoom = HeapBlockSize - sizeof(uint8_t*);

// The counts start high, so that zeroed or stray memory does not pass for a live buffer.
constexpr uint16_t kNoOwner = 100;
constexpr uint16_t kOneOwner = 101;

static_assert(kHeaderSize == 6 && (sizeof(void*) != 4 || kBlockRoom == 16380));
static_assert(sizeof(uint8_t*) <= kClassStep, "a free buffer holds the address of the next one");

BufferHeader& HeaderOf(void* buffer) { return static_cast<BufferHeader*>(buffer)[-1]; }

uint8_t* MakeBuffer(void* memory, int32_t size) {
  return reinterpret_cast<uint8_t*>(new (memory) BufferHeader{size, kOneOwner} + 1);
}

int32_t SizeClass(int32_t size) { return (size + kClassStep - 1) / kClassStep; }

int32_t WholeSteps(int32_t size) { return size / kClassStep * kClassStep; }

template <typename Char>
Char* AllocStr(TStringHeap& heap, std::basic_string_view<Char> text, bool trim) {
  // For a text of spaces alone the search gives npos, and npos + 1 wraps to 0; the empty result
  // still gets a buffer for its terminator.
  if (trim) text = text.substr(0, text.find_last_not_of(Char{' '}) + 1);
  if (text.size() >= std::numeric_limits<int32_t>::max() / sizeof(Char)) throw std::bad_alloc();
  auto* copy = reinterpret_cast<Char*>(heap.AllocBuf(static_cast<int32_t>((text.size() + 1) * sizeof(Char))));
  *std::copy(text.begin(), text.end(), copy) = 0;
  return copy;
}

}  // namespace

// Lies before the header of a large buffer.
struct TStringHeap::LargeLinks {
  LargeLinks* Prev;
  LargeLinks* Next;
};

TStringHeap::~TStringHeap() {
  Clear();
  ::operator delete(spare_block_);
}

uint8_t* TStringHeap::AllocBuf(int32_t size) {
  if (size <= 0) return nullptr;
  empty_ = false;
  if (size > SmallStrLimit) return AllocLarge(size);

  const int32_t size_class = SizeClass(size);
  uint8_t* buffer = small_tab_[size_class];
  if (!buffer) return Carve(size_class * kClassStep);
  // The first bytes of a free buffer link to the next one. Its Size is still right, so only the
  // count is set anew.
  small_tab_[size_class] = Load<uint8_t*>(buffer);
  HeaderOf(buffer).RefCount = kOneOwner;
  return buffer;
}

char* TStringHeap::AllocAnsiStr(std::string_view text, bool trim) { return AllocStr(*this, text, trim); }

char16_t* TStringHeap::AllocWideStr(std::u16string_view text, bool trim) { return AllocStr(*this, text, trim); }

void TStringHeap::AddRefStr(void* buffer) {
  if (!buffer) return;
  BufferHeader& header = HeaderOf(buffer);
  // The count starts at 101, so it has room for 65435 owners; one more would wrap it to 0.
  Ensure(header.RefCount >= kOneOwner && header.RefCount < std::numeric_limits<uint16_t>::max(), u"AddRefStr failed");
  ++header.RefCount;
}

void TStringHeap::DisposeBuf(void* buffer) {
  if (!buffer) return;
  BufferHeader& header = HeaderOf(buffer);
  Ensure(header.RefCount >= kOneOwner, u"DisposeBuf failed");
  if (--header.RefCount != kNoOwner) return;

  Ensure(header.Size > 0, u"SmallTab in DisposeBuf failed");
  // Size alone tells the two kinds apart, so a small buffer must not be widened past
  // SmallStrLimit.
  if (header.Size > SmallStrLimit) {
    FreeLarge(reinterpret_cast<LargeLinks*>(&header) - 1);
  } else {
    Recycle(static_cast<uint8_t*>(buffer));
  }
}

void TStringHeap::Clear() {
  if (empty_) return;
  while (uint8_t* block = current_block_) {
    // The link is read while the block is still there. Each turn frees what the spare slot held
    // and puts its own block there, so the oldest block is kept.
    current_block_ = Load<uint8_t*>(block);
    ::operator delete(std::exchange(spare_block_, block));
  }
  while (large_buffers_) FreeLarge(large_buffers_);
  std::fill_n(small_tab_.begin(), std::exchange(classes_in_use_, 0), nullptr);
  free_bytes_ = 0;
  empty_ = true;
}

uint8_t* TStringHeap::Carve(int32_t capacity) {
  if (free_bytes_ < kHeaderSize + capacity) StartBlock();

  // A rest that could not be a buffer of its own goes to this one.
  const int32_t rest = free_bytes_ - kHeaderSize - capacity;
  // With 34 bytes free and a capacity of 16 the rest is 12, less than the 14 that the smallest
  // buffer takes; the capacity grows to 24 and 4 bytes stay unused.
  if (rest < kHeaderSize + kClassStep) capacity = std::min(capacity + WholeSteps(rest), SmallStrLimit);

  uint8_t* chunk = current_block_ + HeapBlockSize - free_bytes_;
  free_bytes_ -= kHeaderSize + capacity;
  return MakeBuffer(chunk, capacity);
}

void TStringHeap::StartBlock() {
  auto* block =
      spare_block_ ? std::exchange(spare_block_, nullptr) : static_cast<uint8_t*>(::operator new(HeapBlockSize));
  // Comes after the new block is in hand, so that a failed allocation leaves the old one in place,
  // and before current_block_ changes, because Carve still cuts from the old one. The capacity
  // fits the free bytes, so Carve does not call back here.
  if (free_bytes_ >= kHeaderSize + kClassStep) Recycle(Carve(WholeSteps(free_bytes_ - kHeaderSize)));
  Store(block, current_block_);
  current_block_ = block;
  free_bytes_ = kBlockRoom;
}

void TStringHeap::Recycle(uint8_t* buffer) {
  BufferHeader& header = HeaderOf(buffer);
  header.RefCount = kNoOwner;
  // Goes by the capacity, which Carve may have made larger than the request.
  const int32_t size_class = SizeClass(header.Size);
  Store(buffer, std::exchange(small_tab_[size_class], buffer));
  classes_in_use_ = std::max(classes_in_use_, size_class + 1);
}

uint8_t* TStringHeap::AllocLarge(int32_t size) {
  auto* links = new (::operator new(sizeof(LargeLinks) + kHeaderSize + size)) LargeLinks{nullptr, large_buffers_};
  if (large_buffers_) large_buffers_->Prev = links;
  large_buffers_ = links;
  return MakeBuffer(links + 1, size);
}

void TStringHeap::FreeLarge(LargeLinks* links) {
  if (links->Next) links->Next->Prev = links->Prev;
  if (links->Prev) links->Prev->Next = links->Next;
  if (links == large_buffers_) large_buffers_ = links->Next;
  ::operator delete(links);
}

}  // namespace quillon
