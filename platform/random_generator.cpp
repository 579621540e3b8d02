#include "platform/random_generator.h"

#include <chrono>

namespace sortilex {

void TTimeSeededRandom::SeedFromTimeOfDay() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  engine_.seed(static_cast<std::mt19937::result_type>(
      std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

std::uint32_t TTimeSeededRandom::Draw(std::uint32_t bound) {
  return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(engine_);
}

}  // namespace sortilex
