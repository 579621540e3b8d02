#pragma once

#include <cstdint>
#include <random>

namespace sortilex {

// Whole numbers drawn uniformly below a bound; tests supply their own draws.
class TRandomGenerator {
 public:
  virtual ~TRandomGenerator() = default;
  virtual void SeedFromTimeOfDay() = 0;
  // 0 <= result < bound; bound > 0.
  virtual std::uint32_t Draw(std::uint32_t bound) = 0;
};

class TTimeSeededRandom : public TRandomGenerator {
 public:
  void SeedFromTimeOfDay() override;
  std::uint32_t Draw(std::uint32_t bound) override;

 private:
  std::mt19937 engine_;
};

}  // namespace sortilex
