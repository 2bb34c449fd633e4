// The hierarchy alone: it must visit exactly the items a plain loop finds, and stay shallow.
#include "engine/physics/bvh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/random.h"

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

}  // namespace
