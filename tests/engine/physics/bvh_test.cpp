// The hierarchy alone: it must visit exactly the items a plain loop finds, and stay shallow.
#include "engine/physics/bvh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/ray_fan.h"
#include "engine/physics/simd4.h"

namespace {

using namespace engine;
using namespace engine::physics;

Aabb BoxAt(Vector3 c, Vector3 half) { return {c - half, c + half}; }

TEST(AabbTest, GrowingByAnEmptyBoxChangesNothing) {
  Aabb b = BoxAt({1, 2, 3}, {1, 1, 1});
  Aabb grown = b;
  grown.Grow(Aabb{});
  EXPECT_EQ(grown.min, b.min);
  EXPECT_EQ(grown.max, b.max);
  Aabb empty;
  empty.Grow(b);
  EXPECT_EQ(empty.min, b.min);
  EXPECT_EQ(empty.max, b.max);
  EXPECT_EQ(Aabb{}.HalfArea(), 0.0f);
}

class BvhTest : public ::testing::Test {
 protected:
  void Fill(int n, float spread) {
    RandomStream rng(99);
    for (int i = 0; i < n; ++i) {
      Vector3 c{rng.Range(-spread, spread), rng.Range(-2.0f, 2.0f), rng.Range(-spread, spread)};
      Vector3 h{rng.Range(0.05f, 2.0f), rng.Range(0.05f, 2.0f), rng.Range(0.05f, 2.0f)};
      boxes_.push_back(BoxAt(c, h));
      ids_.push_back(static_cast<std::uint32_t>(i * 3 + 1));  // ids need not be indices
    }
    bvh_.Build(boxes_, ids_);
  }
  std::vector<Aabb> boxes_;
  std::vector<std::uint32_t> ids_;
  Bvh bvh_;
};

TEST_F(BvhTest, RayVisitsEveryBoxItCrosses) {
  Fill(800, 60);
  RandomStream rng(5);
  for (int r = 0; r < 2000; ++r) {
    Vector3 o{rng.Range(-70.0f, 70.0f), rng.Range(-3.0f, 3.0f), rng.Range(-70.0f, 70.0f)};
    Vector3 d = Vector3(rng.Range(-1.0f, 1.0f), rng.Range(-0.2f, 0.2f), rng.Range(-1.0f, 1.0f)).normalized();
    if (r % 17 == 0) d = Vector3::right();  // axis-parallel: zero components
    float length = rng.Range(1.0f, 40.0f);
    RayBoxTest ray(o, d);
    std::set<std::uint32_t> expected, got;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      float mn[3] = {boxes_[i].min.x, boxes_[i].min.y, boxes_[i].min.z};
      float mx[3] = {boxes_[i].max.x, boxes_[i].max.y, boxes_[i].max.z};
      if (ray.Entry(mn, mx, length) != INFINITY) expected.insert(ids_[i]);
    }
    float tMax = length;  // never lowered: every crossed item must be visited
    bvh_.Raycast(ray, tMax, [&](std::uint32_t id, float&) { EXPECT_TRUE(got.insert(id).second) << "visited twice"; });
    ASSERT_EQ(got, expected) << "ray " << r;
  }
}

TEST_F(BvhTest, ShorteningTheRayPrunesFartherBoxes) {
  // Boxes in a row along x; a leaf that reports a hit at the first box ends the walk there.
  for (int i = 0; i < 64; ++i) {
    boxes_.push_back(BoxAt({static_cast<float>(i) * 2, 0, 0}, {0.5f, 0.5f, 0.5f}));
    ids_.push_back(static_cast<std::uint32_t>(i));
  }
  bvh_.Build(boxes_, ids_);
  std::vector<std::uint32_t> visited;
  float tMax = 1000;
  bvh_.Raycast(RayBoxTest({-5, 0, 0}, Vector3::right()), tMax, [&](std::uint32_t id, float& limit) {
    visited.push_back(id);
    if (id == 0) limit = 4.5f;
  });
  ASSERT_FALSE(visited.empty());
  EXPECT_EQ(visited.front(), 0u) << "nearest box first";
  EXPECT_LE(visited.size(), 4u);
}

