/*
 * Runs values through an encryptor and back, then damages the stored bytes to pin down how reading
 * reacts. The tests set options on the fixture's encryptor and call its two helpers, which use
 * whatever options are set at that moment. With tag and digest, a stored value is 16 bytes of tag,
 * 8 of initialization vector, ciphertext that opens with a 4-byte length, and last the digest; the
 * offsets in the tests rest on that layout.
 */
#include "crypto/qx_encryptor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/store/blob.h"
#include "crypto/cipher_rijndael.h"
#include "crypto/fixtures.h"
#include "support/failure.h"

namespace quillon {
namespace {

class Encryptor : public testing::Test {
 protected:
  Encryptor() { encryptor_.SetPassword(u"secret"); }

  // The bytes that decryption leaves, if it ends with `status`.
  TBytes Decrypted(TBytes data, TDataTypeCode type = fdtBytes, TDecryptStatus status = dcsDecrypted) {
    // Decryption works within `data`, which is a copy, so the caller can pass the same stored
    // bytes again. Length says how many leading bytes are the value.
    const DecryptResult result = TQxEncryptorUtils::GetDecryptMethod(encryptor_)(data, type);
    EXPECT_EQ(result.Status, status);
    data.resize(result.Length);
    return data;
  }

  TBytes Encrypted(const TBytes& value) { return TQxEncryptorUtils::GetEncryptMethod(encryptor_)(value); }

