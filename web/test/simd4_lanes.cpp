// The physics' four-lane operations in wasm, checked lane by lane against the scalar expressions
// they stand for, bit for bit (zero signs, NaNs and their payloads included), so a ray finds the
// same hits in the SIMD build as in the plain one. Built both ways; run by simd.test.mjs.
// Prints one line, "<build>: vector unit <yes|no>, <n> cases, <m> differ", and exits 1 if any does.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/physics/simd4.h"

namespace {

using engine::physics::simd4::F4;

std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float FromBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

}  // namespace

int main() {
  namespace simd4 = engine::physics::simd4;
  // Read through volatile, so that the compiler cannot work the answers out beforehand.
  volatile float source[] = {0.0f,   -0.0f,    1.0f,      -1.0f,         1e30f,                 -1e-40f,
                             INFINITY, -INFINITY, std::nanf(""), FromBits(0xffc00001u), 2.5f, -7.25f};
  constexpr int kCount = sizeof source / sizeof source[0];
  float values[kCount];
  for (int i = 0; i < kCount; ++i) values[i] = source[i];
  int cases = 0, differ = 0;
  // Lane k of the first operand takes values[(i + k) % n], of the second values[(j + 3 * k) % n]:
  // every pair of values meets in every lane.
  for (int i = 0; i < kCount; ++i)
    for (int j = 0; j < kCount; ++j) {
      F4 a, b;
      for (int k = 0; k < 4; ++k) {
        a[k] = values[(i + k) % kCount];
        b[k] = values[(j + 3 * k) % kCount];
      }
      const F4 mn = simd4::Min(a, b), mx = simd4::Max(a, b);
      unsigned le = 0;
      for (int k = 0; k < 4; ++k) {
        const float x = a[k], y = b[k];
        ++cases;
        if (Bits(mn[k]) != Bits(x < y ? x : y) || Bits(mx[k]) != Bits(x > y ? x : y)) {
          ++differ;
          std::printf("lane %d: min/max of %g and %g (bits %08x %08x)\n", k, x, y, Bits(x), Bits(y));
        }
        le |= (x <= y ? 1u : 0u) << k;
      }
      ++cases;
      if (simd4::LessEqualMask(a, b) != le || simd4::LaneMask(a <= b) != le) {
        ++differ;
        std::printf("masks of case %d, %d: %x %x, not %x\n", i, j, simd4::LessEqualMask(a, b),
                    simd4::LaneMask(a <= b), le);
      }
    }
  std::printf("%s: vector unit %s, %d cases, %d differ\n", simd4::kVectorUnit ? "simd" : "plain",
              simd4::kVectorUnit ? "yes" : "no", cases, differ);
  return differ == 0 ? 0 : 1;
}
