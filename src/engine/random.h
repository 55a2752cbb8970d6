// Seeded uniform integers. The rules and the looks each get their own generator so that
// cosmetic randomness never changes a run.
#pragma once

#include <cstdint>

namespace tavuli {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform in [0, 1).
  float value01();
  void reseed(uint64_t seed) { state_ = seed ? seed : 0x9E3779B97F4A7C15ull; }

 private:
  uint64_t next();
  uint64_t state_;
};

}  // namespace tavuli
