#pragma once
// The colliders a fan of rays can reach, gathered once for the whole fan: rays from one origin
// with one reach (a guard's view) all end inside one small box, so one tree query finds every
// item any of them can enter, and each ray then tests only that short list instead of walking
// the tree again.
//
// The list is sorted by each box's distance from the origin and kept four boxes to a group in
// structure-of-arrays form, so a ray tests four boxes in a handful of vector operations and
// stops at the first group that lies beyond its nearest hit so far. The box test is the tree's
// own (RayBoxTest::Entry, lane by lane), so a ray visits every item the tree walk would.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/bvh.h"
#include "engine/physics/shapes.h"
#include "engine/physics/simd4.h"

namespace engine::physics {

class RayFan {
 public:
  // Starts a fan from `origin`.
  void Begin(Vector3 origin) {
    origin_ = origin;
    items_.clear();
    groupCount_ = 0;
  }
  // A lower bound of the distance from the origin to `box`, a little below the true one so that
  // rounding in the box test can never put an entry point in front of it.
  float NearestDistance(const Aabb& box) const {
    float d2 = 0, m = 0;
    for (int i = 0; i < 3; ++i) {
      const float o = origin_[i];
      const float e = std::max(std::max(box.min[i] - o, o - box.max[i]), 0.0f);
      d2 += e * e;
      m = std::max(m, std::max(std::fabs(box.min[i]), std::fabs(box.max[i])));
    }
    return std::sqrt(d2) * (1 - 1e-5f) - (1e-4f + m * 1e-6f);
  }
  void Add(std::uint32_t id, const Aabb& box) { items_.push_back({box, NearestDistance(box), id}); }
  std::size_t size() const { return items_.size(); }
  // Sorts the gathered items by distance and packs them for the rays.
  void Seal() {
    // Which of two equally near items goes first changes nothing a ray finds: the nearest hit
    // and its tie rule do not depend on the order of the tests.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.near < b.near; });
    groupCount_ = (items_.size() + 3) / 4;
    if (groups_.size() < groupCount_) groups_.resize(groupCount_);  // every field is written below
    for (std::size_t g = 0; g < groupCount_; ++g) {
      Group& G = groups_[g];
      G.near = items_[4 * g].near;
      G.used = 0;
      for (int k = 0; k < 4; ++k) {
        const std::size_t i = 4 * g + static_cast<std::size_t>(k);
        if (i >= items_.size()) {
          for (int axis = 0; axis < 3; ++axis) G.mn[axis][k] = G.mx[axis][k] = 0;
          G.id[k] = 0;
          continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
          G.mn[axis][k] = items_[i].box.min[axis] - origin_[axis];
          G.mx[axis][k] = items_[i].box.max[axis] - origin_[axis];
        }
        G.id[k] = items_[i].id;
        G.used |= 1u << k;
      }
    }
  }

  // Visits, nearer groups first, the items whose boxes the ray enters within tMax; the ray must
  // start at the fan's origin. `leaf(id, tMax)` may lower tMax, which ends the ray's scan sooner.
  template <class Leaf>
  void Raycast(const RayBoxTest& ray, float& tMax, Leaf&& leaf) const {
    const F4 ix = Splat(ray.inv[0]), iy = Splat(ray.inv[1]), iz = Splat(ray.inv[2]);
    const F4 zero = Splat(0);
    const Group* groups = groups_.data();
    for (std::size_t gi = 0; gi < groupCount_; ++gi) {
      const Group& g = groups[gi];
      if (g.near > tMax) return;  // this group and every later one lie beyond the nearest hit
      // (min - origin) * inv as the tree's box test has it, the subtraction done once per fan.
      F4 ax = g.mn[0] * ix, bx = g.mx[0] * ix;
      F4 ay = g.mn[1] * iy, by = g.mx[1] * iy;
      F4 az = g.mn[2] * iz, bz = g.mx[2] * iz;
      F4 t0 = Max(Max(Min(ax, bx), Min(ay, by)), Max(Min(az, bz), zero));
      F4 t1 = Min(Min(Max(ax, bx), Max(ay, by)), Min(Max(az, bz), Splat(tMax)));
      unsigned mask = LessEqualMask(t0, t1) & g.used;
      while (mask) {
        const int k = __builtin_ctz(mask);
        mask &= mask - 1;
        // A hit earlier in the group may have lowered tMax past this box.
        if (t0[k] <= tMax) leaf(g.id[k], tMax);
      }
    }
  }

 private:
  using F4 = simd4::F4;
  static F4 Splat(float v) { return simd4::Splat(v); }
  static F4 Min(F4 a, F4 b) { return simd4::Min(a, b); }
  static F4 Max(F4 a, F4 b) { return simd4::Max(a, b); }
  static unsigned LessEqualMask(F4 a, F4 b) { return simd4::LessEqualMask(a, b); }

  struct Item {
    Aabb box;
    float near;
    std::uint32_t id;
  };
  struct Group {
    F4 mn[3], mx[3];  // per axis, one lane per item, less the fan's origin
    float near;       // of the group's first (nearest) item
    unsigned used;    // bit k: lane k holds an item
    std::uint32_t id[4];
  };

  Vector3 origin_;
  std::vector<Item> items_;
  std::vector<Group> groups_;  // the first groupCount_ are this fan's
  std::size_t groupCount_ = 0;
};

}  // namespace engine::physics
