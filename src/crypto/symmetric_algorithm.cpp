#include "crypto/symmetric_algorithm.h"

#include <algorithm>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/numbers.h"
#include "platform/system.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr size_t kMaxKeyBytes = 256;
constexpr size_t kGcmNonceBytes = 12;

ByteSpan CopyInto(ByteSpan destination, ByteView source) {
  Ensure(destination.size() >= source.size());
  if (!source.empty()) std::memmove(destination.data(), source.data(), source.size());
  return destination.first(source.size());
}

}  // namespace

TSymmetricAlgorithm::TSymmetricAlgorithm(const TCipherParams& params)
    : params_(params), key_bytes_(params.LegalKeySizes.MaxBits / 8) {}

bool TSymmetricAlgorithm::IsLegalKeySize(size_t bits) const {
  const auto [min, max, step] = params_.LegalKeySizes;
  return step == 0 ? bits == min : bits >= min && bits <= max && (bits - min) % step == 0;
}

void TSymmetricAlgorithm::SetKey(ByteView key) {
  static constexpr std::array<uint8_t, kMaxBlockBytes> kZeros{};
  ScheduleKey(key, ByteView(kZeros).first(BlockBytes()));
}

void TSymmetricAlgorithm::ScheduleKey(ByteView key, std::optional<ByteView> vector) {
  CheckKeySize(key.size());
  key_bytes_ = key.size();
  ExpandKey(key);
  InitVector(vector);
}

void TSymmetricAlgorithm::CheckKeySize(size_t key_bytes) {
  WipeState();
  if (key_bytes <= kMaxKeyBytes && IsLegalKeySize(key_bytes * 8)) return;
  const TKeySizes& sizes = params_.LegalKeySizes;
  throw Exception(Concat(u"Length from Encryption key is invalid.\r\nKeysize for ", params_.ClassName, u" must be ",
                         IntToStr(sizes.MinBits / 8), u"-", IntToStr(sizes.MaxBits / 8), u" bytes"));
}

void TSymmetricAlgorithm::InitVector(std::optional<ByteView> vector) {
  if (vector) {
    Ensure(vector->size() == BlockBytes());
    CopyInto(iv_, *vector);
  } else {
    EncryptBlock(iv_.data());
  }
  feedback_ = iv_;
  is_keyed_ = true;
  if (chain_mode_ == chmGCM) PrepareGHash();
}

void TSymmetricAlgorithm::SetIV(ByteView vector) {
  if (vector.empty() && GetBlockSize() == 1) return;
  if (vector.empty() || vector.size() > BlockBytes()) throw Exception(u"Invalid Initialization Vector");
  if (chain_mode_ == chmGCM) {
    SetGcmVector(vector);
  } else {
    CopyInto(iv_, vector);
    feedback_ = iv_;
  }
}

void TSymmetricAlgorithm::RandomizeKey() {
  SecretArray<uint8_t, kMaxKeyBytes> storage;
  const ByteSpan key(storage.data(), key_bytes_);
  FillFromSystemRandom(key);
  SetKey(key);
}

void TSymmetricAlgorithm::RandomizeIV() {
  Block storage;
  const ByteSpan vector(storage.data(), BlockBytes());
  FillFromSystemRandom(vector);
  SetIV(vector);
}

void TSymmetricAlgorithm::SetMode(TChainMode mode) {
  if (mode == chain_mode_) return;
  if (mode == chmGCM) {
    if (BlockBytes() != GHash::kBlockBytes) {
      throw Exception(u"GCM supports only symmetric block ciphers whose block size is 128 bits");
    }
    if (is_keyed_) PrepareGHash();
  }
  chain_mode_ = mode;
}

void TSymmetricAlgorithm::Restart() { feedback_ = iv_; }

void TSymmetricAlgorithm::ClearChaining() {
  iv_.fill(0);
  feedback_.fill(0);
  tag_.fill(0);
}

void TSymmetricAlgorithm::WipeState() {
  is_keyed_ = false;
  ClearChaining();
  work_block_.Wipe();
  ghash_.Wipe();
}

void TSymmetricAlgorithm::EncryptInPlace(ByteSpan data) { Transform(data, Direction::kEncrypt); }

void TSymmetricAlgorithm::DecryptInPlace(ByteSpan data) { Transform(data, Direction::kDecrypt); }

void TSymmetricAlgorithm::EncryptBuffer(ByteView source, ByteSpan destination) {
  EncryptInPlace(CopyInto(destination, source));
}

void TSymmetricAlgorithm::DecryptBuffer(ByteView source, ByteSpan destination) {
  DecryptInPlace(CopyInto(destination, source));
}

void TSymmetricAlgorithm::EncryptAndRestart(ByteSpan data) {
  EncryptInPlace(data);
  Restart();
}

void TSymmetricAlgorithm::RequireKey() const {
  if (!is_keyed_) throw Exception(Concat(params_.ClassName, u" is not initialized. Set Key first"));
}

