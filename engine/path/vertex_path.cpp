/*
 * Turns a Bezier path into a polyline once, in the constructor, and answers distance and
 * nearest-point queries from it. Sampling fills points_ and cumulative_ in step, then
 * ComputeFrames sizes tangents_ and normals_ to match, so one index serves all four arrays. A
 * query first becomes a Location, an edge plus a fraction, either from a wrapped distance or by
 * projecting a world point. Interpolation happens in local space and the result passes through
 * space_ last, so moving the transform needs no resampling.
 */
#include "engine/path/vertex_path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mathf.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

constexpr float kMinEdge = 1e-6f;  // shorter sampled steps are dropped as duplicates

float ControlNetLength(const std::array<Vector3, 4>& p) {
  return Vector3::Distance(p[0], p[1]) + Vector3::Distance(p[1], p[2]) + Vector3::Distance(p[2], p[3]);
}

}  // namespace

VertexPath::VertexPath(const BezierPath& bezier, float spacing) : closed_(bezier.isClosed()) {
  const int segments = bezier.NumSegments();
  // The first anchor is stored up front because each segment adds only the points after its start,
  // and the loop below reads points_.back().
  if (!bezier.anchors().empty()) {
    points_.push_back(bezier.anchors().front());
    cumulative_.push_back(0.0f);
  }
  // Written as a negated comparison so that NaN also falls back to the default, along with zero
  // and negative spacing.
  if (!(spacing > 0) || !std::isfinite(spacing)) spacing = kDefaultSpacing;
  // The control net bounds the curve's length from above, so this keeps the point count capped.
  float netTotal = 0;
  for (int s = 0; s < segments; ++s) netTotal += ControlNetLength(bezier.GetPointsInSegment(s));
  // The second test covers a lone anchor: with no segments netTotal stays 0 and would not reveal a
  // non-finite point.
  if (!std::isfinite(netTotal) || !std::isfinite(points_.empty() ? 0.0f : points_.front().sqrMagnitude())) {
    points_.clear();  // non-finite anchors: an empty path rather than NaN everywhere
    cumulative_.clear();
    ComputeFrames();
    return;
  }
  // For example, a net of 20000 units at spacing 0.1 would need about 200000 points, so the
  // spacing rises to about 0.2.
  spacing = std::max(spacing, netTotal / static_cast<float>(kMaxPoints - 1));

  // Arc length table of one segment, reused: parameter t and length up to t.
  std::vector<float> tableT, tableS;
  for (int s = 0; s < segments; ++s) {
    const auto p = bezier.GetPointsInSegment(s);
    const float net = ControlNetLength(p);
    if (net < kMinEdge) continue;  // a repeated anchor
    // The table is four times finer than the output and has at least 16 steps: a net of 3 at
    // spacing 0.5 gives 6 * 4 = 24.
    const int fine = Mathf::Clamp(Mathf::CeilToInt(net / spacing), 4, kMaxPoints) * 4;
    tableT.assign(1, 0.0f);
    tableS.assign(1, 0.0f);
    Vector3 prev = p[0];
    for (int k = 1; k <= fine; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(fine);
      const Vector3 q = BezierPath::EvaluateCubic(p, t);
      tableT.push_back(t);
      tableS.push_back(tableS.back() + Vector3::Distance(prev, q));
      prev = q;
    }
    const float segLen = tableS.back();
    if (segLen < kMinEdge) continue;
    // The step count is rounded up and the steps share the length equally: length 1 at spacing 0.3
    // gives 4 steps of 0.25. The small subtraction absorbs rounding, so a ratio of 4.00004 stays
    // at 4 steps instead of 5.
    const int steps = Mathf::Clamp(Mathf::CeilToInt(segLen / spacing - 1e-4f), 1, kMaxPoints);
    // Targets grow with j, so the cursor never moves back and the table is walked once per
    // segment.
    std::size_t cursor = 0;
    for (int j = 1; j <= steps; ++j) {
      Vector3 q;
      if (j == steps) {
        q = p[3];  // anchors exactly
      } else {
        const float target = segLen * static_cast<float>(j) / static_cast<float>(steps);
        while (cursor + 1 < tableS.size() && tableS[cursor + 1] < target) ++cursor;
        const float span = tableS[cursor + 1] - tableS[cursor];
        // Turns a length into a curve parameter: a target of 0.5 between table lengths 0.4 and 0.6
        // gives f = 0.5, halfway between their t values.
        const float f = span > 0 ? (target - tableS[cursor]) / span : 0.0f;
        q = BezierPath::EvaluateCubic(p, Mathf::LerpUnclamped(tableT[cursor], tableT[cursor + 1], f));
      }
      // Distances add up the straight chords between kept points, not the curve's arc, which
      // matches the linear interpolation used by the queries.
      const float step = Vector3::Distance(points_.back(), q);
      if (step < kMinEdge) continue;
      points_.push_back(q);
      cumulative_.push_back(cumulative_.back() + step);
    }
  }
  ComputeFrames();
}

