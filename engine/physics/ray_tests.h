#pragma once
// The exact ray tests of the shapes, inline so that a view fan's walk, which runs one of them for
// nearly every ray, keeps its values in registers. RayCast (shapes.cpp) runs the same functions,
// so a fan's answers and single rays' answers agree bit for bit.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/shapes.h"

namespace engine::physics {
namespace ray_tests {

using V = Vector3;

inline float Dot(V a, V b) { return V::Dot(a, b); }

// Outward normal of a hit point on a sphere-like surface; falls back to facing the ray when the
// point sits on the centre (zero radius), so no zero-length vector is normalised.
inline V NormalFrom(V offset, V dir) {
  float m = offset.magnitude();
  return m > 0 ? offset / m : -dir;
}

// A sphere's origin terms: m = o - c, then Dot(m, m) - r^2, at t[0..3].
inline void SphereTerms(V c, float r, V o, float* t) {
  V m = o - c;
  t[0] = m.x;
  t[1] = m.y;
  t[2] = m.z;
  t[3] = Dot(m, m) - r * r;
}

[[gnu::always_inline]] inline bool RaySphere(V c, float r, const float* terms, V o, V d, float maxDistance, float& t, V& n) {
  V m{terms[0], terms[1], terms[2]};
  float b = Dot(m, d);
  float c2 = terms[3];
  if (c2 < 0) return false;  // starts inside
  if (b > 0) return false;   // outside (or on the surface) and pointing away
  // Squared radius minus the squared distance of closest approach, computed from the closest
  // point itself: far more accurate than b*b - c2 for rays that start far away.
  V h = m - d * b;
  float q = r * r - Dot(h, h);
  if (q < 0) return false;
  float hit = -b - std::sqrt(q);
  if (hit < 0) hit = 0;  // on the surface: rounding only
  if (hit > maxDistance) return false;
  t = hit;
  n = NormalFrom(o + d * hit - c, d);
  return true;
}

inline void BoxTerms(const WorldShape& s, V o, float* t) {
  V rel = o - s.center;
  for (int i = 0; i < 3; ++i) t[i] = Dot(rel, s.axis[i]);
}

[[gnu::always_inline]] inline bool RayBox(const WorldShape& s, const float* ol, V d, float maxDistance, float& t, V& n) {
  float tEnter = -INFINITY, tExit = INFINITY;
  int enterAxis = -1;
  float enterDir = 0;
  for (int i = 0; i < 3; ++i) {
    float dl = Dot(d, s.axis[i]);
    float h = s.half[i];
    if (dl == 0) {
      // Parallel to this slab: either always inside it or never.
      if (ol[i] < -h || ol[i] > h) return false;
      continue;
    }
    float inv = 1.0f / dl;
    float t1 = (-h - ol[i]) * inv, t2 = (h - ol[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tEnter) { tEnter = t1; enterAxis = i; enterDir = dl; }
    if (t2 < tExit) tExit = t2;
    if (tEnter > tExit) return false;
  }
  if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;  // tEnter < 0: starts inside or behind
  t = tEnter;
  n = enterDir > 0 ? -s.axis[enterAxis] : s.axis[enterAxis];
  return true;
}

// Capsule terms: v[0] the origin's height along the axis, v[1..3] its offset across it, v[4]
// that offset's squared length minus r^2, v[5..8] and v[9..12] the caps' sphere terms.
inline void CapsuleTerms(const WorldShape& s, V o, OriginTerms& terms) {
  const V u = s.axis[0];
  const float r = s.radius;
  V a = s.SegmentA(), b = s.SegmentB();
  terms.inside = PointSegmentDistSq(o, a, b) < r * r;
  V rel = o - s.center;
  float oy = Dot(rel, u);
  V op = rel - u * oy;
  terms.v[0] = oy;
  terms.v[1] = op.x;
  terms.v[2] = op.y;
  terms.v[3] = op.z;
  terms.v[4] = Dot(op, op) - r * r;
  SphereTerms(a, r, o, terms.v + 5);
  SphereTerms(b, r, o, terms.v + 9);
}

[[gnu::always_inline]] inline bool RayCapsule(const WorldShape& s, const OriginTerms& terms, V o, V d, float maxDistance, float& t, V& n) {
  if (terms.inside) return false;  // starts inside
  const V u = s.axis[0];
  const float r = s.radius, hl = s.halfSegment;

  float best = INFINITY;
  V bestN;
  // Side of the cylinder between the two cap centres.
  float oy = terms.v[0], dy = Dot(d, u);
  V op{terms.v[1], terms.v[2], terms.v[3]}, dp = d - u * dy;
  float A = Dot(dp, dp);
  if (A > 1e-12f) {
    float B = Dot(op, dp);
    float C = terms.v[4];
    if (C >= 0 && B < 0) {  // outside the infinite cylinder and approaching its axis
      float t0 = -B / A;
      V w = op + dp * t0;  // closest approach to the axis, in the plane across it
      float q = r * r - Dot(w, w);
      if (q >= 0) {
        float hit = std::max(t0 - std::sqrt(q / A), 0.0f);
        float y = oy + hit * dy;
        if (y >= -hl && y <= hl) {
          best = hit;
          bestN = NormalFrom(op + dp * hit, d);
        }
      }
    }
  }
  // The caps: the ray starts outside the capsule, so outside both spheres too.
  float tc;
  V nc;
  if (RaySphere(s.SegmentA(), r, terms.v + 5, o, d, best, tc, nc) && tc < best) { best = tc; bestN = nc; }
  if (RaySphere(s.SegmentB(), r, terms.v + 9, o, d, best, tc, nc) && tc < best) { best = tc; bestN = nc; }
  // best stays infinite when nothing was hit, which an unlimited reach must not take for a hit.
  if (!(best < INFINITY) || !(best <= maxDistance)) return false;
  t = best;
  n = bestN;
  return true;
}

}  // namespace ray_tests

inline OriginTerms TermsOf(const WorldShape& s, Vector3 origin) {
  OriginTerms t;
  switch (s.kind) {
    case ShapeKind::Box: ray_tests::BoxTerms(s, origin, t.v); break;
    case ShapeKind::Sphere: ray_tests::SphereTerms(s.center, s.radius, origin, t.v); break;
    case ShapeKind::Capsule: ray_tests::CapsuleTerms(s, origin, t); break;
  }
  return t;
}

// Always inlined: the walks call it for nearly every ray, and the call costs a good part of a
// box test.
[[gnu::always_inline]] inline bool RayCastFrom(const WorldShape& s, const OriginTerms& terms, Vector3 origin,
                                               Vector3 dir, float maxDistance, float& distance, Vector3& normal) {
  switch (s.kind) {
    case ShapeKind::Box: return ray_tests::RayBox(s, terms.v, dir, maxDistance, distance, normal);
    case ShapeKind::Sphere:
      return ray_tests::RaySphere(s.center, s.radius, terms.v, origin, dir, maxDistance, distance, normal);
    case ShapeKind::Capsule: return ray_tests::RayCapsule(s, terms, origin, dir, maxDistance, distance, normal);
  }
  return false;
}

}  // namespace engine::physics
