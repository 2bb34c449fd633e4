#pragma once
// Four floats side by side, for testing one ray or box against four boxes at once. Written with
// the compiler's generic vectors, which lower to SSE on desktops, NEON on phones, wasm SIMD in
// the web build's SIMD program and plain scalar code in its other one; the few operations the
// generic form spells badly (min, max, the lane mask) use SSE2 or wasm SIMD where the target has
// them. Either way every lane computes exactly what the scalar expression would, so which path
// ran never changes a result.
#include <cstdint>

namespace engine::physics::simd4 {

using F4 = float __attribute__((vector_size(16)));

using I4 = std::int32_t __attribute__((vector_size(16)));  // a comparison's lanes: all bits or none

inline F4 Splat(float v) { return F4{v, v, v, v}; }
// Four floats from memory, aligned or not.
inline F4 Load(const float* p) {
  F4 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// Whether four lanes cost about what one does: false where the vectors lower to scalar code
// (the plain web build), whose callers may prefer to go lane by lane.
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)
inline constexpr bool kVectorUnit = true;
#else
inline constexpr bool kVectorUnit = false;
#endif

#if defined(__SSE2__)
// MINPS/MAXPS return their second operand unless the first is strictly smaller (larger): the
// same choice as the generic forms below, zero signs and NaNs included. The compiler's own
// builtins, so no intrinsics header is needed.
inline F4 Min(F4 a, F4 b) { return __builtin_ia32_minps(a, b); }
inline F4 Max(F4 a, F4 b) { return __builtin_ia32_maxps(a, b); }
// Bit k set where lane k of the comparison holds.
inline unsigned LaneMask(I4 m) { return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<F4>(m))); }
#elif defined(__wasm_simd128__)
// The web build with -msimd128. f32x4.min/max follow IEEE (a NaN wins, -0 < +0), unlike the
// generic forms; the pseudo-minimum pmin(x, y) is `y < x ? y : x`, so with the operands swapped
// it picks exactly what `a < b ? a : b` picks (pmax likewise).
inline F4 Min(F4 a, F4 b) { return __builtin_wasm_pmin_f32x4(b, a); }
inline F4 Max(F4 a, F4 b) { return __builtin_wasm_pmax_f32x4(b, a); }
inline unsigned LaneMask(I4 m) { return static_cast<unsigned>(__builtin_wasm_bitmask_i32x4(m)); }
#else
inline F4 Min(F4 a, F4 b) { return a < b ? a : b; }
inline F4 Max(F4 a, F4 b) { return a > b ? a : b; }
inline unsigned LaneMask(I4 m) {
  return static_cast<unsigned>((m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8));
}
#endif
// Bit k set where lane k of a is <= lane k of b.
inline unsigned LessEqualMask(F4 a, F4 b) { return LaneMask(a <= b); }

}  // namespace engine::physics::simd4
