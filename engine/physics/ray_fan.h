#pragma once
// The colliders a fan of rays can reach, gathered once for the whole fan: rays from one origin
// with one reach (a guard's view) all end inside one small box, so one tree query finds every
// item any of them can enter, and each ray then tests only that short list instead of walking
// the tree again.
//
// The list is sorted by each box's distance from the origin and kept four boxes to a group in
// structure-of-arrays form, so a ray tests four boxes in a handful of vector operations and
// stops at the first group that lies beyond its nearest hit so far. Where vectors lower to
// scalar code (the web build without wasm SIMD) the lanes go one at a time instead, with the
// per-box min and max of the slab test settled once per ray. The box test gives the tree's own
// values (RayBoxTest::Entry, lane by lane), so a ray visits every item the tree walk would.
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
          // An inside-out box of infinities, which the lane-by-lane test never enters.
          for (int axis = 0; axis < 3; ++axis) {
            G.lim[Lane(0, axis, k)] = INFINITY;
            G.lim[Lane(1, axis, k)] = -INFINITY;
          }
          G.id[k] = 0;
          continue;  // and its bit in used stays clear
        }
        for (int axis = 0; axis < 3; ++axis) {
          G.lim[Lane(0, axis, k)] = items_[i].box.min[axis] - origin_[axis];
          G.lim[Lane(1, axis, k)] = items_[i].box.max[axis] - origin_[axis];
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
    if constexpr (simd4::kVectorUnit) RaycastFour(ray, tMax, leaf);
    else RaycastEach(ray, tMax, leaf);
  }
  // Raycast's two ways, which visit the same items in the same order: four boxes at a time in
  // vector lanes, and lane by lane where four lanes cost four times one.
  template <class Leaf>
  void RaycastFour(const RayBoxTest& ray, float& tMax, Leaf&& leaf) const {
    const Group* groups = groups_.data();
    const F4 ix = Splat(ray.inv[0]), iy = Splat(ray.inv[1]), iz = Splat(ray.inv[2]);
    const F4 zero = Splat(0);
    for (std::size_t gi = 0; gi < groupCount_; ++gi) {
      const Group& g = groups[gi];
      if (g.near > tMax) return;  // this group and every later one lie beyond the nearest hit
      // (min - origin) * inv as the tree's box test has it, the subtraction done once per fan.
      F4 ax = Load(g.lim + Lane(0, 0, 0)) * ix, bx = Load(g.lim + Lane(1, 0, 0)) * ix;
      F4 ay = Load(g.lim + Lane(0, 1, 0)) * iy, by = Load(g.lim + Lane(1, 1, 0)) * iy;
      F4 az = Load(g.lim + Lane(0, 2, 0)) * iz, bz = Load(g.lim + Lane(1, 2, 0)) * iz;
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
  template <class Leaf>
  void RaycastEach(const RayBoxTest& ray, float& tMax, Leaf&& leaf) const {
    const Group* groups = groups_.data();
    // Multiplying by the reciprocal keeps order (reversing it when that is negative), so the
    // sign of each axis says which of a slab's planes gives the smaller distance, the entry,
    // once for all boxes: the values RaycastFour's min and max pick, without them (boxes are
    // never inside out: a shape's bounds have min <= max on every axis).
    int enter[3], exit[3];  // per axis, where the entry and exit planes' lanes start in lim
    for (int axis = 0; axis < 3; ++axis) {
      const int side = std::signbit(ray.inv[axis]) ? 1 : 0;
      enter[axis] = Lane(side, axis, 0);
      exit[axis] = Lane(1 - side, axis, 0);
    }
    const float ix = ray.inv[0], iy = ray.inv[1], iz = ray.inv[2];
    for (std::size_t gi = 0; gi < groupCount_; ++gi) {
      const Group& g = groups[gi];
      if (g.near > tMax) return;
      const float* lim = g.lim;
      const float *nx = lim + enter[0], *ny = lim + enter[1], *nz = lim + enter[2];
      const float *fx = lim + exit[0], *fy = lim + exit[1], *fz = lim + exit[2];
      auto enters = [&](int k, float reach) {
        const float t0 = Hi(Hi(nx[k] * ix, ny[k] * iy), Hi(nz[k] * iz, 0.0f));
        const float t1 = Lo(Lo(fx[k] * ix, fy[k] * iy), Lo(fz[k] * iz, reach));
        return t0 <= t1;
      };
      // All four first, free of branches; the rare box entered then calls the leaf.
      unsigned mask = static_cast<unsigned>(enters(0, tMax)) | static_cast<unsigned>(enters(1, tMax)) << 1 |
                      static_cast<unsigned>(enters(2, tMax)) << 2 | static_cast<unsigned>(enters(3, tMax)) << 3;
      bool first = true;
      while (mask) {
        const int k = __builtin_ctz(mask);
        mask &= mask - 1;
        // Against the reach as it stands: a hit earlier in the group may have lowered it.
        if (first || enters(k, tMax)) leaf(g.id[k], tMax);
        first = false;
      }
    }
  }

 private:
  using F4 = simd4::F4;
  static F4 Splat(float v) { return simd4::Splat(v); }
  static F4 Min(F4 a, F4 b) { return simd4::Min(a, b); }
  static F4 Max(F4 a, F4 b) { return simd4::Max(a, b); }
  static unsigned LessEqualMask(F4 a, F4 b) { return simd4::LessEqualMask(a, b); }
  static F4 Load(const float* p) { return simd4::Load(p); }
  // The lanes' Min and Max, one float at a time.
  static float Lo(float a, float b) { return a < b ? a : b; }
  static float Hi(float a, float b) { return a > b ? a : b; }
  static constexpr int Lane(int side, int axis, int item) { return 12 * side + 4 * axis + item; }


  struct Item {
    Aabb box;
    float near;
    std::uint32_t id;
  };
  struct Group {
    // The boxes' corners less the fan's origin, at Lane(side, axis, item): side 0 the minimum
    // corner, 1 the maximum one; the four items of an axis side by side.
    alignas(16) float lim[24];
    float near;     // of the group's first (nearest) item
    unsigned used;  // bit k: lane k holds an item
    std::uint32_t id[4];
  };

  Vector3 origin_;
  std::vector<Item> items_;
  std::vector<Group> groups_;  // the first groupCount_ are this fan's
  std::size_t groupCount_ = 0;
};

}  // namespace engine::physics
