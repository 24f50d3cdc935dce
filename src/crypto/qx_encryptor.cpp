#include "crypto/qx_encryptor.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/mem_utils.h"
#include "common/store/blob.h"
#include "crypto/cipher_blowfish.h"
#include "crypto/cipher_cast128.h"
#include "crypto/cipher_des.h"
#include "crypto/cipher_rc4.h"
#include "crypto/cipher_rijndael.h"
#include "crypto/zr_random.h"
#include "platform/numbers.h"
#include "platform/object.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr size_t kTagBytes = sizeof EncryptedValueTag;
constexpr size_t kVectorBytes = 8;
constexpr size_t kHeaderBytes = kTagBytes + kVectorBytes;
constexpr size_t kLengthOffset = 4;  // after the check word
constexpr size_t kPrefixBytes = 8;   // the check word and the length
constexpr uint32_t kCheckWord = 0x3C6EF372;

constexpr std::u16string_view kPasswordProperty = u"Password";
constexpr std::u16string_view kEncryptedPasswordProperty = u"EncryptedPassword";

struct CipherChoice {
  Factory<TSymmetricAlgorithm> make;
  size_t key_bytes;
};

// By TQxEncryptionAlgorithm.
constexpr CipherChoice kCiphers[] = {
    {Construct<TCipher_3DES>, 24},     {Construct<TCipher_Blowfish>, 32}, {Construct<TCipher_Rijndael>, 16},
    {Construct<TCipher_Rijndael>, 24}, {Construct<TCipher_Rijndael>, 32}, {Construct<TCipher_Cast128>, 16},
    {Construct<TCipher_RC4>, 32},
};

[[noreturn]] void FailOnSize() { throw Exception(u"Invalid encrypted data size"); }

bool StartsWithTag(ByteView bytes) {
  return bytes.size() >= kTagBytes && std::ranges::equal(bytes.first(kTagBytes), EncryptedValueTag);
}

bool IsHexText(TDataTypeCode type) {
  return type == fdtString || type == fdtMemo || type == fdtWideString || type == fdtWideMemo;
}

struct DecodedHex {
  TBytes bytes;  // up to the first pair that is not hexadecimal
  bool is_whole;
};

DecodedHex DecodeHex(std::u16string_view text) {
  TBytes bytes(text.size() / 2);
  bytes.resize(WideHexToBytes(text, bytes));
  const bool is_whole = bytes.size() == text.size() / 2;
  return {std::move(bytes), is_whole};
}

// A copy, because `data` need not be aligned.
std::u16string WideTextOf(ByteView data) {
  std::u16string text(data.size() / sizeof(char16_t), u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = Load<char16_t>(&data[i * sizeof(char16_t)]);
  return text;
}

DecodedHex DecodeHexValue(ByteView data, TDataTypeCode type) {
  const bool is_wide = type == fdtWideString || type == fdtWideMemo;
  const std::u16string text = is_wide ? WideTextOf(data) : std::u16string(data.begin(), data.end());
  const bool ends_at_zero = type == fdtString || type == fdtWideString;
  return DecodeHex(std::u16string_view(text).substr(0, ends_at_zero ? text.find(u'\0') : text.size()));
}

// A field of fixed length is filled up with zeros behind the value.
size_t LengthWithoutFiller(ByteView body, size_t block_bytes) {
  size_t length = body.size();
  while (length > block_bytes && body[length - 1] == 0) --length;
  return (length + block_bytes - 1) / block_bytes * block_bytes;
}

TBytes Complemented(TBytes bytes) {
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(~byte);
  return bytes;
}

}  // namespace

TQxEncryptor::~TQxEncryptor() { Wipe(password_.data(), password_.size() * sizeof(char16_t)); }

void TQxEncryptor::SetEncryptionAlgorithm(TQxEncryptionAlgorithm algorithm) {
  Ensure(algorithm < std::size(kCiphers));
  if (algorithm == encryption_algorithm_) return;
  encryption_algorithm_ = algorithm;
  cipher_.reset();
}

void TQxEncryptor::SetPassword(std::u16string_view password) {
  if (password == password_) return;
  password_ = password;
  DeriveKeyMaterial();
  cipher_.reset();
  PrepareCipher();
}

