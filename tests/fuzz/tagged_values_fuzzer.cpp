// Encrypted values: any bytes in the place of one, and real ones, whole and damaged.

#include <optional>

#include "common/mem_utils.h"
#include "crypto/qx_encryptor.h"
#include "fuzz/fuzz.h"

namespace quillon {
namespace {

constexpr TDataTypeCode kTypes[] = {fdtBlob, fdtBytes, fdtString, fdtMemo, fdtWideString, fdtWideMemo};

// Keying a cipher takes far longer than all else here.
TQxEncryptor& ChooseEncryptor(FuzzInput& input) {
  // One per algorithm, kept between inputs. The settings below are therefore made anew each time,
  // or an input's result would depend on the one before it.
  static TQxEncryptor encryptors[eaRC4 + 1];
  const auto algorithm = static_cast<TQxEncryptionAlgorithm>(input.Below(std::size(encryptors)));
  TQxEncryptor& encryptor = encryptors[algorithm];
  encryptor.SetEncryptionAlgorithm(algorithm);
  encryptor.SetPassword(u"password");
  encryptor.DataHeader = input.OneOf({ehTagAndHash, ehTag, ehNone});
  encryptor.HashAlgorithm = input.OneOf({haSHA1, haMD5});
  encryptor.InvalidHashAction = input.OneOf({ihFail, ihSkipData, ihIgnoreError});
  return encryptor;
}

TBytes Copy(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

// Binary types hold the bytes themselves, the others hex digits: one byte becomes two bytes of
// narrow text or four of wide text.
TBytes AsStored(const TBytes& bytes, TDataTypeCode type) {
  if (type == fdtBlob || type == fdtBytes) return bytes;
  std::u16string digits(2 * bytes.size(), u'\0');
  BytesToWideHex(bytes, digits);
  return type == fdtWideString || type == fdtWideMemo ? Copy(AsBytes(digits)) : TBytes(digits.begin(), digits.end());
}

// Nothing when the value is refused, dropped, or taken for a plain one.
std::optional<TBytes> Decrypted(TQxEncryptor& encryptor, const TBytes& stored, TDataTypeCode type) {
  // Decryption works in place, so `stored` stays as it was for the comparison below.
  TBytes data = stored;
  DecryptResult result;
  if (!Accepts([&] { result = encryptor.DecryptValue(data, type); })) return std::nullopt;
  Require(result.Length <= data.size(), "the value lies inside its buffer");
  Require(result.Status != dcsNotEncrypted || data == stored, "a plain value is left alone");
  if (result.Status != dcsDecrypted) return std::nullopt;
  data.resize(result.Length);
  return data;
}

}  // namespace

void Fuzz(FuzzInput& input) {
  TQxEncryptor& encryptor = ChooseEncryptor(input);
  const TDataTypeCode type = input.OneOf(kTypes);
  const auto position = input.Value<uint8_t>();
  const auto flipped_bits = input.Value<uint8_t>();
  const auto added_bytes = input.Value<int8_t>();
  // Has to be drawn last, as it takes all the remaining bytes.
  const TBytes value = Copy(AsBytes(input.Rest()));

  Decrypted(encryptor, value, type);
  // The tag in front lets arbitrary bytes pass for an encrypted value, which the bare bytes above
  // would seldom do.
  TBytes tagged = Copy(EncryptedValueTag);
  tagged.insert(tagged.end(), value.begin(), value.end());
  Decrypted(encryptor, AsStored(tagged, type), type);

  TBytes encrypted = encryptor.EncryptValue(value);
  // An empty optional equals no value, so a refusal fails here as well.
  Require(Decrypted(encryptor, AsStored(encrypted, type), type) == value, "a value decrypts to itself");

  if (position < encrypted.size()) encrypted[position] ^= flipped_bits;
  // Cuts up to 128 bytes or appends up to 127 zeros. The signed sum is held at 0: 20 bytes less 30
  // would otherwise become a huge size.
  encrypted.resize(std::max<ptrdiff_t>(std::ssize(encrypted) + added_bytes, 0));
  const auto damaged = Decrypted(encryptor, AsStored(encrypted, type), type);
  // Without a digest, or with a mismatch ignored, damage may yield other bytes unnoticed. The
  // equal value is allowed because flipped_bits and added_bytes may both be 0.
  if (encryptor.DataHeader == ehTagAndHash && encryptor.InvalidHashAction != ihIgnoreError) {
    Require(!damaged || damaged == value, "the digest lets no other value through");
  }
}

}  // namespace quillon
