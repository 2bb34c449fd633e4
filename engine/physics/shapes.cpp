/*
 * Builds world shapes and answers overlap, ray and distance queries on them. Overlap puts its two
 * shapes in a fixed order and reduces each pair to a squared distance compared with a squared
 * radius, except two boxes, which go through a separating axis test. The segment functions see a
 * capsule as its inner segment, and the caller applies the radius. Nothing is kept between calls.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/ray_tests.h"

namespace engine::physics {
namespace {

using V = Vector3;

float Dot(V a, V b) { return V::Dot(a, b); }

// Projects p onto the box's axes. These must be unit length and perpendicular, so that the results
// are world distances that compare directly with half.
V ToLocal(const WorldShape& box, V p) {
  V rel = p - box.center;
  return {Dot(rel, box.axis[0]), Dot(rel, box.axis[1]), Dot(rel, box.axis[2])};
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
  // Separating axis test over the 15 candidate axes. The epsilon keeps nearly parallel edges
  // (whose cross product is close to zero) from producing a false separating axis.
  constexpr float kEps = 1e-6f;
  float R[3][3], AR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // R[i][j] is the cosine between a's axis i and b's axis j, so it carries extents and offsets
      // from one box's frame to the other's.
      R[i][j] = Dot(a.axis[i], b.axis[j]);
      AR[i][j] = std::fabs(R[i][j]) + kEps;
    }
  V tw = b.center - a.center;
  float t[3] = {Dot(tw, a.axis[0]), Dot(tw, a.axis[1]), Dot(tw, a.axis[2])};
  float ha[3] = {a.half.x, a.half.y, a.half.z}, hb[3] = {b.half.x, b.half.y, b.half.z};
  for (int i = 0; i < 3; ++i) {
    float rb = hb[0] * AR[i][0] + hb[1] * AR[i][1] + hb[2] * AR[i][2];
    if (std::fabs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ha[0] * AR[0][j] + ha[1] * AR[1][j] + ha[2] * AR[2][j];
    float tl = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::fabs(tl) > ra + hb[j]) return false;
  }
  // Axes a[i] x b[j]. A box's extent along its own edge axis drops out of the projection, which
  // leaves two terms a side. The axes are not normalised, but both sides scale by the same length,
  // so the comparison holds.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ha[i1] * AR[i2][j] + ha[i2] * AR[i1][j];
      float rb = hb[j1] * AR[i][j2] + hb[j2] * AR[i][j1];
      float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::fabs(tl) > ra + rb) return false;
    }
  }
  return true;
}

float BoxPointDistSq(const WorldShape& box, V p) {
  V l = ToLocal(box, p);
  float d2 = 0;
  for (int i = 0; i < 3; ++i) {
    // Only the part beyond a face counts, so a point inside gives 0. With half (1, 1, 1), local
    // point (3, -2, 0) gives 4 + 1 + 0 = 5.
    float e = std::fabs(l[i]) - box.half[i];
    if (e > 0) d2 += e * e;
  }
  return d2;
}

float BoxSegmentDistSq(const WorldShape& box, V a, V b) {
  V la = ToLocal(box, a), lb = ToLocal(box, b);
  return SegmentBoxDistSq(la, lb - la, box.half);
}

// Overlap relies on the enum's order, Box then Sphere then Capsule; reordering ShapeKind would
// send pairs to the wrong case.
int Rank(ShapeKind k) { return static_cast<int>(k); }

}  // namespace

WorldShape WorldShape::Box(Vector3 center, const Vector3 axes[3], Vector3 half) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  for (int i = 0; i < 3; ++i) s.axis[i] = axes[i];
  s.half = half;
  return s;
}

WorldShape WorldShape::Sphere(Vector3 center, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

WorldShape WorldShape::Capsule(Vector3 center, Vector3 axis, float radius, float halfSegment) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  s.center = center;
  s.axis[0] = axis;
  s.radius = radius;
  s.halfSegment = halfSegment;
  return s;
}

Aabb BoundsOf(const WorldShape& s) {
  Aabb b;
  switch (s.kind) {
    case ShapeKind::Box: {
      V e;
      for (int j = 0; j < 3; ++j)
        e[j] = std::fabs(s.axis[0][j]) * s.half.x + std::fabs(s.axis[1][j]) * s.half.y +
               std::fabs(s.axis[2][j]) * s.half.z;
      b.min = s.center - e;
      b.max = s.center + e;
      break;
    }
    case ShapeKind::Sphere:
      b.min = s.center - V(s.radius, s.radius, s.radius);
      b.max = s.center + V(s.radius, s.radius, s.radius);
      break;
    case ShapeKind::Capsule: {
      V r(s.radius, s.radius, s.radius);
      // The bounds start inverted, so both ends must go in before the padding; padding first would
      // act on infinities and lose the radius.
      b.Grow(s.SegmentA());
      b.Grow(s.SegmentB());
      b.min -= r;
      b.max += r;
      break;
    }
  }
  return b;
}

bool RayCast(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal) {
  return RayCastFrom(s, TermsOf(s, origin), origin, dir, maxDistance, distance, normal);
}

bool Overlap(const WorldShape& a0, const WorldShape& b0) {
  // After the swap a never ranks above b, so six cases cover all nine pairs.
  const WorldShape& a = Rank(a0.kind) <= Rank(b0.kind) ? a0 : b0;
  const WorldShape& b = Rank(a0.kind) <= Rank(b0.kind) ? b0 : a0;
  switch (a.kind) {
    case ShapeKind::Box:
      switch (b.kind) {
        case ShapeKind::Box: return BoxBox(a, b);
        case ShapeKind::Sphere: return BoxPointDistSq(a, b.center) <= b.radius * b.radius;
        case ShapeKind::Capsule: return BoxSegmentDistSq(a, b.SegmentA(), b.SegmentB()) <= b.radius * b.radius;
      }
      break;
    case ShapeKind::Sphere: {
      float r = a.radius + b.radius;
      if (b.kind == ShapeKind::Sphere) return (a.center - b.center).sqrMagnitude() <= r * r;
      return PointSegmentDistSq(a.center, b.SegmentA(), b.SegmentB()) <= r * r;
    }
    case ShapeKind::Capsule: {
      float r = a.radius + b.radius;
      return SegmentSegmentDistSq(a.SegmentA(), a.SegmentB(), b.SegmentA(), b.SegmentB()) <= r * r;
    }
  }
  return false;
}

bool OverlapSphere(const WorldShape& s, Vector3 center, float radius) {
  return Overlap(s, WorldShape::Sphere(center, radius));
}

bool PrepareRaySlow(const Vector3& direction, Vector3& unitDir) {
  // Double can hold the square of any finite float: 1e-30 squares to 1e-60, which float would
  // round to 0.
  double x = direction.x, y = direction.y, z = direction.z;
  double len = std::sqrt(x * x + y * y + z * z);
  if (!(len > 0) || !std::isfinite(len)) return false;
  unitDir = {static_cast<float>(x / len), static_cast<float>(y / len), static_cast<float>(z / len)};
  return true;
}

float PointSegmentDistSq(Vector3 p, Vector3 a, Vector3 b) {
  V ab = b - a;
  float len2 = Dot(ab, ab);
  float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return (a + ab * t - p).sqrMagnitude();
}

float SegmentSegmentDistSq(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1) {
  V d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  float s = 0, t = 0;
  if (a <= 0 && e <= 0) return Dot(r, r);
  if (a <= 0) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Dot(d1, r);
    if (e <= 0) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Dot(d1, d2);
      float denom = a * e - b * b;
      // Nearly parallel: any s is as good as another for the line distance; start at 0 and let
      // the clamping below find the closest end points.
      s = denom > 1e-6f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      // The best t for this s. If it falls outside the segment, t is fixed at that end and s is
      // solved again for that end point.
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return ((p0 + d1 * s) - (q0 + d2 * t)).sqrMagnitude();
}

float SegmentBoxDistSq(Vector3 p0, Vector3 delta, Vector3 half) {
  // The squared distance to a box is convex along the segment and quadratic between the points
  // where the segment crosses a face plane; minimise each piece exactly.
  auto distSqAt = [&](float t) {
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
      float e = std::fabs(p0[i] + t * delta[i]) - half[i];
      if (e > 0) d2 += e * e;
    }
    return d2;
  };
  // Room for both ends plus two plane crossings on each of three axes.
  float ts[8];
  int n = 0;
  ts[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (delta[i] == 0) continue;
    for (float plane : {-half[i], half[i]}) {
      float t = (plane - p0[i]) / delta[i];
      if (t > 0 && t < 1) ts[n++] = t;
    }
  }
  ts[n++] = 1;
  std::sort(ts, ts + n);
  float best = std::min(distSqAt(0), distSqAt(1));
  for (int k = 0; k + 1 < n; ++k) {
    float t0 = ts[k], t1 = ts[k + 1];
    // No face plane is crossed within a piece, so the midpoint's side of each slab holds for all
    // of it.
    float tm = 0.5f * (t0 + t1);
    float num = 0, den = 0;
    for (int i = 0; i < 3; ++i) {
      float x = p0[i] + tm * delta[i];
      float sgn;
      if (x > half[i]) sgn = 1;
      else if (x < -half[i]) sgn = -1;
      else continue;
      // alpha + beta * t is the excess beyond the face, so the sum of squares is least at -num /
      // den. For p0 (0, 3, 0), delta (3, -3, 0) and half (1, 1, 1), the middle piece has num -9
      // and den 18, so t is 0.5 and the squared distance 0.5.
      float alpha = sgn * p0[i] - half[i], beta = sgn * delta[i];
      num += alpha * beta;
      den += beta * beta;
    }
    // den is 0 where the distance is constant over the piece, so its start serves as well as any
    // point.
    float t = den > 0 ? std::clamp(-num / den, t0, t1) : t0;
    best = std::min(best, distSqAt(t));
    if (best == 0) break;
  }
  return best;
}

}  // namespace engine::physics
