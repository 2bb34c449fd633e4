#include "engine/path/bezier_path.h"

namespace engine {

BezierPath::BezierPath(std::vector<Vector3> anchors, bool isClosed)
    : anchors_(std::move(anchors)), closed_(isClosed) {
  ComputeHandles();
}

int BezierPath::NumSegments() const {
  const int n = static_cast<int>(anchors_.size());
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

void BezierPath::ComputeHandles() {
  const std::size_t n = anchors_.size();
  handles_.assign(n * 2, Vector3::zero());
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3 a = anchors_[i];
    const bool hasPrev = closed_ ? n > 1 : i > 0;
    const bool hasNext = closed_ ? n > 1 : i + 1 < n;
    // The handle line is perpendicular to the bisector of the two neighbour directions, so a
    // straight run of anchors stays exactly straight.
    Vector3 dir = Vector3::zero();
    float toPrev = 0, toNext = 0;
    if (hasPrev) {
      Vector3 off = anchors_[(i + n - 1) % n] - a;
      toPrev = off.magnitude();
      dir += off.normalized();
    }
    if (hasNext) {
      Vector3 off = anchors_[(i + 1) % n] - a;
      toNext = off.magnitude();
      dir -= off.normalized();
    }
    dir = dir.normalized();  // zero at a cusp: the handles then sit on the anchor
    handles_[2 * i] = a + dir * (toPrev * kAutoControlLength);
    handles_[2 * i + 1] = a - dir * (toNext * kAutoControlLength);
  }
}

std::array<Vector3, 4> BezierPath::GetPointsInSegment(int i) const {
  const std::size_t n = anchors_.size();
  if (i < 0 || i >= NumSegments()) return {Vector3::zero(), Vector3::zero(), Vector3::zero(), Vector3::zero()};
  const std::size_t a = static_cast<std::size_t>(i), b = (a + 1) % n;
  return {anchors_[a], handles_[2 * a + 1], handles_[2 * b], anchors_[b]};
}

Vector3 BezierPath::EvaluateCubic(const std::array<Vector3, 4>& p, float t) {
  const float u = 1 - t;
  return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
}

}  // namespace engine
