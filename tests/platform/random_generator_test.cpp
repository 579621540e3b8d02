#include "platform/random_generator.h"

#include <gtest/gtest.h>

#include <set>

namespace sortilex {
namespace {

TEST(RandomGenerator, DrawsEveryValueBelowTheBoundAndNoOther) {
  TTimeSeededRandom random;
  random.SeedFromTimeOfDay();
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t r = random.Draw(5);
    ASSERT_LT(r, 5u);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace sortilex
