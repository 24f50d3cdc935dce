#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/encryption_algorithm.h"

namespace quillon {

// Serialises the page transformations of the whole process, and is held while a rekey rewrites pages. It is the
// innermost lock: whoever holds it must not wait for a connection, a shared cache or a lock on a file.
std::recursive_mutex& CodecLock();

// Enciphers the pages of one database file, and belongs to that file's pager.
//
// A page keeps its size and place. It is one value in the encryptor's raw layout, except that page 1 leaves the
// database header, its first 100 bytes, plain. A key is text in the ANSI code page; under an empty key pages pass
// through unchanged. The two keys differ only during a rekey. The lock of the database's b-tree guards the keys.
class TPageCodec {
 public:
  // What the engine asks for.
  static constexpr int kDecrypt = 3;
  static constexpr int kEncryptForDatabase = 6;  // the database file or its write-ahead log
  static constexpr int kEncryptForJournal = 7;

  TPageCodec(std::string_view read_key, TQxEncryptionAlgorithm algorithm, std::string_view write_key);

  TQxEncryptionAlgorithm Algorithm() const { return algorithm_; }
  const std::string& ReadKey() const;
  const std::string& WriteKey() const;

  // A failure changes nothing, and giving one key the text of the other cannot fail.
  void SetReadKey(std::string_view key);
  void SetWriteKey(std::string_view key);

  void SetPageSize(size_t size) { page_size_ = size; }

  // A rekey may spill a page to the file and read it back. Between these two calls, a page that has been written is
  // therefore read with the write key.
  void TrackRewrittenPages(uint32_t page_count) { rewritten_.assign(size_t{page_count} + 1, false); }
  void ForgetRewrittenPages() noexcept { rewritten_ = std::vector<bool>(); }

  // Decrypts in place, or returns an encrypted copy that is valid until the next call. Allocates nothing.
  uint8_t* TransformPage(uint8_t* page, uint32_t page_number, int operation);

  // False only from the encryption pragma until a key is given or a page is transformed. In a shared cache, a key that
  // is settled cannot be changed.
  bool KeyIsSettled = true;

 private:
  struct Key;

  static constexpr size_t kMaxPageSize = 65536;

  std::shared_ptr<Key> MakeKey(std::string_view text) const;
  void Decrypt(Key& key, uint8_t* page, uint32_t page_number);
  uint8_t* Encrypt(Key& key, uint8_t* page, uint32_t page_number);

  const TQxEncryptionAlgorithm algorithm_;
  size_t page_size_ = 0;
  std::shared_ptr<Key> read_key_;
  std::shared_ptr<Key> write_key_;  // the same object while the texts are equal
  std::vector<bool> rewritten_;     // by page number
  // Of the largest size from the start, because the engine cannot be told that a change of the page size has failed.
  std::array<uint8_t, kMaxPageSize> write_buffer_;
};

// The pager's callbacks. `codec` is a TPageCodec, which CodecFree() destroys.
void* CodecTransformPage(void* codec, void* page, uint32_t page_number, int operation) noexcept;
void CodecPageSizeChanged(void* codec, int page_size, int reserved_bytes) noexcept;
void CodecFree(void* codec) noexcept;

}  // namespace quillon