  TQxEncryptor encryptor_;
};

// With two bytes per character, a zero follows each digit, which makes the text little-endian
// UTF-16. The suffix is added as characters, not as bytes to convert.
TBytes AsHexText(ByteView bytes, size_t character_bytes, std::string_view suffix = "") {
  TBytes text;
  for (const char c : ToHex(bytes) + std::string(suffix)) {
    text.push_back(c);
    if (character_bytes == 2) text.push_back(0);
  }
  return text;
}

TEST_F(Encryptor, EveryAlgorithmAndLayoutGivesTheValueBackFromBytesOfTheRightSize) {
  const struct {
    TQxEncDataHeader header;
    TQxHashAlgorithm hash;
    size_t digest_bytes;
  } layouts[] = {{ehTagAndHash, haSHA1, 20}, {ehTagAndHash, haMD5, 16}, {ehTag, haSHA1, 0}, {ehNone, haSHA1, 0}};
  // Indexed by the algorithm's enumeration value, so the order here must follow that enumeration.
  constexpr size_t kBlockBytes[] = {8, 8, 16, 16, 16, 8, 32};
  for (const auto& [algorithm, name] : kAlgorithms) {
    encryptor_.SetEncryptionAlgorithm(algorithm);
    for (const auto& layout : layouts) {
      encryptor_.DataHeader = layout.header;
      encryptor_.HashAlgorithm = layout.hash;
      for (const size_t size : {0, 3, 4, 5, 24, 412}) {
        SCOPED_TRACE(testing::Message() << name << ", layout " << int{layout.header} << ", size " << size);
        const TBytes stored = Encrypted(Pattern(size));
        const size_t block = kBlockBytes[algorithm];
        const bool is_raw = layout.header == ehNone;
        // For 3 bytes with SHA-1 and blocks of 8, this gives 24 + 8 * (31 / 8 + 1) = 56. One byte
        // more gives 32 / 8 + 1 = 5 blocks, hence 64.
        EXPECT_EQ(stored.size(), is_raw ? size : 24 + block * ((size + layout.digest_bytes + 8) / block + 1));
        // Tagged values carry a fresh initialization vector, so encrypting twice must differ. Raw
        // ones have no room for it and must repeat.
        EXPECT_EQ(Encrypted(Pattern(size)) == stored, is_raw);
        EXPECT_EQ(Decrypted(stored), Pattern(size));
      }
    }
  }
}

TEST_F(Encryptor, ATaggedValueCanBeTakenApartWithTheBareCipher) {
  encryptor_.SetEncryptionAlgorithm(eaAES128);
  TBytes stored = Encrypted({'a', 'b', 'c'});
  ASSERT_EQ(stored.size(), 56u);
  EXPECT_EQ(ToHex({&stored[0], 16}), "c544e5292c9c42a5b94fe27912702901");
  EXPECT_EQ(ToHex({&stored[36], 20}), "a9993e364706816aba3e25717850c26c9cd0d89d");
  TCipher_Rijndael cipher;
  cipher.SetKey(FromHex("9ade0725577284927526326ef4241f66"));
  cipher.SetIV({&stored[16], 8});
  // The ciphertext runs from 24 up to the digest at 36. It decrypts to the length 3 in
  // little-endian order, the three letters and filler.
  cipher.DecryptInPlace({&stored[24], 12});
  EXPECT_EQ(ToHex({&stored[28], 7}), "03000000616263");
}

TEST_F(Encryptor, ReadsHexadecimalTextAndBlobsInPieces) {
  const TBytes value = Pattern(50);
  for (const TQxEncDataHeader header : {ehTagAndHash, ehNone}) {
    encryptor_.DataHeader = header;
    const TBytes stored = Encrypted(value);
    // The suffix starts with a zero character, and the "ab" behind it would pass as hex digits, so
    // reading must stop at the zero. The explicit 3 keeps the literal from ending there.
    EXPECT_EQ(Decrypted(AsHexText(stored, 1, {"\0ab", 3}), fdtString), value);
    EXPECT_EQ(Decrypted(AsHexText(stored, 2, {"\0ab", 3}), fdtWideString), value);
    EXPECT_EQ(Decrypted(AsHexText(stored, 1), fdtMemo), value);
    EXPECT_EQ(Decrypted(AsHexText(stored, 2), fdtWideMemo), value);

    const auto blob = MakeRef<TBlob>();
    blob->WriteAllBytes(stored);
    blob->Defragment(19);
    blob->EnableCachedMode();
    EXPECT_EQ(encryptor_.DecryptValue(*blob).Length, value.size());
    EXPECT_EQ(blob->ReadAllBytes(), value);
    // Decrypting in place must not be recorded as an edit that could be rolled back.
    EXPECT_FALSE(blob->HasRollback());
  }
}

// The second case holds 15 of the tag's 16 bytes, the longest beginning that must still count as
// plain data.
TEST_F(Encryptor, LeavesAValueWithoutTheTagAlone) {
  const struct {
    TBytes value;
    TDataTypeCode type;
  } cases[] = {
      {{}, fdtBytes},
      {{EncryptedValueTag, EncryptedValueTag + 15}, fdtBytes},
      {Pattern(64), fdtBytes},
      {Pattern(64), fdtWideMemo},
      {AsHexText(Pattern(64), 1), fdtString},
  };
  for (const auto& c : cases) EXPECT_EQ(Decrypted(c.value, c.type, dcsNotEncrypted), c.value);
}

TEST_F(Encryptor, IgnoresZerosBehindAValueOfBytes) {
  TBytes stored = Encrypted(Pattern(5));
  // 64 bytes become 85, which is no whole number of blocks, so the size fits only once the zeros
  // are dropped.
  stored.resize(stored.size() + 21);
  EXPECT_EQ(Decrypted(stored), Pattern(5));
}

TEST_F(Encryptor, TreatsAWrongDigestAsAsked) {
  TBytes stored = Encrypted(Pattern(5));
  // This byte lies in the digest, so the data itself still decrypts correctly and ihIgnoreError
  // can return it.
  stored[stored.size() - 2] ^= 1;
  EXPECT_EQ(FailureOf<EInvalidHash>([&] { Decrypted(stored); }), u"Encrypted data is corrupt - Invalid hash");
  const auto blob = MakeRef<TBlob>();
  blob->WriteAllBytes(stored);
  EXPECT_THROW(encryptor_.DecryptValue(*blob), EInvalidHash);
  EXPECT_EQ(blob->ReadAllBytes(), stored);

  encryptor_.InvalidHashAction = ihSkipData;
  EXPECT_EQ(Decrypted(stored, fdtBytes, dcsDropped), TBytes());
  encryptor_.InvalidHashAction = ihIgnoreError;
  EXPECT_EQ(Decrypted(stored), Pattern(5));
}

TEST_F(Encryptor, ReportsDamageWithoutReadingOutsideTheValue) {
  const TBytes stored = Encrypted(Pattern(40));
  const auto failure = [&](TBytes data, TDataTypeCode type) { return FailureOf([&] { Decrypted(data, type); }); };
  // Starts at 16 because a shorter piece has no complete tag and would pass as not encrypted. The
  // full value takes 96 bytes, so a cut at 56 has whole blocks but disagrees with its length field
  // of 40.
  for (size_t size = 16; size < stored.size(); ++size) {
    const bool is_whole_blocks = size >= 52 && size % 8 == 0;
    TBytes cut(stored.begin(), stored.begin() + size);
    cut.back() |= 1;  // a zero would count as filler
    EXPECT_EQ(failure(cut, fdtBytes), is_whole_blocks ? u"Encrypted data is corrupt" : u"Invalid encrypted data size")
        << size;
  }
  TBytes zeroed = stored;
  std::fill(zeroed.begin() + 24, zeroed.end(), 0);
  EXPECT_EQ(failure(zeroed, fdtBytes), u"Invalid encrypted data size");
  TBytes too_long = stored;
  too_long[23] ^= 0x80;
  EXPECT_THROW(Decrypted(too_long), EInvalidEncData);
  EXPECT_EQ(failure(AsHexText(stored, 1, "zz"), fdtMemo), u"Encrypted data is corrupt");
  EXPECT_EQ(failure(stored, fdtInt32), u"Data type cannot be encrypted: 9");
}

TEST_F(Encryptor, NeedsAPassword) {
  constexpr std::u16string_view kMessage = u"Key is invalid. Set Key or Password first";
  EXPECT_EQ(FailureOf([&] { encryptor_.SetPassword(u""); }), kMessage);
  // The refused empty password has also removed the fixture's "secret". Even an empty value needs
  // a key.
  EXPECT_EQ(FailureOf([&] { Encrypted({}); }), kMessage);
  EXPECT_EQ(FailureOf([&] { Decrypted({}); }), kMessage);
  EXPECT_TRUE(encryptor_.WriteProperties().empty());
}

TEST_F(Encryptor, StreamsThePasswordInItsStoredFormOnly) {
  ASSERT_TRUE(encryptor_.ReadProperty({u"Password", u"a\u20AC"}));
  const auto properties = encryptor_.WriteProperties();
  ASSERT_EQ(properties.size(), 1u);
  EXPECT_EQ(properties[0].Name, u"EncryptedPassword");
  EXPECT_EQ(properties[0].Text, u"9EFF53DF");

  TQxEncryptor other;
  // Four digits make one character. "9E?F" is not hexadecimal, so reading ends there, and the
  // valid group behind it adds nothing.
  EXPECT_TRUE(other.ReadProperty({properties[0].Name, properties[0].Text + u"9E?F9EFF"}));
  EXPECT_EQ(other.Password(), u"a\u20AC");
  EXPECT_FALSE(other.ReadProperty({u"Name", u"x"}));
}

}  // namespace
}  // namespace quillon
