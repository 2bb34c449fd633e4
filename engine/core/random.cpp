/*
 * Generates pseudo-random numbers from four 32-bit state words that NextU32 advances one step per
 * draw. The integer and float helpers take their bits from it, so each draw shifts what later ones
 * return. The static Random functions forward to the current engine's stream.
 */
#include "engine/core/random.h"

#include <cstdint>

#include "engine/core/engine.h"

namespace engine {

void RandomStream::Seed(std::uint32_t seed) {
  // Spread the seed over the state the way the engine we stand in for does (an LCG chain).
  s_[0] = seed;
  s_[1] = s_[0] * 1812433253u + 1u;
  s_[2] = s_[1] * 1812433253u + 1u;
  s_[3] = s_[2] * 1812433253u + 1u;
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t RandomStream::NextU32() {
  std::uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

int RandomStream::Range(int min, int max) {
  // An empty range returns before drawing, so the sequence does not advance.
  if (max <= min) return min;
  // Subtracted in 64 bits because the width can exceed int: -2147483648 to 2147483647 spans
  // 4294967295.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(NextU32() % span));
}

// Keeps 23 bits; the largest value, 8388607, divides to exactly 1.
float RandomStream::value() { return static_cast<float>(NextU32() & 0x7FFFFFu) / 8388607.0f; }

float RandomStream::Range(float min, float max) { return min + (max - min) * value(); }

namespace {
RandomStream& Stream() { return Engine::Current().random(); }
}  // namespace

void Random::InitState(std::uint32_t seed) { Stream().Seed(seed); }
int Random::Range(int min, int max) { return Stream().Range(min, max); }
float Random::Range(float min, float max) { return Stream().Range(min, max); }
float Random::value() { return Stream().value(); }

}  // namespace engine