TEST_F(BvhTest, QueryVisitsEveryOverlappingBox) {
  Fill(800, 60);
  RandomStream rng(6);
  for (int q = 0; q < 500; ++q) {
    Aabb box = BoxAt({rng.Range(-70.0f, 70.0f), rng.Range(-3.0f, 3.0f), rng.Range(-70.0f, 70.0f)},
                     {rng.Range(0.0f, 10.0f), rng.Range(0.0f, 3.0f), rng.Range(0.0f, 10.0f)});
    std::multiset<std::uint32_t> expected, got;
    for (std::size_t i = 0; i < boxes_.size(); ++i)
      if (boxes_[i].Overlaps(box)) expected.insert(ids_[i]);
    bvh_.Query(box, [&](std::uint32_t id) { got.insert(id); });
    ASSERT_EQ(got, expected) << "query " << q;
  }
}

TEST_F(BvhTest, StaysShallowAndHandlesDegenerateInput) {
  Fill(2000, 100);
  EXPECT_LE(bvh_.depth(), 24);
  // Every box in one spot: no plane separates them, the build must still end, shallow.
  boxes_.assign(500, BoxAt({1, 1, 1}, {1, 1, 1}));
  ids_.resize(500);
  for (std::uint32_t i = 0; i < 500; ++i) ids_[i] = i;
  bvh_.Build(boxes_, ids_);
  EXPECT_LE(bvh_.depth(), 12);
  int seen = 0;
  bvh_.Query(BoxAt({1, 1, 1}, {0.1f, 0.1f, 0.1f}), [&](std::uint32_t) { ++seen; });
  EXPECT_EQ(seen, 500);
  // One item, and none.
  bvh_.Build({BoxAt({}, {1, 1, 1})}, {7});
  float tMax = 10;
  int hits = 0;
  bvh_.Raycast(RayBoxTest({-5, 0, 0}, Vector3::right()), tMax, [&](std::uint32_t id, float&) { hits += id == 7; });
  EXPECT_EQ(hits, 1);
  bvh_.Build({}, {});
  EXPECT_TRUE(bvh_.empty());
  bvh_.Raycast(RayBoxTest({-5, 0, 0}, Vector3::right()), tMax, [&](std::uint32_t, float&) { ADD_FAILURE(); });
}

