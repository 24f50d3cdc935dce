/*
 * Builds one-call and copying hashing on the virtual functions, and keeps a copy of the last
 * digest.
 */
#include "crypto/hash_algorithm.h"

#include <cstring>

#include "platform/exceptions.h"
#include "platform/scope_exit.h"

namespace quillon {

size_t THashAlgorithm::UpdateBlock(ByteView input, ByteSpan output) {
  Ensure(output.size() >= input.size());
  // The input is hashed first, since the copy could change it where the two overlap.
  HashData(input);
  if (!input.empty()) std::memmove(output.data(), input.data(), input.size());
  return input.size();
}

void THashAlgorithm::UpdateFinalBlock(ByteView input) {
  HashData(input);
  const ByteView digest = FinishHash();
  last_hash_.assign(digest.begin(), digest.end());
}

const TBytes& THashAlgorithm::HashBytes(ByteView bytes) {
  // This also runs when hashing throws, so no partial message carries over.
  const ScopeExit reset([this] { ResetHash(); });
  UpdateFinalBlock(bytes);
  return last_hash_;
}

}  // namespace quillon