// No salt and no iterations: stored files depend on exactly this.
void TQxEncryptor::DeriveKeyMaterial() {
  auto next = key_material_.begin();
  for (THashAlgorithm* hash : std::initializer_list<THashAlgorithm*>{&sha1_, &md5_}) {
    hash->ResetHash();
    hash->HashData(AsBytes(password_));
    next = std::ranges::copy(hash->FinishHash(), next).out;
    hash->ResetHash();
  }
}

// Every value starts from a vector of zeros and, under RC4, at the beginning of the key stream.
TSymmetricAlgorithm& TQxEncryptor::PrepareCipher() {
  if (!cipher_) {
    if (password_.empty()) throw Exception(u"Key is invalid. Set Key or Password first");
    const CipherChoice& choice = kCiphers[encryption_algorithm_];
    cipher_ = choice.make();
    cipher_->SetKey({key_material_.data(), choice.key_bytes});
  }
  cipher_->ClearChaining();
  cipher_->Restart();
  return *cipher_;
}

THashAlgorithm& TQxEncryptor::Digest() {
  if (HashAlgorithm == haMD5) return md5_;
  return sha1_;
}

size_t TQxEncryptor::DigestBytes() { return DataHeader == ehTagAndHash ? Digest().GetHashSize() : 0; }

ByteView TQxEncryptor::DigestOf(ByteView value) {
  if (DataHeader != ehTagAndHash) return {};
  THashAlgorithm& digest = Digest();
  digest.ResetHash();
  digest.HashData(value);
  return digest.FinishHash();
}

void TQxEncryptor::EncryptRaw(ByteSpan data) { PrepareCipher().EncryptInPlace(data); }

void TQxEncryptor::DecryptRaw(ByteSpan data) { PrepareCipher().DecryptInPlace(data); }

TBytes TQxEncryptor::EncryptValue(ByteView value) {
  TSymmetricAlgorithm& cipher = PrepareCipher();
  if (DataHeader == ehNone) {
    TBytes result(value.size());
    cipher.EncryptBuffer(value, result);
    return result;
  }
  Ensure(value.size() <= size_t{std::numeric_limits<int32_t>::max()});
  const ByteView digest = DigestOf(value);
  const size_t body_bytes =
      ((kPrefixBytes + value.size() + digest.size()) / cipher.BlockBytes() + 1) * cipher.BlockBytes();
  TBytes result(kHeaderBytes + body_bytes);
  const ByteSpan vector = ByteSpan(result).subspan(kTagBytes, kVectorBytes);
  const ByteSpan enciphered = ByteSpan(result).subspan(kHeaderBytes, body_bytes - digest.size());

  std::ranges::copy(EncryptedValueTag, result.begin());
  GlobalRandom().RandomBytes(vector);
  Store(&enciphered[0], kCheckWord);
  Store(&enciphered[kLengthOffset], static_cast<uint32_t>(value.size()));
  std::ranges::copy(value, enciphered.begin() + kPrefixBytes);
  GlobalRandom().RandomBytes(enciphered.subspan(kPrefixBytes + value.size()));
  std::ranges::copy_backward(digest, result.end());
  cipher.SetIV(vector);
  cipher.EncryptInPlace(enciphered);
  return result;
}

DecryptResult TQxEncryptor::DecryptValue(ByteSpan data, TDataTypeCode data_type) {
  PrepareCipher();
  if (!IsHexText(data_type)) return DecryptBytes(data, data_type);
  DecodedHex decoded = DecodeHexValue(data, data_type);
  if (DataHeader != ehNone && !StartsWithTag(decoded.bytes)) return {dcsNotEncrypted, data.size()};
  if (!decoded.is_whole) throw EInvalidEncData();
  const DecryptResult result = DecryptBytes(decoded.bytes, fdtBlob);
  std::copy_n(decoded.bytes.begin(), result.Length, data.begin());
  return result;
}

// Decrypting is no edit of the blob, so it goes to the data directly and saves no rollback copy.
DecryptResult TQxEncryptor::DecryptValue(TBlob& blob) {
  TBytes bytes = blob.ReadAllBytes();
  const DecryptResult result = DecryptValue(bytes, fdtBlob);
  if (result.Status != dcsNotEncrypted && !bytes.empty()) {
    blob.Data()->WriteAt(0, ByteView(bytes).first(result.Length));
    blob.Data()->Truncate(static_cast<uint32_t>(result.Length));
  }
  return result;
}

