// OpenSSL is the independent judge, at every legal key length and on messages of many sizes.

// The block functions work without OpenSSL's legacy provider.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <gtest/gtest.h>
#include <openssl/aes.h>
#include <openssl/blowfish.h>
#include <openssl/cast.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/md4.h>
#include <openssl/md5.h>
#include <openssl/rc4.h>
#include <openssl/sha.h>

#include <random>

#include "crypto/cipher_blowfish.h"
#include "crypto/cipher_cast128.h"
#include "crypto/cipher_des.h"
#include "crypto/cipher_rc4.h"
#include "crypto/cipher_rijndael.h"
#include "crypto/fixtures.h"
#include "crypto/hash.h"

namespace quillon {
namespace {

// A multiple of 8, 16 and 32, the block sizes used here, so CBC needs no padding.
constexpr int kMessageBytes = 1024;

// The fixed seed makes runs repeatable. All calls share one generator, so adding or moving a call
// changes the data of those after it.
TBytes Noise(size_t size) {
  static std::mt19937 generator(1);
  TBytes bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(generator());
  return bytes;
}

int SizeOf(const TBytes& bytes) { return static_cast<int>(bytes.size()); }

// Encrypts kMessageBytes in place, in CBC.
using Judge = void (*)(const TBytes& key, uint8_t* vector, uint8_t* data);

// The key size is passed in bits here, unlike for the other ciphers. OpenSSL's CBC functions also
// overwrite the vector with the last cipher block, which is why a Judge takes it as writable.
void JudgeAes(const TBytes& key, uint8_t* vector, uint8_t* data) {
  AES_KEY schedule;
  AES_set_encrypt_key(key.data(), 8 * SizeOf(key), &schedule);
  AES_cbc_encrypt(data, data, kMessageBytes, &schedule, vector, AES_ENCRYPT);
}

void JudgeBlowfish(const TBytes& key, uint8_t* vector, uint8_t* data) {
  BF_KEY schedule;
  BF_set_key(&schedule, SizeOf(key), key.data());
  BF_cbc_encrypt(data, data, kMessageBytes, &schedule, vector, BF_ENCRYPT);
}

void JudgeCast(const TBytes& key, uint8_t* vector, uint8_t* data) {
  CAST_KEY schedule;
  CAST_set_key(&schedule, SizeOf(key), key.data());
  CAST_cbc_encrypt(data, data, kMessageBytes, &schedule, vector, CAST_ENCRYPT);
}

// Triple DES under one key three times is DES.
void JudgeDes(const TBytes& key, uint8_t* vector, uint8_t* data) {
  DES_key_schedule schedules[3];
  for (size_t i = 0; i < 3; ++i) {
    DES_cblock part;
    // The offset wraps at the end of the key: 8 bytes give the parts 0, 0, 0, 16 bytes give 0, 8,
    // 0 and 24 bytes give 0, 8, 16.
    std::memcpy(part, &key[8 * i % key.size()], sizeof part);
    // Random keys seldom have the parity bits of DES, which the checked variant would insist on.
    DES_set_key_unchecked(&part, &schedules[i]);
  }
  DES_ede3_cbc_encrypt(data, data, kMessageBytes, &schedules[0], &schedules[1], &schedules[2],
                       reinterpret_cast<DES_cblock*>(vector), DES_ENCRYPT);
}

void JudgeRc4(const TBytes& key, uint8_t* vector, uint8_t* data) {
  RC4_KEY schedule;
  RC4_set_key(&schedule, SizeOf(key), key.data());
  RC4(&schedule, kMessageBytes, data, data);
  // RC4 has no blocks, so chaining is added after the key stream, in blocks of 32 bytes. The loop
  // must run upwards: byte 40 takes byte 8 in its finished form, and the first 32 bytes take the
  // vector.
  for (int i = 0; i < kMessageBytes; ++i) data[i] ^= i < 32 ? vector[i] : data[i - 32];
}

TEST(OpenSsl, AgreesOnEveryCipherInCbc) {
  const struct {
    std::shared_ptr<TSymmetricAlgorithm> cipher;
    Judge judge;
    // How many key sizes must be found legal, for example 3 for AES with 16, 24 and 32 bytes.
    // Without this count, a size wrongly refused would be skipped unnoticed.
    int key_lengths;
  } cases[] = {
      {std::make_shared<TCipher_Rijndael>(), JudgeAes, 3},
      {std::make_shared<TCipher_Rijndael>(TCipher_Rijndael::Method::kTables), JudgeAes, 3},
      {std::make_shared<TCipher_Blowfish>(), JudgeBlowfish, 53},
      {std::make_shared<TCipher_Cast128>(), JudgeCast, 12},
      {std::make_shared<TCipher_1DES>(), JudgeDes, 1},
      {std::make_shared<TCipher_3DES>(), JudgeDes, 2},
      {std::make_shared<TCipher_RC4>(), JudgeRc4, 252},
  };
  for (const auto& [cipher, judge, key_lengths] : cases) {
    int tried = 0;
    for (size_t key_bytes = 0; key_bytes <= 300; ++key_bytes) {
      if (!cipher->IsLegalKeySize(8 * key_bytes)) continue;
      ++tried;
      const TBytes key = Noise(key_bytes);
      const TBytes plain = Noise(kMessageBytes);
      TBytes vector = Noise(cipher->BlockBytes());
      TBytes ours = plain, theirs = plain;
      // Our cipher has to take the vector before the judge runs, since the judge may overwrite it.
      cipher->ScheduleKey(key, vector);
      cipher->EncryptAndRestart(ours);
      judge(key, vector.data(), theirs.data());
      ASSERT_EQ(ours, theirs) << "case with " << key_lengths << " key lengths, at " << key_bytes;
      // This works without setting the vector again because the encryption above has returned the
      // chain to its start.
      cipher->DecryptInPlace(ours);
      ASSERT_EQ(ours, plain);
    }
    EXPECT_EQ(tried, key_lengths);
  }
}

TEST(OpenSsl, AgreesOnGcm) {
  for (size_t size = 1; size <= 64; ++size) {
    // The vector runs through 1 to 16 bytes, including the 12 that GCM uses directly while it
    // hashes other lengths. The extra data is empty at size 37.
    const TBytes key = Noise(32), vector = Noise(size % 16 + 1), auth_data = Noise(size % 37);
    TBytes ours = Noise(size), theirs = ours, tag(16);
    TCipher_Rijndael cipher;
    cipher.SetKey(key);
    cipher.SetMode(chmGCM);
    cipher.SetIV(vector);
    cipher.AuthData = auth_data;
    cipher.EncryptInPlace(ours);

    // The owner frees the context even when an assertion leaves the test early.
    const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int written = 0;
    // Initialization takes two steps because the length of the vector must be set after the cipher
    // is chosen and before the vector is read. The null cipher in the second call keeps the first
    // choice.
    EVP_EncryptInit(context.get(), EVP_aes_256_gcm(), nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, SizeOf(vector), nullptr);
    EVP_EncryptInit(context.get(), nullptr, key.data(), vector.data());
    // A null output marks the input as authenticated only, and it has to come before the message.
    EVP_EncryptUpdate(context.get(), nullptr, &written, auth_data.data(), SizeOf(auth_data));
    EVP_EncryptUpdate(context.get(), theirs.data(), &written, theirs.data(), SizeOf(theirs));
    // GCM has no bytes left to write here, but the tag can be fetched only after this call.
    EVP_EncryptFinal(context.get(), tag.data(), &written);
    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, SizeOf(tag), tag.data());
    ASSERT_EQ(ours, theirs) << size;
    ASSERT_EQ(ToHex(cipher.Tag()), ToHex(tag)) << size;
  }
}

TEST(OpenSsl, AgreesOnEveryHashAroundTheBlockBoundaries) {
  uint8_t digest[20];
  // The padding takes at least 9 bytes, so 55 bytes still fit into one 64-byte block and 56 need a
  // second. The range passes such a boundary three times.
  for (size_t size = 1; size <= 200; ++size) {
    const TBytes message = Noise(size);
    ASSERT_EQ(ToHex(THash_MD4().HashBytes(message)), ToHex({MD4(message.data(), size, digest), 16})) << size;
    ASSERT_EQ(ToHex(THash_MD5().HashBytes(message)), ToHex({MD5(message.data(), size, digest), 16})) << size;
    ASSERT_EQ(ToHex(THash_SHA1().HashBytes(message)), ToHex({SHA1(message.data(), size, digest), 20})) << size;
  }
}

}  // namespace
}  // namespace quillon