void VertexPath::ComputeFrames() {
  const std::size_t n = points_.size();
  tangents_.assign(n, Vector3::forward());
  normals_.assign(n, Vector3::right());
  if (n < 2) return;
  // A closed loop's last point repeats its first; its neighbours wrap past the duplicate.
  const bool loop = closed_ && n > 2 && Vector3::Distance(points_.front(), points_.back()) < 1e-4f;
  // Seeds the fallback heading, since the difference taken at the first point of a loop can
  // already be zero.
  Vector3 lastTangent = (points_[1] - points_[0]).normalized();
  Vector3 lastNormal = Vector3::right();
  for (std::size_t i = 0; i < n; ++i) {
    Vector3 a, b;
    if (i == 0) {
      // Both ends of a loop use the same two neighbours, so their tangents agree and the heading
      // does not jump at the seam.
      a = loop ? points_[n - 2] : points_[0];
      b = points_[1];
    } else if (i + 1 == n) {
      a = points_[n - 2];
      b = loop ? points_[1] : points_[n - 1];
    } else {
      a = points_[i - 1];
      b = points_[i + 1];
    }
    Vector3 t = (b - a).normalized();
    if (t.sqrMagnitude() == 0) t = lastTangent;  // a hairpin: keep the previous heading
    if (t.sqrMagnitude() == 0) t = Vector3::forward();
    tangents_[i] = lastTangent = t;
    Vector3 nrm = Vector3::Cross(Vector3::up(), t).normalized();
    if (nrm.sqrMagnitude() == 0) nrm = lastNormal;  // a vertical stretch
    normals_[i] = lastNormal = nrm;
  }
}

// At length 10, a distance of 12 becomes 2 for Loop, 8 for Reverse and 10 for Stop. Infinite
// distances cannot be folded, so they go to the end on their side.
float VertexPath::WrapDistance(float d, EndOfPathInstruction eop) const {
  const float len = length();
  if (!(len > 0)) return 0.0f;
  if (std::isnan(d)) d = 0;
  switch (eop) {
    case EndOfPathInstruction::Loop:
      if (!std::isfinite(d)) return d > 0 ? len : 0.0f;
      return Mathf::Clamp(Mathf::Repeat(d, len), 0.0f, len);
    case EndOfPathInstruction::Reverse:
      if (!std::isfinite(d)) return d > 0 ? len : 0.0f;
      return Mathf::Clamp(Mathf::PingPong(d, len), 0.0f, len);
    case EndOfPathInstruction::Stop:
    default:
      return Mathf::Clamp(d, 0.0f, len);
  }
}

// With cumulative distances 0, 1, 2, a distance of 1.5 gives index 1 and t 0.5. The full length 2
// gives index 1 and t 1 after the clamp.
VertexPath::Location VertexPath::Locate(float distance, EndOfPathInstruction eop) const {
  const int n = NumPoints();
  if (n < 2) return {};
  const float d = WrapDistance(distance, eop);
  // Last point whose cumulative distance is <= d, kept off the final point so [i, i+1] exists.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  int i = static_cast<int>(it - cumulative_.begin()) - 1;
  i = Mathf::Clamp(i, 0, n - 2);
  const auto ui = static_cast<std::size_t>(i);
  const float edge = cumulative_[ui + 1] - cumulative_[ui];
  const float t = edge > 0 ? Mathf::Clamp01((d - cumulative_[ui]) / edge) : 0.0f;
  return {i, t};
}