DecryptResult TQxEncryptor::DecryptBytes(ByteSpan data, TDataTypeCode data_type) {
  if (DataHeader == ehNone) {
    cipher_->DecryptInPlace(data);
    return {dcsDecrypted, data.size()};
  }
  if (data_type != fdtBytes && data_type != fdtBlob) {
    throw Exception(Concat(u"Data type cannot be encrypted: ", IntToStr(data_type)));
  }
  if (!StartsWithTag(data)) return {dcsNotEncrypted, data.size()};
  return DecryptTagged(data, data_type == fdtBytes);
}

DecryptResult TQxEncryptor::DecryptTagged(ByteSpan data, bool may_end_in_zeros) {
  const size_t digest_bytes = DigestBytes();
  if (data.size() < kHeaderBytes + kPrefixBytes + digest_bytes) FailOnSize();
  const ByteSpan body = data.subspan(kHeaderBytes);
  const size_t length = may_end_in_zeros ? LengthWithoutFiller(body, cipher_->BlockBytes()) : body.size();
  if (length > body.size() || length < kPrefixBytes + digest_bytes || length % cipher_->BlockBytes() != 0) FailOnSize();

  const ByteSpan enciphered = body.first(length - digest_bytes);
  const ByteView value = DecipherValue(data.subspan(kTagBytes, kVectorBytes), enciphered);
  if (BytesDiffer(DigestOf(value), body.subspan(enciphered.size(), digest_bytes))) {
    if (InvalidHashAction == ihFail) throw EInvalidHash();
    if (InvalidHashAction == ihSkipData) return {dcsDropped, 0};
  }
  std::memmove(data.data(), value.data(), value.size());
  return {dcsDecrypted, value.size()};
}

// Returns the plain value, which lies inside `enciphered`. The first block is tried aside, so that a wrong password
// nearly always leaves the data as it was.
ByteSpan TQxEncryptor::DecipherValue(ByteView vector, ByteSpan enciphered) {
  const size_t first_bytes = std::min(cipher_->BlockBytes(), enciphered.size());
  SecretArray<uint8_t, TSymmetricAlgorithm::kMaxBlockBytes> first_block;
  cipher_->SetIV(vector);
  cipher_->DecryptBuffer(enciphered.first(first_bytes), first_block);
  const uint32_t length = Load<uint32_t>(&first_block[kLengthOffset]);
  if (length > enciphered.size() - kPrefixBytes) throw EInvalidEncData();
  std::copy_n(first_block.begin(), first_bytes, enciphered.begin());
  cipher_->DecryptInPlace(enciphered.subspan(first_bytes));
  return enciphered.subspan(kPrefixBytes, length);
}

std::vector<StreamProperty> TQxEncryptor::WriteProperties() const {
  if (password_.empty()) return {};
  return {{std::u16string(kEncryptedPasswordProperty), PasswordToStoredText(password_)}};
}

bool TQxEncryptor::ReadProperty(const StreamProperty& property) {
  if (SameText(property.Name, kPasswordProperty)) {
    SetPassword(property.Text);
  } else if (SameText(property.Name, kEncryptedPasswordProperty)) {
    SetPassword(StoredTextToPassword(property.Text));
  } else {
    return false;
  }
  return true;
}

std::u16string TQxEncryptor::PasswordToStoredText(std::u16string_view password) const {
  const ByteView plain = AsBytes(password);
  const TBytes encoded = EncodePasswordBytes({plain.begin(), plain.end()});
  std::u16string text(2 * encoded.size(), u'\0');
  BytesToWideHex(encoded, text);
  return text;
}

std::u16string TQxEncryptor::StoredTextToPassword(std::u16string_view text) const {
  return WideTextOf(DecodePasswordBytes(DecodeHex(text).bytes));
}

TBytes TQxEncryptor::EncodePasswordBytes(TBytes bytes) const { return Complemented(std::move(bytes)); }

TBytes TQxEncryptor::DecodePasswordBytes(TBytes bytes) const { return Complemented(std::move(bytes)); }

std::function<TBytes(ByteView)> TQxEncryptorUtils::GetEncryptMethod(TQxEncryptor& encryptor) {
  return [&encryptor](ByteView value) { return encryptor.EncryptValue(value); };
}

std::function<DecryptResult(ByteSpan, TDataTypeCode)> TQxEncryptorUtils::GetDecryptMethod(TQxEncryptor& encryptor) {
  return [&encryptor](ByteSpan data, TDataTypeCode data_type) { return encryptor.DecryptValue(data, data_type); };
}

}  // namespace quillon
