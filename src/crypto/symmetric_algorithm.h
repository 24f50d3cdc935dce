#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "crypto/dec_util.h"
#include "crypto/ghash.h"
#include "platform/bytes.h"

namespace quillon {

// The legal key lengths of a cipher: MinBits, MinBits + StepBits, ... MaxBits. A step of 0 allows MinBits only.
struct TKeySizes {
  size_t MinBits;
  size_t MaxBits;
  size_t StepBits;
};

struct TCipherParams {
  std::u16string_view ClassName;
  size_t BlockBytes;
  TKeySizes LegalKeySizes;
};

enum TChainMode : uint8_t { chmECB, chmCBC, chmCTR, chmGCM };

// Everything of a cipher but its key schedule and block function: key sizes, the vector, and the chaining modes.
// A transformation keeps the length of the data and allocates nothing. The chaining state carries over from one call
// to the next until the key or vector is set, or Restart() or ClearChaining() is called. Not thread-safe.
class TSymmetricAlgorithm {
 public:
  static constexpr size_t kMaxBlockBytes = 32;

  TSymmetricAlgorithm(const TSymmetricAlgorithm&) = delete;
  TSymmetricAlgorithm& operator=(const TSymmetricAlgorithm&) = delete;
  virtual ~TSymmetricAlgorithm() = default;

  const TCipherParams& GetCipherParams() const { return params_; }
  // The unit in which the chaining modes walk the data.
  size_t BlockBytes() const { return params_.BlockBytes; }
  // 1 for a stream cipher, and BlockBytes() otherwise.
  virtual size_t GetBlockSize() const { return BlockBytes(); }

  bool IsKeyed() const { return is_keyed_; }
  // The length of the current key; before the first, the longest legal one.
  size_t KeyBytes() const { return key_bytes_; }
  bool IsLegalKeySize(size_t bits) const;

  // Leaves the vector all zero. A key of an illegal length raises, and leaves the cipher without a key.
  void SetKey(ByteView key);
  // `vector` is one block. Without it, the vector is the encryption of a block of zeros.
  virtual void ScheduleKey(ByteView key, std::optional<ByteView> vector);
  // Outside GCM, a vector shorter than a block replaces only the start of the current one.
  void SetIV(ByteView vector);
  // Both draw on the operating system's random source.
  void RandomizeKey();
  void RandomizeIV();

  TChainMode ChainMode() const { return chain_mode_; }
  void SetMode(TChainMode mode);

  // Makes the next message start from the vector again.
  virtual void Restart();
  // Zeroes the vector and the chaining state. The key stays.
  void ClearChaining();
  virtual void WipeState();

  // ECB takes whole blocks only; the other modes take any length.
  void EncryptInPlace(ByteSpan data);
  void DecryptInPlace(ByteSpan data);
  // `destination` has room for `source`, and may overlap it.
  void EncryptBuffer(ByteView source, ByteSpan destination);
  void DecryptBuffer(ByteView source, ByteSpan destination);
  void EncryptAndRestart(ByteSpan data);

  // GCM: the tag of the last transformation.
  ByteView Tag() const { return tag_; }

  TBytes AuthData;     // GCM: authenticated with the data, but not enciphered
  TBytes ExpectedTag;  // GCM: the tag that a decryption must reproduce

 protected:
  explicit TSymmetricAlgorithm(const TCipherParams& params);

  // Builds the key schedule from a key of a legal length.
  virtual void ExpandKey(ByteView key) = 0;
  virtual void EncryptBlock(uint8_t* block) = 0;
  virtual void DecryptBlock(uint8_t* block) = 0;
  // Only the first `count` bytes of the result will be used, which matters to a stream cipher.
  virtual void EncryptStartOfBlock(uint8_t* block, size_t /*count*/) { EncryptBlock(block); }

  // CBC over whole blocks, from `feedback`, which receives the last enciphered block.
  virtual void EncryptChain(ByteSpan blocks, uint8_t* feedback);
  virtual void DecryptChain(ByteSpan blocks, uint8_t* feedback);

 private:
  using Block = SecretArray<uint8_t, kMaxBlockBytes>;
  enum class Direction { kEncrypt, kDecrypt };

  void CheckKeySize(size_t key_bytes);
  void InitVector(std::optional<ByteView> vector);
  void RequireKey() const;
  void Transform(ByteSpan data, Direction direction);
  void TransformEcb(ByteSpan data, Direction direction);
  void TransformCbc(ByteSpan data, Direction direction);
  void TransformCtr(ByteSpan data);
  void TransformGcm(ByteSpan data, Direction direction);
  void IncrementCounter();
  void PrepareGHash();
  void SetGcmVector(ByteView vector);
  void StartGcm();
  void FinishGcm(size_t data_bytes);

  const TCipherParams params_;
  TChainMode chain_mode_ = chmCBC;
  bool is_keyed_ = false;
  size_t key_bytes_;
  Block iv_;  // in CTR and GCM, the running counter
  Block feedback_;
  Block work_block_;
  SecretArray<uint8_t, GHash::kBlockBytes> tag_;
  GHash ghash_;
};

}  // namespace quillon
