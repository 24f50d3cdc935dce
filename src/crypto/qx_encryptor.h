#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/store/data_type.h"
#include "crypto/encryption_algorithm.h"
#include "crypto/hash.h"
#include "crypto/symmetric_algorithm.h"
#include "platform/bytes.h"
#include "platform/exceptions.h"

namespace quillon {

class TBlob;

enum TQxEncDataHeader : uint8_t { ehTagAndHash, ehTag, ehNone };
enum TQxHashAlgorithm : uint8_t { haSHA1, haMD5 };
enum TQxInvalidHashAction : uint8_t { ihFail, ihSkipData, ihIgnoreError };
enum TDecryptStatus : uint8_t { dcsDecrypted, dcsNotEncrypted, dcsDropped };

inline constexpr uint8_t EncryptedValueTag[] = {0xC5, 0x44, 0xE5, 0x29, 0x2C, 0x9C, 0x42, 0xA5,
                                                0xB9, 0x4F, 0xE2, 0x79, 0x12, 0x70, 0x29, 0x01};

class EInvalidEncData : public Exception {
 public:
  EInvalidEncData() : Exception(u"Encrypted data is corrupt") {}
};

class EInvalidHash : public Exception {
 public:
  EInvalidHash() : Exception(u"Encrypted data is corrupt - Invalid hash") {}
};

struct DecryptResult {
  TDecryptStatus Status;
  size_t Length;  // in bytes, of the value that now starts the buffer
};

struct StreamProperty {
  std::u16string Name;
  std::u16string Text;
};

// Encrypts and decrypts single values with a key derived from a password. Not thread-safe.
//
// The raw layout (ehNone) is the value in CBC from a vector of zeros, and as long as the value. The tagged layouts are
//
//   tag (16) | vector (8) | check word (4), length (4), value, padding | digest of the value (ehTagAndHash only)
//                           '------------- enciphered in CBC ----------'
//
// where the padding, of at least one byte, makes all that follows the vector a whole number of blocks.
class TQxEncryptor {
 public:
  virtual ~TQxEncryptor();

  TQxEncryptionAlgorithm EncryptionAlgorithm() const { return encryption_algorithm_; }
  void SetEncryptionAlgorithm(TQxEncryptionAlgorithm algorithm);

  const std::u16string& Password() const { return password_; }
  // Keys the cipher at once, so taking the password away raises.
  void SetPassword(std::u16string_view password);

  TBytes EncryptValue(ByteView value);
  // Decrypts in place. A value of a text type is hexadecimal digits, which for fdtString and fdtWideString end at a
  // zero. Under a tagged layout, a value that does not start with the tag is left alone.
  DecryptResult DecryptValue(ByteSpan data, TDataTypeCode data_type);
  // The same for fdtBlob. A failure leaves the blob as it was.
  DecryptResult DecryptValue(TBlob& blob);

  // The raw layout in place, whatever DataHeader says. Once the cipher is keyed, neither allocates nor fails.
  void EncryptRaw(ByteSpan data);
  void DecryptRaw(ByteSpan data);

  // What a stream of settings holds for the password. "Password" is read but never written, and ReadProperty() returns
  // whether it knows the name. The stored text merely obscures the password.
  std::vector<StreamProperty> WriteProperties() const;
  bool ReadProperty(const StreamProperty& property);
  std::u16string PasswordToStoredText(std::u16string_view password) const;
  std::u16string StoredTextToPassword(std::u16string_view text) const;

  TQxEncDataHeader DataHeader = ehTagAndHash;
  TQxHashAlgorithm HashAlgorithm = haSHA1;
  TQxInvalidHashAction InvalidHashAction = ihFail;

 protected:
  virtual TBytes EncodePasswordBytes(TBytes bytes) const;
  virtual TBytes DecodePasswordBytes(TBytes bytes) const;

 private:
  void DeriveKeyMaterial();
  TSymmetricAlgorithm& PrepareCipher();
  THashAlgorithm& Digest();
  size_t DigestBytes();
  ByteView DigestOf(ByteView value);
  DecryptResult DecryptBytes(ByteSpan data, TDataTypeCode data_type);
  DecryptResult DecryptTagged(ByteSpan data, bool may_end_in_zeros);
  ByteSpan DecipherValue(ByteView vector, ByteSpan enciphered);

  TQxEncryptionAlgorithm encryption_algorithm_ = eaBlowfish;
  std::unique_ptr<TSymmetricAlgorithm> cipher_;  // keyed, or null
  THash_SHA1 sha1_;
  THash_MD5 md5_;
  std::u16string password_;
  SecretArray<uint8_t, THash_SHA1::DigestSize + THash_MD5::DigestSize> key_material_;
};

// Hands out an encryptor's two operations as callables, which must not outlive it.
struct TQxEncryptorUtils {
  static std::function<TBytes(ByteView)> GetEncryptMethod(TQxEncryptor& encryptor);
  static std::function<DecryptResult(ByteSpan, TDataTypeCode)> GetDecryptMethod(TQxEncryptor& encryptor);
};

}  // namespace quillon
