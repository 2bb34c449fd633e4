#include "engine/physics/bvh.h"

#include <algorithm>

namespace engine::physics {
namespace {

constexpr int kBins = 12;

int BinOf(float c, float lo, float scale) {
  float b = (c - lo) * scale;
  // Written so that NaN lands in bin 0 and a huge value never reaches an int conversion.
  return b >= static_cast<float>(kBins) ? kBins - 1 : (b >= 0 ? static_cast<int>(b) : 0);
}

}  // namespace

void Bvh::Clear() {
  nodes_.clear();
  items_.clear();
  itemBoxes_.clear();
}

void Bvh::Build(const std::vector<Aabb>& boxes, const std::vector<std::uint32_t>& items) {
  Clear();
  bin_.clear();
  build_.clear();
  depth_ = 0;
  std::size_t n = std::min(boxes.size(), items.size());
  if (n == 0) return;
  for (std::size_t i = 0; i < n; ++i) build_.push_back({boxes[i], boxes[i].Center(), items[i]});
  // A binary tree with at least one item per leaf has at most 2n - 1 nodes; reserving them keeps
  // node indices and addresses stable during the build.
  bin_.reserve(2 * n);
  bin_.push_back({});
  Split(0, 0, static_cast<std::uint32_t>(n), 1);
  items_.resize(n);
  itemBoxes_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Aabb& b = build_[i].box;
    items_[i] = build_[i].id;
    itemBoxes_[i] = {{b.min.x, b.min.y, b.min.z}, {b.max.x, b.max.y, b.max.z}};
  }
  nodes_.reserve(bin_.size());
  Collapse(0);
}

std::uint32_t Bvh::Collapse(std::uint32_t binIndex) {
  // Pull grandchildren up until the node has four children, opening the largest box first.
  std::uint32_t slots[4];
  int used = 0;
  const BinNode& root = bin_[binIndex];
  if (root.count > 0) {
    slots[used++] = binIndex;  // the whole tree is one leaf
  } else {
    slots[used++] = root.first;
    slots[used++] = root.first + 1;
    while (used < 4) {
      int widest = -1;
      float widestArea = -1;
      for (int k = 0; k < used; ++k) {
        const BinNode& b = bin_[slots[k]];
        if (b.count == 0 && b.box.HalfArea() > widestArea) {
          widestArea = b.box.HalfArea();
          widest = k;
        }
      }
      if (widest < 0) break;
      std::uint32_t left = bin_[slots[widest]].first;
      slots[widest] = left;
      slots[used++] = left + 1;
    }
  }
  auto index = static_cast<std::uint32_t>(nodes_.size());
  nodes_.push_back({});
  std::uint32_t child[4] = {}, count[4] = {};
  for (int k = 0; k < used; ++k) {
    const BinNode& b = bin_[slots[k]];
    if (b.count > 0) {
      child[k] = b.first;
      count[k] = b.count;
    } else {
      child[k] = Collapse(slots[k]);  // may grow nodes_: write this node afterwards, by index
    }
  }
  Node4& n = nodes_[index];
  for (int axis = 0; axis < 3; ++axis) {
    n.mn[axis] = F4{0, 0, 0, 0};
    n.mx[axis] = F4{0, 0, 0, 0};
  }
  for (int k = 0; k < used; ++k) {
    const Aabb& b = bin_[slots[k]].box;
    for (int axis = 0; axis < 3; ++axis) {
      n.mn[axis][k] = b.min[axis];
      n.mx[axis][k] = b.max[axis];
    }
    n.child[k] = child[k];
    n.count[k] = count[k];
  }
  n.usedMask = (1u << used) - 1;
  return index;
}

void Bvh::Split(std::uint32_t nodeIndex, std::uint32_t begin, std::uint32_t end, int depth) {
  Aabb bounds, centroids;
  for (std::uint32_t i = begin; i < end; ++i) {
    bounds.Grow(build_[i].box);
    centroids.Grow(build_[i].centroid);
  }
  bin_[nodeIndex].box = bounds;
  depth_ = std::max(depth_, depth);
  std::uint32_t count = end - begin;
  auto MakeLeaf = [&](std::uint32_t first, std::uint32_t last) {
    bin_[nodeIndex].first = first;
    bin_[nodeIndex].count = last - first;
  };
  if (count <= static_cast<std::uint32_t>(kLeafSize) || depth >= kMaxDepth) {
    MakeLeaf(begin, end);
    return;
  }

  // Binned SAH over all three axes; cost in units of one item test, a node visit costing one.
  float bestCost = INFINITY;
  int bestAxis = -1, bestBin = -1;
  for (int axis = 0; axis < 3; ++axis) {
    float lo = centroids.min[axis], extent = centroids.max[axis] - lo;
    if (!(extent > 0)) continue;
    float scale = kBins / extent;
    Aabb binBox[kBins];
    std::uint32_t binCount[kBins] = {};
    for (std::uint32_t i = begin; i < end; ++i) {
      int b = BinOf(build_[i].centroid[axis], lo, scale);
      binBox[b].Grow(build_[i].box);
      ++binCount[b];
    }
    float leftArea[kBins];
    std::uint32_t leftCount[kBins];
    Aabb acc;
    std::uint32_t c = 0;
    for (int b = 0; b < kBins; ++b) {
      acc.Grow(binBox[b]);
      c += binCount[b];
      leftArea[b] = acc.HalfArea();
      leftCount[b] = c;
    }
    acc = Aabb{};
    c = 0;
    for (int b = kBins - 1; b > 0; --b) {
      acc.Grow(binBox[b]);
      c += binCount[b];
      // Split between bin b-1 and bin b.
      if (leftCount[b - 1] == 0 || c == 0) continue;
      float cost = leftArea[b - 1] * static_cast<float>(leftCount[b - 1]) + acc.HalfArea() * static_cast<float>(c);
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        bestBin = b;
      }
    }
  }

  float area = bounds.HalfArea();
  std::uint32_t mid;
  if (bestAxis < 0) {
    // Every centroid in one spot: no plane separates them. Small groups stay together; large
    // ones are halved so the tree stays shallow.
    if (count <= 8) {
      MakeLeaf(begin, end);
      return;
    }
    mid = begin + count / 2;
  } else {
    if (area + bestCost >= area * static_cast<float>(count) && count <= 4) {
      MakeLeaf(begin, end);
      return;
    }
    float lo = centroids.min[bestAxis];
    float scale = kBins / (centroids.max[bestAxis] - lo);
    auto it = std::partition(build_.begin() + begin, build_.begin() + end, [&](const BuildItem& r) {
      return BinOf(r.centroid[bestAxis], lo, scale) < bestBin;
    });
    mid = static_cast<std::uint32_t>(it - build_.begin());
    if (mid == begin || mid == end) {
      // Rounding put everything on one side; fall back to a median split on that axis.
      mid = begin + count / 2;
      std::nth_element(build_.begin() + begin, build_.begin() + mid, build_.begin() + end,
                       [&](const BuildItem& a, const BuildItem& b) { return a.centroid[bestAxis] < b.centroid[bestAxis]; });
    }
  }

  auto left = static_cast<std::uint32_t>(bin_.size());
  bin_.push_back({});
  bin_.push_back({});
  bin_[nodeIndex].first = left;
  bin_[nodeIndex].count = 0;
  Split(left, begin, mid, depth + 1);
  Split(left + 1, mid, end, depth + 1);
}

}  // namespace engine::physics
