#pragma once
// Seedable pseudo-random numbers (xorshift128), one stream per engine.
#include <cstdint>

namespace engine {

class RandomStream {
 public:
  explicit RandomStream(std::uint32_t seed = 0x1234567u) { Seed(seed); }
  void Seed(std::uint32_t seed);
  std::uint32_t NextU32();
  // [min, max): max excluded; max <= min gives min.
  int Range(int min, int max);
  // [min, max], both included.
  float Range(float min, float max);
  float value();  // [0, 1]

 private:
  std::uint32_t s_[4];
};

struct Random {
  static void InitState(std::uint32_t seed);
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
};

}  // namespace engine
