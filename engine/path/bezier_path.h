#pragma once
// A chain of cubic Bézier segments through anchor points, with smooth control handles computed
// from the anchors (no hand-placed handles). Open or closed into a loop.
#include <array>
#include <vector>

#include "engine/core/vector.h"

namespace engine {

class BezierPath {
 public:
  // Handle length as a fraction of the distance to the neighbouring anchor; a third follows a
  // circle through evenly spaced anchors closely and never overshoots a straight run.
  static constexpr float kAutoControlLength = 1.0f / 3.0f;

  BezierPath() = default;
  BezierPath(std::vector<Vector3> anchors, bool isClosed);

  const std::vector<Vector3>& anchors() const { return anchors_; }
  bool isClosed() const { return closed_; }
  // Open: anchors − 1; closed: one more, back to the first anchor. 0 with fewer than 2 anchors.
  int NumSegments() const;
  // Anchor, out-handle, in-handle, next anchor of segment i (0 <= i < NumSegments()).
  std::array<Vector3, 4> GetPointsInSegment(int i) const;

  static Vector3 EvaluateCubic(const std::array<Vector3, 4>& p, float t);

 private:
  void ComputeHandles();

  std::vector<Vector3> anchors_;
  std::vector<Vector3> handles_;  // two per anchor: [2i] toward the previous, [2i+1] toward the next
  bool closed_ = false;
};

}  // namespace engine
