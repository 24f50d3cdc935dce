/*
 * Compares the output of two random generators with fixed answers, and checks that separate or
 * shared generators do not repeat each other. The fixed answers need a known whitening key, which
 * a derived template sets.
 */
#include "crypto/zr_random.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "crypto/fixtures.h"

namespace quillon {
namespace {

// A generator whose whitening has a known key.
template <typename Generator>
struct Predictable : Generator {
  // The base class depends on a template parameter, so the member is found only through `this->`.
  Predictable() { this->protection_.SetKey(Pattern(8)); }
};

std::string Draw(TZrRandom& generator, size_t size) {
  // The filler makes a byte that was left unwritten show up as "aa".
  TBytes bytes(size, 0xAA);
  generator.RandomBytes(bytes);
  return ToHex(bytes);
}

// The answers come from a separate model of the two registers, around OpenSSL's Blowfish.
TEST(Random, ASeedDeterminesTheBytes) {
  Predictable<TZrRandomLFSR> shifting;
  Predictable<TZrRandom> congruential;
  const struct {
    TZrRandom& generator;
    size_t seed_bytes;
    std::string_view bytes;
  } cases[] = {
      {shifting, 0, "630eb2999c58f40826a9353e508207a459c445c792cfcfb4"},
      {shifting, 20, "14b16e21f1ae39d278568c0974235a300aaea703542277b0"},
      {congruential, 0, "0f835026eb49957694d547d31388f81a334f148167069803"},
      {congruential, 20, "7a9280938472806ad0d36c7fc883f836dcf349d6a1056b2f"},
  };
  for (const auto& c : cases) {
    c.generator.Seed(Pattern(c.seed_bytes));
    std::string bytes;
    // The sizes add up to 24 bytes, or 48 digits. The split must not change the sequence, and the
    // empty draw must not advance it.
    for (const size_t size : {11, 0, 13}) bytes += Draw(c.generator, size);
    EXPECT_EQ(bytes, c.bytes);
  }
  // Two cases of 24 bytes each: seeding again does not reset the count.
  EXPECT_EQ(shifting.BytesDrawn(), 48u);

  shifting.Seed({});
  // Follows a seed that would repeat the first case, so a difference can come only from the clock.
  shifting.SeedFromClock();
  EXPECT_NE(Draw(shifting, 11), cases[0].bytes.substr(0, 22));
}

TEST(Random, GeneratorsMadeWithinOneTickOfTheClockDiffer) {
  Predictable<TZrRandomLFSR> a, b;
  EXPECT_NE(Draw(a, 16), Draw(b, 16));
}

TEST(RandomThreads, ShareTheGlobalGeneratorWithoutRepeats) {
  std::set<std::string> drawn[2];
  const auto draw_into = [](std::set<std::string>& set) {
    for (int i = 0; i < 500; ++i) set.insert(Draw(GlobalRandom(), 16));
  };
  std::thread other(draw_into, std::ref(drawn[0]));
  draw_into(drawn[1]);
  other.join();
  drawn[0].merge(drawn[1]);
  // Each thread fills its own set until the join. A repeat, within a thread or across both, would
  // leave fewer than 1000.
  EXPECT_EQ(drawn[0].size(), 1000u);
}

}  // namespace
}  // namespace quillon
