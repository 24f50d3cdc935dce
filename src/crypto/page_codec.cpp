/*
 * Encrypts and decrypts database pages on their way between the pager and the file, with one key
 * for reading and one for writing. The pager calls CodecTransformPage, which takes the codec lock
 * and passes the page to TransformPage; that picks the key by the operation and by whether the
 * page has been rewritten. An empty key leaves pages as they are. The start of page 1 stays plain
 * under either key.
 */
#include "crypto/page_codec.h"

#include <cstring>

#include "crypto/qx_encryptor.h"
#include "platform/code_page.h"

namespace quillon {
namespace {

constexpr size_t kDatabaseHeaderBytes = 100;

// An older layout, which is still read, leaves only the file's signature plain. It shows in that the payload
// fractions, which are the same in every database header, are not in their place.
constexpr size_t kSignatureBytes = 16;
constexpr size_t kPayloadFractionsOffset = 21;
constexpr uint8_t kPayloadFractions[] = {0x40, 0x20, 0x20};

size_t PlainBytesOfStoredPage(const uint8_t* page, uint32_t page_number) {
  if (page_number != 1) return 0;
  const bool has_plain_header =
      std::memcmp(page + kPayloadFractionsOffset, kPayloadFractions, sizeof kPayloadFractions) == 0;
  return has_plain_header ? kDatabaseHeaderBytes : kSignatureBytes;
}

}  // namespace

std::recursive_mutex& CodecLock() {
  static std::recursive_mutex lock;
  return lock;
}

struct TPageCodec::Key {
  // This body runs before the string's own destructor, while the text's memory is still there to
  // be cleared.
  ~Key() { Wipe(text.data(), text.size()); }

  std::string text;
  TQxEncryptor encryptor;  // keyed unless the text is empty
};

TPageCodec::TPageCodec(std::string_view read_key, TQxEncryptionAlgorithm algorithm, std::string_view write_key)
    : algorithm_(algorithm), read_key_(MakeKey(read_key)) {
  // The write key is compared with the read key, so read_key_ has to be set by now.
  SetWriteKey(write_key);
}

const std::string& TPageCodec::ReadKey() const { return read_key_->text; }

const std::string& TPageCodec::WriteKey() const { return write_key_->text; }

// Equal texts share one Key. When both keys change to the same new text, the first call makes the
// Key and the second finds it on the other side.
void TPageCodec::SetReadKey(std::string_view key) { read_key_ = key == WriteKey() ? write_key_ : MakeKey(key); }

void TPageCodec::SetWriteKey(std::string_view key) { write_key_ = key == ReadKey() ? read_key_ : MakeKey(key); }

std::shared_ptr<TPageCodec::Key> TPageCodec::MakeKey(std::string_view text) const {
  auto key = std::make_shared<Key>();
  key->text = text;
  key->encryptor.SetEncryptionAlgorithm(algorithm_);
  key->encryptor.SetPassword(AnsiToWide(text));
  return key;
}

uint8_t* TPageCodec::TransformPage(uint8_t* page, uint32_t page_number, int operation) {
  // Once a page has passed through, RequireKeyMayChange refuses another key while the cache is
  // shared.
  KeyIsSettled = true;
  const bool is_tracked = page_number < rewritten_.size();
  switch (operation) {
    case kDecrypt:
      // A page marked as rewritten is in the file under the write key already, the others still
      // under the read key.
      Decrypt(is_tracked && rewritten_[page_number] ? *write_key_ : *read_key_, page, page_number);
      return page;
    case kEncryptForDatabase:
      if (is_tracked) rewritten_[page_number] = true;
      return Encrypt(*write_key_, page, page_number);
    case kEncryptForJournal:
      // A rollback copies these bytes back into the file as they are, so they must be under the key that it had.
      return Encrypt(*read_key_, page, page_number);
    default:
      return page;
  }
}

void TPageCodec::Decrypt(Key& key, uint8_t* page, uint32_t page_number) {
  if (key.text.empty()) return;
  // The layout is read from the stored bytes, so it has to be settled before decryption changes
  // them.
  key.encryptor.DecryptRaw(ByteSpan(page, page_size_).subspan(PlainBytesOfStoredPage(page, page_number)));
}

uint8_t* TPageCodec::Encrypt(Key& key, uint8_t* page, uint32_t page_number) {
  if (key.text.empty()) return page;
  // The caller's page stays plain, as the work is done on a copy. Both keys use this one buffer,
  // so the result lasts until the next encryption.
  const ByteSpan copy(write_buffer_.data(), page_size_);
  std::memmove(copy.data(), page, copy.size());
  // Page 1 gets the layout with the longer plain header, even if it was read in the older one.
  key.encryptor.EncryptRaw(copy.subspan(page_number == 1 ? kDatabaseHeaderBytes : 0));
  return copy.data();
}

void* CodecTransformPage(void* codec, void* page, uint32_t page_number, int operation) noexcept {
  try {
    const std::scoped_lock lock(CodecLock());
    return static_cast<TPageCodec*>(codec)->TransformPage(static_cast<uint8_t*>(page), page_number, operation);
  } catch (...) {
    // An exception that left a noexcept function would end the process, so a failure becomes a
    // null result.
    return nullptr;
  }
}

void CodecPageSizeChanged(void* codec, int page_size, int /*reserved_bytes*/) noexcept {
  if (codec) static_cast<TPageCodec*>(codec)->SetPageSize(static_cast<size_t>(page_size));
}

void CodecFree(void* codec) noexcept { std::default_delete<TPageCodec>()(static_cast<TPageCodec*>(codec)); }

}  // namespace quillon
