#pragma once
// A bounding-volume hierarchy over item boxes. Built top-down as a binary tree with binned
// surface-area heuristic splits, then collapsed into four-wide nodes whose child boxes sit side
// by side, so one ray or box test covers four children in a handful of vector operations (SSE on
// desktops, NEON on phones, through the compiler's generic vectors).
//
// Items are plain ids (the physics world's proxy slots); what a leaf means is the caller's
// business, so the same tree serves rays, sphere overlaps and trigger pairs. Rebuilding reuses
// the tree's buffers: after the first builds nothing is allocated.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/shapes.h"
#include "engine/physics/simd4.h"

namespace engine::physics {

// A ray prepared for box tests: reciprocal direction with zero components replaced by a huge
// finite value, so a ray lying in a box's face plane never computes 0 * inf.
struct RayBoxTest {
  float o[3], inv[3];
  RayBoxTest(Vector3 origin, Vector3 d) {
    auto recip = [](float v) { return std::fabs(v) > 1e-30f ? 1.0f / v : std::copysign(1e30f, v); };
    o[0] = origin.x; o[1] = origin.y; o[2] = origin.z;
    inv[0] = recip(d.x); inv[1] = recip(d.y); inv[2] = recip(d.z);
  }
  // Entry distance into [mn, mx] clamped at 0, or +inf when the ray misses it within tMax.
  // Branch-free: the slab order depends on the direction's signs, which min/max absorb.
  float Entry(const float mn[3], const float mx[3], float tMax) const {
    float t0 = 0, t1 = tMax;
    for (int i = 0; i < 3; ++i) {
      float a = (mn[i] - o[i]) * inv[i];
      float b = (mx[i] - o[i]) * inv[i];
      t0 = std::max(t0, std::min(a, b));
      t1 = std::min(t1, std::max(a, b));
    }
    return t0 <= t1 ? t0 : INFINITY;
  }
};

class Bvh {
 public:
  // Builds over items[i] with boxes[i].
  void Build(const std::vector<Aabb>& boxes, const std::vector<std::uint32_t>& items);
  void Clear();
  bool empty() const { return nodes_.empty(); }
  std::size_t itemCount() const { return items_.size(); }
  // The items as the leaves hold them.
  const std::vector<std::uint32_t>& items() const { return items_; }
  // Keeps the tree's shape and gives every item the box `boxOf(id)`, then every node the union of
  // what it holds. Children sit after their parent in nodes_, so one backward pass does it.
  template <class BoxOf>
  void Refit(BoxOf&& boxOf) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Aabb b = boxOf(items_[i]);
      itemBoxes_[i] = {{b.min.x, b.min.y, b.min.z}, {b.max.x, b.max.y, b.max.z}};
    }
    for (std::size_t n = nodes_.size(); n-- > 0;) {
      Node4& node = nodes_[n];
      for (int k = 0; k < 4; ++k) {
        if (!((node.usedMask >> k) & 1)) continue;
        Aabb box;
        if (node.count[k] > 0) {
          for (std::uint32_t i = node.child[k], end = node.child[k] + node.count[k]; i < end; ++i) {
            const ItemBox& b = itemBoxes_[i];
            box.Grow(Aabb{{b.mn[0], b.mn[1], b.mn[2]}, {b.mx[0], b.mx[1], b.mx[2]}});
          }
        } else {
          const Node4& c = nodes_[node.child[k]];
          for (int j = 0; j < 4; ++j)
            if ((c.usedMask >> j) & 1)
              box.Grow(Aabb{{c.mn[0][j], c.mn[1][j], c.mn[2][j]}, {c.mx[0][j], c.mx[1][j], c.mx[2][j]}});
        }
        for (int axis = 0; axis < 3; ++axis) {
          node.mn[axis][k] = box.min[axis];
          node.mx[axis][k] = box.max[axis];
        }
      }
    }
  }
  std::size_t nodeCount() const { return nodes_.size(); }
  int depth() const { return depth_; }  // of the binary tree before collapsing

  // Visits the items whose boxes the ray enters within tMax, nearer boxes first. `leaf(id, tMax)`
  // may lower tMax (a closer hit), which prunes the rest of the walk.
  template <class Leaf>
  void Raycast(const RayBoxTest& ray, float& tMax, Leaf&& leaf) const {
    if (nodes_.empty()) return;
    const F4 ox = Splat(ray.o[0]), oy = Splat(ray.o[1]), oz = Splat(ray.o[2]);
    const F4 ix = Splat(ray.inv[0]), iy = Splat(ray.inv[1]), iz = Splat(ray.inv[2]);
    const F4 zero = Splat(0);
    Entry stack[kStackSize];
    int sp = 0;
    Entry e{0, 0, 0, 0};  // the root
    for (;;) {
      if (e.count > 0) {
        if (e.count == 1) {
          leaf(items_[e.ref], tMax);  // the lane's box was the item's own
        } else {
          for (std::uint32_t i = e.ref, end = e.ref + e.count; i < end; ++i) {
            // The item's own box first: far cheaper than the exact test it guards.
            const ItemBox& b = itemBoxes_[i];
            if (ray.Entry(b.mn, b.mx, tMax) != INFINITY) leaf(items_[i], tMax);
          }
        }
      } else {
        const Node4& n = nodes_[e.ref];
        F4 ax = (n.mn[0] - ox) * ix, bx = (n.mx[0] - ox) * ix;
        F4 ay = (n.mn[1] - oy) * iy, by = (n.mx[1] - oy) * iy;
        F4 az = (n.mn[2] - oz) * iz, bz = (n.mx[2] - oz) * iz;
        F4 t0 = Max(Max(Min(ax, bx), Min(ay, by)), Max(Min(az, bz), zero));
        F4 t1 = Min(Min(Max(ax, bx), Max(ay, by)), Min(Max(az, bz), Splat(tMax)));
        unsigned mask = simd4::LessEqualMask(t0, t1) & n.usedMask;  // the children the ray enters in time
        // Go on with the nearest hit child at once and push the others. The selects compile to
        // conditional moves: which child is nearest is a coin toss the branch predictor loses.
        Entry nearest{0, 0, INFINITY, 0};
        while (mask) {
          int k = __builtin_ctz(mask);
          mask &= mask - 1;
          Entry c{n.child[k], n.count[k], t0[k], 0};
          bool closer = c.t < nearest.t;
          stack[sp] = closer ? nearest : c;
          sp += stack[sp].t != INFINITY;
          nearest = closer ? c : nearest;
        }
        if (nearest.t != INFINITY) {
          e = nearest;
          continue;
        }
      }
      // Next: the most recently pushed entry the ray still reaches before its current end.
      do {
        if (sp == 0) return;
        e = stack[--sp];
      } while (e.t > tMax);
    }
  }

  // Visits every item whose box overlaps `q`.
  template <class Leaf>
  void Query(const Aabb& q, Leaf&& leaf) const {
    if (nodes_.empty()) return;
    const F4 qnx = Splat(q.min.x), qny = Splat(q.min.y), qnz = Splat(q.min.z);
    const F4 qxx = Splat(q.max.x), qxy = Splat(q.max.y), qxz = Splat(q.max.z);
    std::uint32_t stack[kStackSize];
    int sp = 0;
    stack[sp++] = 0;
    while (sp > 0) {
      const Node4& n = nodes_[stack[--sp]];
      auto in = (n.mn[0] <= qxx) & (n.mx[0] >= qnx) & (n.mn[1] <= qxy) & (n.mx[1] >= qny) & (n.mn[2] <= qxz) &
                (n.mx[2] >= qnz);
      unsigned mask = simd4::LaneMask(in) & n.usedMask;
      while (mask) {
        int k = __builtin_ctz(mask);
        mask &= mask - 1;
        if (n.count[k] == 0) {
          stack[sp++] = n.child[k];
          continue;
        }
        if (n.count[k] == 1) {
          leaf(items_[n.child[k]]);  // the lane's box was the item's own
          continue;
        }
        for (std::uint32_t i = n.child[k], end = n.child[k] + n.count[k]; i < end; ++i) {
          const ItemBox& b = itemBoxes_[i];
          if (b.mn[0] <= q.max.x && b.mx[0] >= q.min.x && b.mn[1] <= q.max.y && b.mx[1] >= q.min.y &&
              b.mn[2] <= q.max.z && b.mx[2] >= q.min.z)
            leaf(items_[i]);
        }
      }
    }
  }

  // Past this depth of the binary build a node becomes a leaf, which bounds the stacks.
  static constexpr int kMaxDepth = 48;
  static constexpr int kLeafSize = 2;

 private:
  using F4 = simd4::F4;
  static F4 Splat(float v) { return simd4::Splat(v); }
  static F4 Min(F4 a, F4 b) { return simd4::Min(a, b); }
  static F4 Max(F4 a, F4 b) { return simd4::Max(a, b); }

  // Four child boxes in structure-of-arrays form.
  struct Node4 {
    F4 mn[3], mx[3];          // per axis, one lane per child
    std::uint32_t child[4];   // inner child: its node index; leaf child: its first item
    std::uint32_t count[4];   // leaf child: its item count; inner child: 0
    unsigned usedMask;        // bit k set: lane k holds a child
  };
  struct Entry {
    std::uint32_t ref, count;  // as Node4::child / count
    float t;                   // entry distance of the ray into the box
    std::uint32_t pad;         // 16 bytes: one move per copy
  };
  // Each level goes on with one child and pushes at most three.
  static constexpr int kStackSize = 3 * kMaxDepth + 8;

  struct BinNode {
    Aabb box;
    std::uint32_t first;  // leaf: first item; inner: left child (right = left + 1)
    std::uint32_t count;  // leaf: item count; inner: 0
  };
  struct BuildItem {
    Aabb box;
    Vector3 centroid;
    std::uint32_t id;
  };
  struct ItemBox {
    float mn[3], mx[3];
  };
  void Split(std::uint32_t nodeIndex, std::uint32_t begin, std::uint32_t end, int depth);
  std::uint32_t Collapse(std::uint32_t binIndex);

  std::vector<Node4> nodes_;
  std::vector<std::uint32_t> items_;
  std::vector<ItemBox> itemBoxes_;  // parallel to items_
  std::vector<BinNode> bin_;        // build scratch, kept for reuse
  std::vector<BuildItem> build_;
  int depth_ = 0;
};

}  // namespace engine::physics