// A fan's gathered list must visit exactly the items whose boxes the tree's box test enters:
// boxes around, touching and behind the origin, rays along axes (zero components, both zero
// signs) and along the boxes' faces, and rays whose reach shrinks as they go.
TEST_F(BvhTest, FanVisitsExactlyTheBoxesTheTreeTestEnters) {
  Fill(300, 20);
  const Vector3 o{0.5f, 0.25f, -1};
  boxes_.push_back({o, o + Vector3(1, 1, 1)});                          // corner on the origin
  boxes_.push_back({o - Vector3(1, 1, 1), o + Vector3(1, 1, 1)});       // around it
  boxes_.push_back({{o.x + 2, o.y, o.z - 1}, {o.x + 3, o.y + 1, o.z + 1}});  // face in the origin's plane
  for (std::uint32_t i = 0; i < 3; ++i) ids_.push_back(5000 + i);
  RayFan fan;
  fan.Begin(o);
  for (std::size_t i = 0; i < boxes_.size(); ++i) fan.Add(ids_[i], boxes_[i]);
  fan.Seal();
  RandomStream rng(8);
  std::vector<Vector3> dirs = {Vector3::right(), Vector3::left(), Vector3::up(), {0, -0.0f, 1}, {-0.0f, 0, -1}};
  for (int r = 0; r < 1500; ++r)
    dirs.push_back(Vector3(rng.Range(-1.0f, 1.0f), r % 3 ? 0.0f : rng.Range(-0.3f, 0.3f), rng.Range(-1.0f, 1.0f))
                       .normalized());
  std::vector<float> lengths;
  for (std::size_t r = 0; r < dirs.size(); ++r) lengths.push_back(r % 4 == 0 ? 1e30f : rng.Range(0.5f, 30.0f));
  // Both ways of walking the list (vector lanes, and lane by lane as the web build does), which
  // must also agree with Raycast on the order of the visits.
  auto four = [&](const RayBoxTest& ray, float& tMax, auto&& leaf) { fan.RaycastFour(ray, tMax, leaf); };
  auto each = [&](const RayBoxTest& ray, float& tMax, auto&& leaf) { fan.RaycastEach(ray, tMax, leaf); };
  auto both = [&](auto&& walk) {
    for (std::size_t r = 0; r < dirs.size(); ++r) {
      RayBoxTest ray(o, dirs[r]);
      const float length = lengths[r];
      std::set<std::uint32_t> expected, got;
      for (std::size_t i = 0; i < boxes_.size(); ++i) {
        float mn[3] = {boxes_[i].min.x, boxes_[i].min.y, boxes_[i].min.z};
        float mx[3] = {boxes_[i].max.x, boxes_[i].max.y, boxes_[i].max.z};
        if (ray.Entry(mn, mx, length) != INFINITY) expected.insert(ids_[i]);
      }
      float tMax = length;
      std::vector<std::uint32_t> order, ownOrder;
      walk(ray, tMax, [&](std::uint32_t id, float&) {
        EXPECT_TRUE(got.insert(id).second) << "visited twice";
        order.push_back(id);
      });
      fan.Raycast(ray, tMax, [&](std::uint32_t id, float&) { ownOrder.push_back(id); });
      ASSERT_EQ(order, ownOrder) << "ray " << r;
      ASSERT_EQ(got, expected) << "ray " << r;
      // With the reach cut at each hit, every box entered before the final reach is still seen.
      std::set<std::uint32_t> cut;
      tMax = length;
      walk(ray, tMax, [&](std::uint32_t id, float& limit) {
        cut.insert(id);
        const std::size_t i = std::find(ids_.begin(), ids_.end(), id) - ids_.begin();
        float mn[3] = {boxes_[i].min.x, boxes_[i].min.y, boxes_[i].min.z};
        float mx[3] = {boxes_[i].max.x, boxes_[i].max.y, boxes_[i].max.z};
        limit = std::min(limit, ray.Entry(mn, mx, limit) + 0.5f);
      });
      for (std::size_t i = 0; i < boxes_.size(); ++i) {
        float mn[3] = {boxes_[i].min.x, boxes_[i].min.y, boxes_[i].min.z};
        float mx[3] = {boxes_[i].max.x, boxes_[i].max.y, boxes_[i].max.z};
        if (ray.Entry(mn, mx, tMax) != INFINITY) {
          EXPECT_TRUE(cut.count(ids_[i])) << "ray " << r << " missed " << ids_[i];
        }
      }
    }
  };
  both(four);
  both(each);
}

// The lane operations give what the plain expressions give, zero signs and NaNs included, so
// the SSE and scalar builds agree.
TEST(Simd4Test, LanesMatchTheScalarExpressions) {
  const float nan = std::nanf("");
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e30f, -INFINITY, INFINITY, nan};
  for (float a : values)
    for (float b : values) {
      const simd4::F4 va = simd4::Splat(a), vb = simd4::Splat(b);
      const float mn = simd4::Min(va, vb)[2], mx = simd4::Max(va, vb)[1];
      const float emn = a < b ? a : b, emx = a > b ? a : b;
      EXPECT_EQ(std::signbit(mn), std::signbit(emn)) << a << " " << b;
      EXPECT_TRUE(mn == emn || (std::isnan(mn) && std::isnan(emn))) << a << " " << b;
      EXPECT_EQ(std::signbit(mx), std::signbit(emx)) << a << " " << b;
      EXPECT_TRUE(mx == emx || (std::isnan(mx) && std::isnan(emx))) << a << " " << b;
      EXPECT_EQ(simd4::LessEqualMask(simd4::F4{a, b, a, b}, simd4::F4{b, a, a, b}),
                (a <= b ? 1u : 0u) | (b <= a ? 2u : 0u) | (a <= a ? 4u : 0u) | (b <= b ? 8u : 0u));
    }
}

}  // namespace