void TSymmetricAlgorithm::Transform(ByteSpan data, Direction direction) {
  RequireKey();
  switch (chain_mode_) {
    case chmECB:
      return TransformEcb(data, direction);
    case chmCBC:
      return TransformCbc(data, direction);
    case chmCTR:
      return TransformCtr(data);
    case chmGCM:
      return TransformGcm(data, direction);
  }
}

void TSymmetricAlgorithm::TransformEcb(ByteSpan data, Direction direction) {
  if (data.size() % BlockBytes() != 0) throw Exception(u"ECB supports only whole blocks");
  for (size_t at = 0; at < data.size(); at += BlockBytes()) {
    direction == Direction::kEncrypt ? EncryptBlock(&data[at]) : DecryptBlock(&data[at]);
  }
}

// Bytes after the last whole block are XORed with the encryption of the chaining value, in both directions.
void TSymmetricAlgorithm::TransformCbc(ByteSpan data, Direction direction) {
  const ByteSpan tail = data.last(data.size() % BlockBytes());
  const ByteSpan blocks = data.first(data.size() - tail.size());
  direction == Direction::kEncrypt ? EncryptChain(blocks, feedback_.data()) : DecryptChain(blocks, feedback_.data());
  if (tail.empty()) return;
  work_block_ = feedback_;
  EncryptStartOfBlock(work_block_.data(), tail.size());
  XorInto(tail, work_block_.data());
  XorInto(feedback_, work_block_.data());
}

void TSymmetricAlgorithm::EncryptChain(ByteSpan blocks, uint8_t* feedback) {
  const size_t size = BlockBytes();
  const uint8_t* previous = feedback;
  for (uint8_t *block = blocks.data(), *end = block + blocks.size(); block != end; block += size) {
    XorInto({block, size}, previous);
    EncryptBlock(block);
    previous = block;
  }
  std::memmove(feedback, previous, size);
}

void TSymmetricAlgorithm::DecryptChain(ByteSpan blocks, uint8_t* feedback) {
  const size_t size = BlockBytes();
  uint8_t enciphered[kMaxBlockBytes];
  for (uint8_t *block = blocks.data(), *end = block + blocks.size(); block != end; block += size) {
    std::memcpy(enciphered, block, size);
    DecryptBlock(block);
    XorInto({block, size}, feedback);
    std::memcpy(feedback, enciphered, size);
  }
}

void TSymmetricAlgorithm::TransformCtr(ByteSpan data) {
  for (size_t at = 0; at < data.size(); at += BlockBytes()) {
    work_block_ = iv_;
    EncryptBlock(work_block_.data());
    XorInto(data.subspan(at, std::min(BlockBytes(), data.size() - at)), work_block_.data());
    IncrementCounter();
  }
}

// The counter is big-endian, and never carries into its first byte.
void TSymmetricAlgorithm::IncrementCounter() {
  for (size_t i = BlockBytes() - 1; i > 0; --i) {
    if (++iv_[i] != 0) break;
  }
}

void TSymmetricAlgorithm::TransformGcm(ByteSpan data, Direction direction) {
  StartGcm();
  if (direction == Direction::kDecrypt) ghash_.Absorb(data);
  for (size_t at = 0; at < data.size(); at += BlockBytes()) {
    IncrementCounter();
    work_block_ = iv_;
    EncryptBlock(work_block_.data());
    XorInto(data.subspan(at, std::min(BlockBytes(), data.size() - at)), work_block_.data());
  }
  if (direction == Direction::kEncrypt) ghash_.Absorb(data);
  FinishGcm(data.size());
  if (direction == Direction::kDecrypt && BytesDiffer(tag_, ExpectedTag)) throw Exception(u"Encrypted data is corrupt");
}

void TSymmetricAlgorithm::PrepareGHash() {
  work_block_.fill(0);
  EncryptBlock(work_block_.data());
  ghash_.SetSubkey(work_block_.data());
}

void TSymmetricAlgorithm::SetGcmVector(ByteView vector) {
  if (vector.size() == kGcmNonceBytes) {
    CopyInto(iv_, vector);
    PutUInt32BE(1, &iv_[kGcmNonceBytes]);
    return;
  }
  RequireKey();
  ghash_.Reset();
  ghash_.Absorb(vector);
  CopyInto(iv_, ghash_.Finish(0, vector.size()));
}

void TSymmetricAlgorithm::StartGcm() {
  std::copy_n(iv_.begin(), tag_.size(), tag_.begin());
  EncryptBlock(tag_.data());
  ghash_.Reset();
  ghash_.Absorb(AuthData);
}

void TSymmetricAlgorithm::FinishGcm(size_t data_bytes) {
  XorInto(tag_, ghash_.Finish(AuthData.size(), data_bytes).data());
}

}  // namespace quillon
