#include <gtest/gtest.h>

#include "crypto/cipher_blowfish.h"
#include "crypto/cipher_cast128.h"
#include "crypto/cipher_des.h"
#include "crypto/cipher_rc4.h"
#include "crypto/cipher_rijndael.h"
#include "crypto/fixtures.h"
#include "platform/object.h"
#include "support/failure.h"

namespace quillon {
namespace {

using CipherFactory = Factory<TSymmetricAlgorithm>;

std::unique_ptr<TSymmetricAlgorithm> MakeTableAes() {
  return std::make_unique<TCipher_Rijndael>(TCipher_Rijndael::Method::kTables);
}

constexpr CipherFactory kAesMethods[] = {Construct<TCipher_Rijndael>, MakeTableAes};

TBytes Encrypted(TSymmetricAlgorithm& cipher, TBytes data) {
  cipher.EncryptInPlace(data);
  return data;
}

TBytes Decrypted(TSymmetricAlgorithm& cipher, TBytes data) {
  cipher.DecryptInPlace(data);
  return data;
}

TEST(Ciphers, ReproduceTheirPublishedVectors) {
  constexpr char kAesKey[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
  constexpr char kAesPlain[] = "00112233445566778899aabbccddeeff";
  constexpr char kCastKey[] = "0123456712345678234567893456789a";
  const struct {
    CipherFactory make;
    std::string_view key, plain, enciphered;
  } cases[] = {
      {kAesMethods[0], {kAesKey, 32}, kAesPlain, "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {kAesMethods[0], {kAesKey, 48}, kAesPlain, "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {kAesMethods[0], {kAesKey, 64}, kAesPlain, "8ea2b7ca516745bfeafc49904b496089"},
      {kAesMethods[1], {kAesKey, 32}, kAesPlain, "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {kAesMethods[1], {kAesKey, 48}, kAesPlain, "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {kAesMethods[1], {kAesKey, 64}, kAesPlain, "8ea2b7ca516745bfeafc49904b496089"},
      {Construct<TCipher_1DES>, "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
      {Construct<TCipher_3DES>, "0123456789abcdef23456789abcdef01456789abcdef0123",
       "54686520717566636b2062726f776e20666f78206a756d70", "a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900"},
      {Construct<TCipher_3DES>, "0123456789abcdef23456789abcdef01", "6bc1bee22e409f96", "06ede3d82884090a"},
      {Construct<TCipher_Blowfish>, "0000000000000000", "0000000000000000", "4ef997456198dd78"},
      {Construct<TCipher_Blowfish>, "f0e1d2c3b4", "fedcba9876543210", "b39e44481bdb1e6e"},
      {Construct<TCipher_Cast128>, {kCastKey, 32}, "0123456789abcdef", "238b4fe5847e44b2"},
      {Construct<TCipher_Cast128>, {kCastKey, 20}, "0123456789abcdef", "eb6a711a2c02271b"},
      {Construct<TCipher_Cast128>, {kCastKey, 10}, "0123456789abcdef", "7ac816d16e9b302e"},
      {Construct<TCipher_RC4>, "0102030405", "0000000000000000000000000000000000000000000000000000000000000000",
       "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
  };
  for (const auto& c : cases) {
    const auto cipher = c.make();
    cipher->SetMode(chmECB);
    cipher->SetKey(FromHex(c.key));
    EXPECT_EQ(ToHex(Encrypted(*cipher, FromHex(c.plain))), c.enciphered);
    cipher->Restart();
    EXPECT_EQ(ToHex(Decrypted(*cipher, FromHex(c.enciphered))), c.plain) << c.enciphered;
  }
}

// NIST SP 800-38A, F.2.1 and F.5.1.
TEST(ChainingModes, CbcAndCtrReproduceTheirPublishedVectorsAcrossCalls) {
  const struct {
    TChainMode mode;
    std::string_view vector, first, second;
  } cases[] = {
      {chmCBC, "000102030405060708090a0b0c0d0e0f", "7649abac8119b246cee98e9b12e9197d",
       "5086cb9b507219ee95db113a917678b2"},
      {chmCTR, "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff", "874d6191b620e3261bef6864990db6ce",
       "9806f66b7970fdff8617187bb9fffdff"},
  };
  const TBytes first = FromHex("6bc1bee22e409f96e93d7e117393172a");
  const TBytes second = FromHex("ae2d8a571e03ac9c9eb76fac45af8e51");
  for (const CipherFactory make : kAesMethods) {
    for (const auto& c : cases) {
      const auto cipher = make();
      cipher->SetKey(FromHex("2b7e151628aed2a6abf7158809cf4f3c"));
      cipher->SetMode(c.mode);
      cipher->SetIV(FromHex(c.vector));
      EXPECT_EQ(ToHex(Encrypted(*cipher, first)), c.first);
      EXPECT_EQ(ToHex(Encrypted(*cipher, second)), c.second);
      cipher->SetIV(FromHex(c.vector));
      EXPECT_EQ(Decrypted(*cipher, FromHex(c.first)), first);
      EXPECT_EQ(Decrypted(*cipher, FromHex(c.second)), second);
    }
  }
}

// Test cases 4 and 5 of the GCM paper.
TEST(ChainingModes, GcmReproducesItsPublishedVectorsAndRefusesAWrongTag) {
  const struct {
    std::string_view vector, enciphered_start, tag;
  } cases[] = {
      {"cafebabefacedbaddecaf888", "42831ec2217774244b7221b784d0d49c", "5bc94fbc3221a5db94fae95ae7121a47"},
      {"cafebabefacedbad", "61353b4c2806934a777ff51fa22a4755", "3612d2e79e3b0785561be14aaca2fccb"},
  };
  const TBytes plain = FromHex(
      "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
      "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39");
  for (const auto& c : cases) {
    TCipher_Rijndael cipher;
    cipher.SetMode(chmGCM);
    cipher.SetKey(FromHex("feffe9928665731c6d6a8f9467308308"));
    cipher.AuthData = FromHex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
    cipher.SetIV(FromHex(c.vector));
    const TBytes enciphered = Encrypted(cipher, plain);
    EXPECT_EQ(ToHex(ByteView(enciphered).first(16)), c.enciphered_start);
    EXPECT_EQ(ToHex(cipher.Tag()), c.tag);

    const auto decrypt = [&](TBytes tag) {
      cipher.ExpectedTag = std::move(tag);
      cipher.SetIV(FromHex(c.vector));
      return Decrypted(cipher, enciphered);
    };
    EXPECT_EQ(decrypt(FromHex(c.tag)), plain);
    EXPECT_EQ(FailureOf([&] { decrypt(TBytes(16)); }), u"Encrypted data is corrupt");
    EXPECT_EQ(FailureOf([&] { decrypt(FromHex(c.tag.substr(0, 24))); }), u"Encrypted data is corrupt");
  }
}

TEST(ChainingModes, TheCounterNeverCarriesIntoItsFirstByte) {
  TCipher_Rijndael cipher;
  cipher.SetKey(Pattern(16));
  cipher.SetMode(chmCTR);
  cipher.SetIV(FromHex("07ffffffffffffffffffffffffffffff"));
  const TBytes stream = Encrypted(cipher, TBytes(32));
  cipher.SetMode(chmECB);
  EXPECT_EQ(ToHex(Decrypted(cipher, stream)), "07ffffffffffffffffffffffffffffff07000000000000000000000000000000");
}

TEST(ChainingModes, CbcMasksATailWithTheEncryptedChainingValueAndChainsOnFromBoth) {
  TCipher_Blowfish cbc, ecb;
  cbc.SetKey(Pattern(8));
  ecb.SetKey(Pattern(8));
  ecb.SetMode(chmECB);
  cbc.SetIV(FromHex("1111111111111111"));
  cbc.SetIV(FromHex("2222"));
  TBytes chaining = FromHex("2222111111111111");
  const TBytes mask = Encrypted(ecb, chaining);
  EXPECT_EQ(Encrypted(cbc, TBytes(5)), TBytes(mask.begin(), mask.begin() + 5));
  XorInto(chaining, mask.data());
  EXPECT_EQ(Encrypted(cbc, TBytes(8)), Encrypted(ecb, chaining));
}

TEST(Ciphers, AesInstructionsAgreeWithTheTablesAtEveryLengthAndAlignment) {
  TCipher_Rijndael fastest;
  TCipher_Rijndael tables(TCipher_Rijndael::Method::kTables);
  for (size_t size = 0; size <= 300; size += 7) {
    fastest.SetKey(Pattern(16 + size % 3 * 8));
    tables.SetKey(Pattern(16 + size % 3 * 8));
    TBytes a = Pattern(size + 1);
    TBytes b = a;
    fastest.EncryptInPlace(ByteSpan(a).last(size));
    tables.EncryptInPlace(ByteSpan(b).last(size));
    ASSERT_EQ(a, b) << size;
    fastest.DecryptInPlace(ByteSpan(a).last(size));
    tables.DecryptInPlace(ByteSpan(b).last(size));
    ASSERT_EQ(a, b) << size;
  }
}

TEST(Ciphers, WithoutAVectorStartFromTheEncryptionOfZeros) {
  TCipher_Cast128 cipher;
  cipher.SetKey(Pattern(16));
  const TBytes chained = Encrypted(cipher, TBytes(16));
  cipher.ScheduleKey(Pattern(16), std::nullopt);
  EXPECT_EQ(Encrypted(cipher, TBytes(8)), TBytes(chained.begin() + 8, chained.end()));
}

TEST(Ciphers, RefuseMisuse) {
  TCipher_Cast128 cipher;
  cipher.SetKey(Pattern(5));
  EXPECT_EQ(FailureOf([&] { cipher.SetIV({}); }), u"Invalid Initialization Vector");
  EXPECT_EQ(FailureOf([&] { cipher.SetIV(Pattern(9)); }), u"Invalid Initialization Vector");
  EXPECT_EQ(FailureOf([&] { cipher.SetMode(chmGCM); }),
            u"GCM supports only symmetric block ciphers whose block size is 128 bits");
  EXPECT_EQ(cipher.ChainMode(), chmCBC);
  cipher.SetMode(chmECB);
  EXPECT_EQ(FailureOf([&] { Encrypted(cipher, Pattern(9)); }), u"ECB supports only whole blocks");
  EXPECT_EQ(FailureOf([&] { cipher.SetKey(Pattern(3)); }),
            u"Length from Encryption key is invalid.\r\nKeysize for TCipher_Cast128 must be 5-16 bytes");
  EXPECT_EQ(FailureOf([&] { Encrypted(cipher, Pattern(8)); }), u"TCipher_Cast128 is not initialized. Set Key first");

  EXPECT_FALSE(TCipher_Rijndael().IsLegalKeySize(160));
  EXPECT_FALSE(TCipher_1DES().IsLegalKeySize(128));
  EXPECT_NO_THROW(TCipher_RC4().SetIV({}));
}

TEST(Ciphers, RandomKeysAndVectorsDifferWithinOneTickOfTheClock) {
  TCipher_Blowfish a, b;
  a.RandomizeKey();
  b.RandomizeKey();
  EXPECT_EQ(a.KeyBytes(), 56u);
  EXPECT_NE(Encrypted(a, TBytes(8)), Encrypted(b, TBytes(8)));
  a.SetKey(Pattern(8));
  b.SetKey(Pattern(8));
  a.RandomizeIV();
  b.RandomizeIV();
  EXPECT_NE(Encrypted(a, TBytes(8)), Encrypted(b, TBytes(8)));
}

}  // namespace
}  // namespace quillon
