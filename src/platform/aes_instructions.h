#pragma once

#include <cstdint>
#include <span>

#include "platform/bytes.h"

// AES in CBC mode on the processor's own instructions.
namespace quillon {

// Whether the two functions below may be called.
bool HasAesInstructions();

// `round_keys` has four words for each round and four before the first, in the order of use; for decryption they are
// those of the equivalent inverse cipher. `blocks` is whole blocks of 16 bytes, transformed in place. `feedback` is
// one block: the vector on entry, the last enciphered block on return. Nothing needs to be aligned.
void AesEncryptCbc(std::span<const uint32_t> round_keys, ByteSpan blocks, uint8_t* feedback);
void AesDecryptCbc(std::span<const uint32_t> round_keys, ByteSpan blocks, uint8_t* feedback);

}  // namespace quillon
