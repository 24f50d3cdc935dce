/*
 * Generates the RC4 key stream and XORs it into the data, so one routine both encrypts and
 * decrypts. ScheduleKey() saves the freshly expanded state, and Restart() returns to it without
 * expanding the key again.
 */
#include "crypto/cipher_rc4.h"

#include <numeric>
#include <utility>

namespace quillon {

void TCipher_RC4::ScheduleKey(ByteView key, std::optional<ByteView> vector) {
  TSymmetricAlgorithm::ScheduleKey(key, vector);
  saved_ = stream_;
}

void TCipher_RC4::Restart() {
  TSymmetricAlgorithm::Restart();
  stream_ = saved_;
}

void TCipher_RC4::WipeState() {
  TSymmetricAlgorithm::WipeState();
  stream_ = saved_ = Stream();
}

void TCipher_RC4::ExpandKey(ByteView key) {
  auto& state = stream_.state;
  std::iota(state.begin(), state.end(), uint8_t{0});
  uint8_t j = 0;
  for (size_t i = 0; i < state.size(); ++i) {
    j += state[i] + key[i % key.size()];
    std::swap(state[i], state[j]);
  }
  stream_.i = stream_.j = 0;
}

void TCipher_RC4::EncryptStartOfBlock(uint8_t* block, size_t count) {
  uint8_t* const state = stream_.state.data();
  uint8_t i = stream_.i;
  uint8_t j = stream_.j;
  for (size_t at = 0; at < count; ++at) {
    // The indices are uint8_t and wrap at 256, the size of the state; `a + b` is an int, so it
    // needs the cast below.
    const uint8_t a = state[++i];
    const uint8_t b = state[j += a];
    state[i] = b;
    state[j] = a;
    block[at] ^= state[static_cast<uint8_t>(a + b)];
  }
  stream_.i = i;
  stream_.j = j;
}

}  // namespace quillon
