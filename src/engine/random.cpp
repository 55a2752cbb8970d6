#include "engine/random.h"

namespace tavuli {

// splitmix64: tiny, fast, and every seed gives a well-mixed stream.
uint64_t Random::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  // Rejection keeps every value equally likely: drop the top partial block of 2^64.
  const uint64_t limit = ~uint64_t(0) - (~uint64_t(0) % span);
  uint64_t r;
  do r = next();
  while (r >= limit);
  return int(int64_t(minInclusive) + int64_t(r % span));
}

float Random::value01() {
  return float(next() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace tavuli