Vector3 VertexPath::LocalPointAt(Location l) const {
  if (points_.empty()) return Vector3::zero();
  const auto i = static_cast<std::size_t>(l.index);
  // A single point has no edge to interpolate, so the default Location returns that point.
  if (i + 1 >= points_.size()) return points_[std::min(i, points_.size() - 1)];
  return Vector3::LerpUnclamped(points_[i], points_[i + 1], l.t);
}

Vector3 VertexPath::LocalDirectionAt(Location l) const {
  if (points_.size() < 2) return tangents_.empty() ? Vector3::forward() : tangents_.front();
  const auto i = static_cast<std::size_t>(l.index);
  Vector3 d = Vector3::LerpUnclamped(tangents_[i], tangents_[i + 1], l.t).normalized();
  // Opposite tangents can cancel out when blended halfway; the edge itself then supplies the
  // direction.
  if (d.sqrMagnitude() == 0) d = (points_[i + 1] - points_[i]).normalized();
  if (d.sqrMagnitude() == 0) d = Vector3::forward();
  return d;
}

Vector3 VertexPath::ToWorld(Vector3 p) const {
  const Transform* s = space_.Get();
  return s ? s->TransformPoint(p) : p;
}

Vector3 VertexPath::ToWorldDirection(Vector3 d) const {
  const Transform* s = space_.Get();
  return s ? s->TransformDirection(d) : d;
}

Vector3 VertexPath::GetPoint(int i) const {
  if (i < 0 || i >= NumPoints()) return ToWorld(Vector3::zero());
  return ToWorld(points_[static_cast<std::size_t>(i)]);
}

Vector3 VertexPath::GetPointAtDistance(float distance, EndOfPathInstruction eop) const {
  if (points_.empty()) return ToWorld(Vector3::zero());
  return ToWorld(LocalPointAt(Locate(distance, eop)));
}

Vector3 VertexPath::GetDirectionAtDistance(float distance, EndOfPathInstruction eop) const {
  return ToWorldDirection(LocalDirectionAt(Locate(distance, eop))).normalized();
}

Quaternion VertexPath::GetRotationAtDistance(float distance, EndOfPathInstruction eop) const {
  const Vector3 dir = GetDirectionAtDistance(distance, eop);
  return Quaternion::LookRotation(dir, ToWorldDirection(Vector3::up()));
}

// Projects the point onto each edge, clamped to its ends, and keeps the smallest squared distance.
// The strict comparison lets the earliest edge win a tie, such as at the repeated point of a loop.
VertexPath::Location VertexPath::ClosestLocation(Vector3 worldPoint) const {
  const int n = NumPoints();
  if (n < 2) return {};
  const Transform* s = space_.Get();
  // Nearest points are the same in local space under a rotation and a uniform scale.
  const Vector3 p = s ? s->InverseTransformPoint(worldPoint) : worldPoint;
  Location best;
  float bestSqr = INFINITY;
  for (int i = 0; i + 1 < n; ++i) {
    const Vector3 a = points_[static_cast<std::size_t>(i)], b = points_[static_cast<std::size_t>(i) + 1];
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    const float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
    const float d2 = (a + ab * t - p).sqrMagnitude();
    if (d2 < bestSqr) {
      bestSqr = d2;
      best = {i, t};
    }
  }
  return best;
}

float VertexPath::GetClosestDistanceAlongPath(Vector3 worldPoint) const {
  if (NumPoints() < 2) return 0.0f;
  const Location l = ClosestLocation(worldPoint);
  const auto i = static_cast<std::size_t>(l.index);
  return Mathf::LerpUnclamped(cumulative_[i], cumulative_[i + 1], l.t);
}

Vector3 VertexPath::GetClosestPointOnPath(Vector3 worldPoint) const {
  if (points_.empty()) return ToWorld(Vector3::zero());
  return ToWorld(LocalPointAt(ClosestLocation(worldPoint)));
}

}  // namespace engine
