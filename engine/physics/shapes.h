#pragma once
// World-space collision shapes and the exact tests between them: ray casts and overlaps. Pure
// geometry with no knowledge of components, so the tests and the benchmark can drive it directly.
//
// A collider's transform (position, rotation, lossy scale) is baked into its WorldShape once per
// sync: a box becomes an oriented box with world half extents, a sphere stays a sphere (radius
// scaled by the largest scale component), a capsule stays a capsule (segment plus radius).
#include <cmath>
#include <cstdint>

#include "engine/core/vector.h"

namespace engine::physics {

struct Aabb {
  Vector3 min{INFINITY, INFINITY, INFINITY};
  Vector3 max{-INFINITY, -INFINITY, -INFINITY};

  // Plain compares rather than std::fmin/fmax, which are library calls: a tree build grows
  // boxes thousands of times. A NaN coordinate is never taken in.
  // Growing by an empty box changes nothing.
  void Grow(const Aabb& o) {
    min = {Lo(min.x, o.min.x), Lo(min.y, o.min.y), Lo(min.z, o.min.z)};
    max = {Hi(max.x, o.max.x), Hi(max.y, o.max.y), Hi(max.z, o.max.z)};
  }
  void Grow(Vector3 p) {
    min = {Lo(min.x, p.x), Lo(min.y, p.y), Lo(min.z, p.z)};
    max = {Hi(max.x, p.x), Hi(max.y, p.y), Hi(max.z, p.z)};
  }
  static float Lo(float a, float b) { return b < a ? b : a; }
  static float Hi(float a, float b) { return b > a ? b : a; }
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
  Vector3 Center() const { return (min + max) * 0.5f; }
  // Half the surface area; 0 for an empty box.
  float HalfArea() const {
    Vector3 e = max - min;
    if (e.x < 0 || e.y < 0 || e.z < 0) return 0;
    return e.x * e.y + e.y * e.z + e.z * e.x;
  }
};

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vector3 center;  // world centre of the box, sphere or capsule
  // Box: the three unit axes of its frame. Capsule: axis[0] is the unit direction of the segment.
  Vector3 axis[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  Vector3 half;            // box: world half extents along axis[0..2]
  float radius = 0;        // sphere, capsule
  float halfSegment = 0;   // capsule: half the length of the inner segment (0: a sphere)

  static WorldShape Box(Vector3 center, const Vector3 axes[3], Vector3 half);
  static WorldShape Sphere(Vector3 center, float radius);
  static WorldShape Capsule(Vector3 center, Vector3 axis, float radius, float halfSegment);

  Vector3 SegmentA() const { return center - axis[0] * halfSegment; }
  Vector3 SegmentB() const { return center + axis[0] * halfSegment; }
};

Aabb BoundsOf(const WorldShape& s);

// Unit direction and validity of a ray; false for a zero or non-finite direction, a non-finite
// origin, or a maxDistance that is negative or NaN.
// Directions too small or too large to square in float, normalised in double.
bool PrepareRaySlow(const Vector3& direction, Vector3& unitDir);
// The direction part alone, for rays whose origin and reach are checked already.
inline bool UnitDirection(const Vector3& direction, Vector3& unitDir) {
  float len2 = direction.sqrMagnitude();
  if (len2 > 1e-30f && len2 < 1e30f) {  // the common case, safely inside float range
    unitDir = direction * (1.0f / std::sqrt(len2));
    return true;
  }
  return PrepareRaySlow(direction, unitDir);
}
inline bool PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& unitDir) {
  if (!(maxDistance >= 0)) return false;  // also NaN
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
  return UnitDirection(direction, unitDir);
}
// What a ray test of one shape works out from the ray's origin alone: worked out once, it serves
// every ray from that origin (a view fan). RayCast is RayCastFrom with freshly made terms, so
// both give the same answer bit for bit.
struct OriginTerms {
  bool inside = false;  // the origin lies inside the shape (capsule): no ray from it hits
  // Box: the origin in the box's frame. Sphere: origin - centre, its squared length minus r^2.
  // Capsule: the origin's height along the axis, its offset across it and that squared minus
  // r^2, then both caps' sphere terms.
  float v[14] = {};
};
// TermsOf and RayCastFrom are in ray_tests.h.

// Ray against one shape. `dir` must be unit length. A ray that starts inside the shape does not
// hit it; one that starts on the surface and points inward hits at distance 0. On a hit with
// distance <= maxDistance, writes the distance and the outward unit surface normal.
bool RayCast(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal);

// Exact overlap of two shapes; touching counts as overlapping.
bool Overlap(const WorldShape& a, const WorldShape& b);
bool OverlapSphere(const WorldShape& s, Vector3 center, float radius);

// Squared distance between the segments [p0, p1] and [q0, q1]; degenerate segments are points.
float SegmentSegmentDistSq(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1);
float PointSegmentDistSq(Vector3 p, Vector3 a, Vector3 b);
// Squared distance from the segment p0 + t*delta (t in 0..1) to the box centred at the origin
// with half extents `half`, all in the box's own frame.
float SegmentBoxDistSq(Vector3 p0, Vector3 delta, Vector3 half);

}  // namespace engine::physics
