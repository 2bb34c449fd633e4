// The exact geometry under every query: ray casts and overlap tests on world shapes, checked
// against independent reference computations on random shapes (fixed seeds).
#include "engine/physics/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/quaternion.h"
#include "engine/core/random.h"

namespace {

using namespace engine;
using namespace engine::physics;

// The axes are the unit vectors turned by q, and half counts from the centre along each turned
// axis, so {1, 1, 1} is a cube 2 units wide.
WorldShape MakeBox(Vector3 c, Quaternion q, Vector3 half) {
  Vector3 axes[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
  return WorldShape::Box(c, axes, half);
}

Quaternion RandomRotation(RandomStream& r) {
  return Quaternion::Euler(r.Range(0.0f, 360.0f), r.Range(0.0f, 360.0f), r.Range(0.0f, 360.0f));
}

// Draws from a cube reaching extent to each side of the origin. The braces fix the order of the
// draws as x, y, z, which keeps a seed's points repeatable.
Vector3 RandomPoint(RandomStream& r, float extent) {
  return {r.Range(-extent, extent), r.Range(-extent, extent), r.Range(-extent, extent)};
}

// The last capsule argument is half the length of the inner segment, without the caps. It may be
// close to 0, which makes the capsule nearly a sphere.
WorldShape RandomShape(RandomStream& r) {
  Vector3 c = RandomPoint(r, 2);
  switch (r.Range(0, 3)) {
    case 0: return MakeBox(c, RandomRotation(r), {r.Range(0.1f, 2.0f), r.Range(0.1f, 2.0f), r.Range(0.1f, 2.0f)});
    case 1: return WorldShape::Sphere(c, r.Range(0.1f, 2.0f));
    default:
      return WorldShape::Capsule(c, RandomRotation(r) * Vector3::up(), r.Range(0.1f, 1.5f), r.Range(0.0f, 2.0f));
  }
}

// Signed containment written independently of the code under test: `tol` > 0 grows the
// shape by that many world units, < 0 shrinks it.
bool Inside(const WorldShape& s, Vector3 p, float tol) {
  Vector3 rel = p - s.center;
  switch (s.kind) {
    case ShapeKind::Box:
      // A point is in the box when its offset along every box axis is within the half size, so one
      // axis beyond it settles the answer.
      for (int i = 0; i < 3; ++i)
        if (std::fabs(Vector3::Dot(rel, s.axis[i])) > s.half[i] + tol) return false;
      return true;
    case ShapeKind::Sphere: return rel.magnitude() <= s.radius + tol;
    case ShapeKind::Capsule: {
      // Clamping gives the nearest point of the inner segment, which covers side and caps with one
      // distance test. With halfSegment 1, a point 1.4 up the axis is measured from y = 1 and lies
      // 0.4 away.
      float y = std::clamp(Vector3::Dot(rel, s.axis[0]), -s.halfSegment, s.halfSegment);
      return (rel - s.axis[0] * y).magnitude() <= s.radius + tol;
    }
  }
  // Reached only if kind holds none of the listed values.
  return false;
}

TEST(ShapeRayTest, HitsLieOnTheSurfaceAndMissesNeverPassThrough) {
  RandomStream rng(7);
  int hits = 0, misses = 0;
  for (int n = 0; n < 4000; ++n) {
    WorldShape s = RandomShape(rng);
    Vector3 o = RandomPoint(rng, 8);
    // Rays that start inside a shape are expected to miss, which the next test covers. The margin
    // also drops starts so near the surface that rounding would decide.
    if (Inside(s, o, 1e-3f)) continue;
    // Aiming at a random point around the centre, rather than at the centre itself, is what
    // produces misses as well as hits.
    Vector3 d = (s.center + RandomPoint(rng, 2.5f) - o).normalized();
    if (d.sqrMagnitude() == 0) continue;
    float t = -1;
    Vector3 normal;
    SCOPED_TRACE(::testing::Message() << "case " << n);
    if (RayCast(s, o, d, 100, t, normal)) {
      ++hits;
      Vector3 p = o + d * t;
      EXPECT_TRUE(Inside(s, p, 1e-3f));
      // Just before the hit the ray must still be outside. The shape is shrunk slightly so that a
      // grazing ray, which runs close to the surface for a while, does not fail through rounding.
      EXPECT_FALSE(Inside(s, p - d * 2e-3f, -1e-4f)) << "entered before the reported point";
      EXPECT_NEAR(normal.magnitude(), 1.0f, 1e-4f);
      EXPECT_LE(Vector3::Dot(normal, d), 1e-4f) << "normal must face the incoming ray";
      // A small step along the normal must leave the shape, which catches a normal with the wrong
      // sign even where the ray only grazes.
      EXPECT_FALSE(Inside(s, p + normal * 2e-3f, -1e-4f)) << "normal points inward";
    } else {
      ++misses;
      // A reported miss is checked by walking along the ray in steps of 0.01. Only points at least
      // 1e-3 deep count, so a ray that barely touches may be called either way.
      for (float x = 0; x <= 20; x += 0.01f) ASSERT_FALSE(Inside(s, o + d * x, -1e-3f)) << "missed at " << x;
    }
  }
  // The random set must exercise both outcomes, or the checks above prove little.
  EXPECT_GT(hits, 1000);
  EXPECT_GT(misses, 300);
}

TEST(ShapeRayTest, RayStartingInsideOrPointingAwayOrTooShortMisses) {
  WorldShape box = MakeBox({}, Quaternion::Euler(0, 30, 0), {1, 1, 1});
  WorldShape sphere = WorldShape::Sphere({}, 1);
  WorldShape capsule = WorldShape::Capsule({}, Vector3::up(), 0.5f, 1);
  float t;
  Vector3 n;
  for (const WorldShape* s : {&box, &sphere, &capsule}) {
    SCOPED_TRACE(static_cast<int>(s->kind));
    EXPECT_FALSE(RayCast(*s, {0.1f, 0.2f, 0}, Vector3::right(), 100, t, n)) << "starts inside";
    EXPECT_FALSE(RayCast(*s, {-5, 0, 0}, Vector3::left(), 100, t, n)) << "points away";
    // The nearest of the three surfaces is the turned box at 5 - 1 / cos 30°, about 3.85, so a
    // reach of 3.5 falls short of them all.
    EXPECT_FALSE(RayCast(*s, {-5, 0, 0}, Vector3::right(), 3.5f, t, n)) << "too short";
    EXPECT_FALSE(RayCast(*s, {-5, 3, 0}, Vector3::right(), INFINITY, t, n)) << "passes by, unlimited reach";
    ASSERT_TRUE(RayCast(*s, {-5, 0, 0}, Vector3::right(), 100, t, n));
    float again = -1;
    // The distance just found is passed back as the limit, so the comparison with maxDistance must
    // accept equality and the result must repeat exactly.
    EXPECT_TRUE(RayCast(*s, {-5, 0, 0}, Vector3::right(), t, again, n)) << "maxDistance is inclusive";
    EXPECT_EQ(again, t);
  }
}

TEST(ShapeRayTest, RayOnTheSurfaceHitsAtZeroWhenPointingIn) {
  WorldShape box = MakeBox({}, Quaternion::identity(), {1, 1, 1});
  float t = -1;
  Vector3 n;
  ASSERT_TRUE(RayCast(box, {-1, 0, 0}, Vector3::right(), 10, t, n));
  EXPECT_EQ(t, 0.0f);
  EXPECT_FALSE(RayCast(box, {-1, 0, 0}, Vector3::left(), 10, t, n));
  WorldShape sphere = WorldShape::Sphere({}, 1);
  ASSERT_TRUE(RayCast(sphere, {-1, 0, 0}, Vector3::right(), 10, t, n));
  // The box distance above is compared exactly, while the sphere is given a small tolerance for
  // rounding.
  EXPECT_NEAR(t, 0.0f, 1e-6f);
}

TEST(ShapeRayTest, RayAlongAFacePlaneOfABoxIsHandledWithoutNaN) {
  // The ray lies exactly in the plane y = 1 of the top face: a naive slab test computes 0 * inf.
  WorldShape box = MakeBox({}, Quaternion::identity(), {1, 1, 1});
  float t = -1;
  Vector3 n;
  ASSERT_TRUE(RayCast(box, {-3, 1, 0}, Vector3::right(), 10, t, n));
  EXPECT_FLOAT_EQ(t, 2.0f);
  EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
  // The face itself belongs to the box, but a ray 0.0001 above it must miss, so the handling of
  // parallel rays may not widen the box.
  EXPECT_FALSE(RayCast(box, {-3, 1.0001f, 0}, Vector3::right(), 10, t, n));
}

TEST(ShapeRayTest, CapsuleRayAlongItsAxisHitsTheCap) {
  // Parallel to the axis the cylinder part has no solution; the caps must still be hit.
  WorldShape capsule = WorldShape::Capsule({0, 0, 0}, Vector3::up(), 0.5f, 1.0f);
  float t = -1;
  Vector3 n;
  ASSERT_TRUE(RayCast(capsule, {0, -10, 0}, Vector3::up(), 100, t, n));
  // The lower cap ends at y = -1 - 0.5 = -1.5, which is 8.5 from the start at y = -10.
  EXPECT_NEAR(t, 8.5f, 1e-5f);
  EXPECT_NEAR(n.y, -1.0f, 1e-5f);
  ASSERT_TRUE(RayCast(capsule, {0.3f, 10, 0}, Vector3::down(), 100, t, n));
  // At 0.3 off the axis the cap rises sqrt(0.25 - 0.09) = 0.4 above the segment end at y = 1, so
  // the ray travels 10 - 1.4 = 8.6.
  EXPECT_NEAR(t, 10 - 1 - std::sqrt(0.25f - 0.09f), 1e-5f);
}

TEST(ShapeRayTest, ZeroSizedShapesDoNotDivideByZero) {
  WorldShape point = WorldShape::Sphere({}, 0);
  // The box has no thickness along y, so both of its y faces lie in the plane y = 0.
  WorldShape flat = MakeBox({}, Quaternion::identity(), {1, 0, 1});
  WorldShape dot = WorldShape::Capsule({}, Vector3::up(), 0, 0);
  float t = -1;
  Vector3 n;
  ASSERT_TRUE(RayCast(flat, {0, 5, 0}, Vector3::down(), 10, t, n));
  EXPECT_FLOAT_EQ(t, 5.0f);
  EXPECT_FLOAT_EQ(n.y, 1.0f);
  ASSERT_TRUE(RayCast(point, {0, 5, 0}, Vector3::down(), 10, t, n));
  EXPECT_FLOAT_EQ(t, 5.0f);
  // The hit point is the sphere's centre, so scaling the offset between them cannot give a normal;
  // a unit vector is still required.
  EXPECT_NEAR(n.magnitude(), 1.0f, 1e-6f);
  EXPECT_FALSE(RayCast(dot, {0.1f, 5, 0}, Vector3::down(), 10, t, n));
}

// --- overlaps ---

struct OverlapCase {
  const char* name;
  WorldShape a, b;
  bool overlap;
};

// Most rows come in pairs just either side of contact, so a small error in a distance or a missing
// separating axis flips an answer. Touching counts as overlapping.
TEST(ShapeOverlapTest, Table) {
  // A unit box turned by 45 degrees reaches sqrt(0.5), about 0.707, along x. From 1.2 its corner
  // gets to 0.493, inside the other box's face at 0.5; from 1.22 it stops at 0.513.
  const Quaternion y45 = Quaternion::Euler(0, 45, 0);
  const float r2 = std::sqrt(2.0f);
  // The diamond bars each reach 0.1 * sqrt(2) = 0.141 along y, together 0.283, so they are apart
  // at 0.3 and cross at 0.27. The corner sphere is sqrt(0.5) = 0.707 from the nearest edge,
  // between the radii 0.70 and 0.71. The capsule by the edge is 0.3 * sqrt(2) = 0.424 away,
  // between 0.42 and 0.43.
  const OverlapCase cases[] = {
      {"boxes touching faces", MakeBox({}, {}, {0.5f, 0.5f, 0.5f}), MakeBox({1, 0, 0}, {}, {0.5f, 0.5f, 0.5f}), true},
      {"boxes apart", MakeBox({}, {}, {0.5f, 0.5f, 0.5f}), MakeBox({1.01f, 0, 0}, {}, {0.5f, 0.5f, 0.5f}), false},
      {"turned box corner reaches in", MakeBox({}, {}, {0.5f, 0.5f, 0.5f}), MakeBox({1.2f, 0, 0}, y45, {0.5f, 0.5f, 0.5f}), true},
      {"turned box corner short", MakeBox({}, {}, {0.5f, 0.5f, 0.5f}), MakeBox({1.22f, 0, 0}, y45, {0.5f, 0.5f, 0.5f}), false},
      // Two bars with diamond cross-sections crossing one above the other: the edge along x of
      // the lower one and the edge along z of the upper one face each other, and only their
      // cross product (the y axis) separates the bars; every face axis overlaps.
      {"diamond bars apart", MakeBox({}, Quaternion::Euler(45, 0, 0), {2, 0.1f, 0.1f}), MakeBox({0, 0.3f, 0}, Quaternion::Euler(0, 0, 45), {0.1f, 0.1f, 2}), false},
      {"diamond bars crossing", MakeBox({}, Quaternion::Euler(45, 0, 0), {2, 0.1f, 0.1f}), MakeBox({0, 0.27f, 0}, Quaternion::Euler(0, 0, 45), {0.1f, 0.1f, 2}), true},
      {"box and sphere near a corner", MakeBox({}, {}, {1, 1, 1}), WorldShape::Sphere({1.5f, 1.5f, 0}, 0.71f), true},
      {"box and sphere off the corner", MakeBox({}, {}, {1, 1, 1}), WorldShape::Sphere({1.5f, 1.5f, 0}, 0.70f), false},
      {"box and turned-box sphere", MakeBox({}, y45, {1, 1, 1}), WorldShape::Sphere({r2 + 0.5f, 0, 0}, 0.49f), false},
      {"capsule across a box face", MakeBox({}, {}, {1, 1, 1}), WorldShape::Capsule({0, 3, 0}, Vector3::right(), 0.5f, 5), false},
      {"capsule lying on a box", MakeBox({}, {}, {1, 1, 1}), WorldShape::Capsule({0, 1.5f, 0}, Vector3::right(), 0.5f, 5), true},
      {"capsule past a box edge", MakeBox({}, {}, {1, 1, 1}), WorldShape::Capsule({1.3f, 1.3f, 0}, Vector3(1, -1, 0).normalized(), 0.43f, 0.1f), true},
      {"capsule clear of a box edge", MakeBox({}, {}, {1, 1, 1}), WorldShape::Capsule({1.3f, 1.3f, 0}, Vector3(1, -1, 0).normalized(), 0.42f, 0.1f), false},
      {"spheres touching", WorldShape::Sphere({}, 1), WorldShape::Sphere({2, 0, 0}, 1), true},
      {"spheres apart", WorldShape::Sphere({}, 1), WorldShape::Sphere({2.01f, 0, 0}, 1), false},
      {"sphere by a capsule side", WorldShape::Capsule({}, Vector3::up(), 0.5f, 1), WorldShape::Sphere({1.4f, 0.9f, 0}, 0.95f), true},
      {"sphere above a capsule cap", WorldShape::Capsule({}, Vector3::up(), 0.5f, 1), WorldShape::Sphere({0, 2.6f, 0}, 1), false},
      {"parallel capsules", WorldShape::Capsule({}, Vector3::up(), 0.5f, 1), WorldShape::Capsule({0.99f, 0.5f, 0}, Vector3::up(), 0.5f, 1), true},
      {"parallel capsules apart", WorldShape::Capsule({}, Vector3::up(), 0.5f, 1), WorldShape::Capsule({1.01f, 0.5f, 0}, Vector3::up(), 0.5f, 1), false},
      {"crossed capsules", WorldShape::Capsule({}, Vector3::up(), 0.5f, 1), WorldShape::Capsule({0, 0, 0.9f}, Vector3::right(), 0.5f, 1), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << c.name;
    // The answer may not depend on argument order, which matters most for pairs of different
    // kinds.
    EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
  }
}

// Reference for two boxes: convex polyhedra intersect exactly when an edge of one meets the
// other, or one holds a vertex of the other.
bool BoxesMeetByEdges(const WorldShape& a, const WorldShape& b) {
  // Bits 0, 1 and 2 of i choose the sign along the three axes, so corner 5 is +x, -y, +z.
  auto corner = [](const WorldShape& s, int i) {
    return s.center + s.axis[0] * (i & 1 ? s.half.x : -s.half.x) + s.axis[1] * (i & 2 ? s.half.y : -s.half.y) +
           s.axis[2] * (i & 4 ? s.half.z : -s.half.z);
  };
  auto local = [](const WorldShape& s, Vector3 p) {
    Vector3 rel = p - s.center;
    return Vector3(Vector3::Dot(rel, s.axis[0]), Vector3::Dot(rel, s.axis[1]), Vector3::Dot(rel, s.axis[2]));
  };
  auto edgesMeet = [&](const WorldShape& from, const WorldShape& into) {
    for (int i = 0; i < 8; ++i)
      for (int bit = 1; bit < 8; bit <<= 1) {
        // An edge joins two corners that differ in one bit. Starting only from the corner with
        // that bit clear visits each of the 12 edges once instead of twice.
        if (i & bit) continue;
        Vector3 p = local(into, corner(from, i)), q = local(into, corner(from, i | bit));
        // The distance is zero if any part of the edge is in the box, so this also covers a vertex
        // held inside. The reference relies on SegmentBoxDistSq, which has its own check against a
        // search below.
        if (SegmentBoxDistSq(p, q - p, into.half) <= 0) return true;
      }
    return false;
  };
  // Both directions are needed: when a thin bar pierces the middle of a large face, the large
  // box's edges all miss the bar, and only the bar's edges enter the other box.
  return edgesMeet(a, b) || edgesMeet(b, a);
}

TEST(ShapeOverlapTest, BoxBoxMatchesEdgeReference) {
  RandomStream rng(11);
  int overlapping = 0, apart = 0;
  for (int n = 0; n < 3000; ++n) {
    Vector3 ha{rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f)};
    Vector3 hb{rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f)};
    Quaternion qa = RandomRotation(rng), qb = RandomRotation(rng);
    Vector3 ca = RandomPoint(rng, 1.5f), cb = RandomPoint(rng, 1.5f);
    // Skip near-touching pairs whose answer flips within a small change of size.
    bool grown = BoxesMeetByEdges(MakeBox(ca, qa, ha * 1.002f), MakeBox(cb, qb, hb * 1.002f));
    bool shrunk = BoxesMeetByEdges(MakeBox(ca, qa, ha * 0.998f), MakeBox(cb, qb, hb * 0.998f));
    // Growing boxes can only create an overlap and shrinking can only remove one, so when both
    // sizes agree the true size in between must give the same answer.
    if (grown != shrunk) continue;
    EXPECT_EQ(Overlap(MakeBox(ca, qa, ha), MakeBox(cb, qb, hb)), grown) << "case " << n;
    (grown ? overlapping : apart)++;
  }
  EXPECT_GT(overlapping, 500);
  EXPECT_GT(apart, 500);
}

// Minimum of a convex function on [lo, hi] by ternary search.
float ConvexMin(const std::function<float(float)>& f, float lo, float hi) {
  // Each round keeps two thirds of the interval, so 80 rounds shrink it far below float precision.
  for (int i = 0; i < 80; ++i) {
    float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    // For a convex function the minimum cannot lie beyond the higher of the two probes, so the
    // third on that side is dropped. On a tie it lies between them, and either third may go.
    if (f(m1) < f(m2)) hi = m2;
    else lo = m1;
  }
  return f(0.5f * (lo + hi));
}

TEST(ShapeDistanceTest, SegmentBoxMatchesConvexSearch) {
  RandomStream rng(13);
  for (int n = 0; n < 3000; ++n) {
    // The half sizes may come close to 0, so nearly flat boxes are tried too.
    Vector3 half{rng.Range(0.0f, 1.5f), rng.Range(0.0f, 1.5f), rng.Range(0.0f, 1.5f)};
    Vector3 p0 = RandomPoint(rng, 3), delta = RandomPoint(rng, 4);
    if (n % 10 == 0) delta.y = 0;  // parallel to a face pair
    auto distSq = [&](float t) {
      Vector3 p = p0 + delta * t, e;
      // Only the part of each coordinate beyond the half size counts: 2 against 1.5 leaves 0.5,
      // and 1 leaves 0. The sum of squares is convex along the segment, as the search requires.
      for (int i = 0; i < 3; ++i) e[i] = std::fmax(std::fabs(p[i]) - half[i], 0.0f);
      return e.sqrMagnitude();
    };
    float expected = ConvexMin(distSq, 0, 1);
    // The tolerance is absolute near zero and grows with the value, since float error does: an
    // expected 9 allows 1e-3.
    EXPECT_NEAR(SegmentBoxDistSq(p0, delta, half), expected, 1e-4f * (1 + expected)) << "case " << n;
  }
}

TEST(ShapeDistanceTest, SegmentSegmentMatchesConvexSearch) {
  RandomStream rng(17);
  for (int n = 0; n < 2000; ++n) {
    Vector3 p0 = RandomPoint(rng, 3), p1 = RandomPoint(rng, 3), q0 = RandomPoint(rng, 3), q1 = RandomPoint(rng, 3);
    // This must come before p1 is collapsed below. When n is a multiple of 77, q1 still takes its
    // direction from the original p1, so a point is tested against a real segment.
    if (n % 7 == 0) q1 = q0 + (p1 - p0) * 0.5f;  // parallel
    if (n % 11 == 0) p1 = p0;                    // a point
    // For a fixed point on the first segment the nearest point of the second is a projection.
    auto inner = [&](float s) {
      // The smallest distance to a fixed segment is itself convex in s, so a search over s alone
      // finds the minimum over both segments.
      Vector3 p = p0 + (p1 - p0) * s, e = q1 - q0;
      float len2 = e.sqrMagnitude();
      // A second segment of zero length has no direction to project on, so its start point is used
      // and the division is skipped.
      float t = len2 > 0 ? std::clamp(Vector3::Dot(p - q0, e) / len2, 0.0f, 1.0f) : 0.0f;
      return (q0 + e * t - p).sqrMagnitude();
    };
    float expected = ConvexMin(inner, 0, 1);
    EXPECT_NEAR(SegmentSegmentDistSq(p0, p1, q0, q1), expected, 1e-4f * (1 + expected)) << "case " << n;
  }
}

TEST(ShapeBoundsTest, BoundsHoldTheShape) {
  RandomStream rng(19);
  for (int n = 0; n < 500; ++n) {
    WorldShape s = RandomShape(rng);
    Aabb b = BoundsOf(s);
    for (int k = 0; k < 200; ++k) {
      // No random shape reaches more than about 3.5 from its centre, so samples up to 4 away on
      // each axis also land beyond the bounds, where a box that is too small would be caught.
      Vector3 p = b.Center() + RandomPoint(rng, 4);
      // Only points clearly inside the shape are held against the bounds, so rounding at the
      // surface cannot fail the test.
      if (!Inside(s, p, -1e-4f)) continue;
      EXPECT_TRUE(p.x >= b.min.x && p.y >= b.min.y && p.z >= b.min.z && p.x <= b.max.x && p.y <= b.max.y &&
                  p.z <= b.max.z);
    }
  }
}

}  // namespace
