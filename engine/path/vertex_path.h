#pragma once
// A spline sampled into evenly spaced points with cumulative distances: the form every path
// query works on. Points are stored in the local space of the path's provider and returned in
// world space through its transform (world = local when the path has no space).
//
// Distances are in the provider's local units (world units for an unscaled provider). Queries
// never divide by zero: an empty path answers the space's origin, a single point or a path of
// length 0 answers its first point.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/quaternion.h"
#include "engine/path/bezier_path.h"

namespace engine {

class Transform;

// What a distance beyond either end means.
enum class EndOfPathInstruction { Loop = 0, Reverse = 1, Stop = 2 };

class VertexPath {
 public:
  static constexpr float kDefaultSpacing = 0.1f;
  static constexpr int kMaxPoints = 100000;  // spacing is coarsened to stay under this

  VertexPath() = default;
  // Samples every segment at `spacing` local units (each anchor kept exactly).
  VertexPath(const BezierPath& bezier, float spacing);

  int NumPoints() const { return static_cast<int>(points_.size()); }
  bool isClosedLoop() const { return closed_; }
  float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  // Local-space data, one entry per point. A closed loop repeats its first point at the end.
  const std::vector<Vector3>& localPoints() const { return points_; }
  const std::vector<Vector3>& localTangents() const { return tangents_; }
  // Horizontal normals: up × tangent (the right-hand side when looking along the path).
  const std::vector<Vector3>& localNormals() const { return normals_; }
  const std::vector<float>& cumulativeLengthAtEachVertex() const { return cumulative_; }

  // World point i; the space's origin when i is out of range.
  Vector3 GetPoint(int i) const;
  Vector3 GetPointAtDistance(float distance, EndOfPathInstruction eop = EndOfPathInstruction::Loop) const;
  // Unit world direction of travel at the distance (forward of the space for an empty path).
  Vector3 GetDirectionAtDistance(float distance, EndOfPathInstruction eop = EndOfPathInstruction::Loop) const;
  // Looks along the direction of travel, with the space's up as up.
  Quaternion GetRotationAtDistance(float distance, EndOfPathInstruction eop = EndOfPathInstruction::Loop) const;
  // Distance along the path of the path point nearest to a world point; 0 for an empty path.
  float GetClosestDistanceAlongPath(Vector3 worldPoint) const;
  Vector3 GetClosestPointOnPath(Vector3 worldPoint) const;

  // Folds any distance into 0..length by the rule (NaN counts as 0).
  float WrapDistance(float distance, EndOfPathInstruction eop) const;

  // The transform whose local space the points are in; null: world space.
  void SetSpace(Ref<Transform> space) { space_ = space; }

 private:
  struct Location {
    int index = 0;  // point index; the location lies between index and index + 1
    float t = 0;    // 0..1 along that edge
  };
  Location Locate(float distance, EndOfPathInstruction eop) const;
  Vector3 LocalPointAt(Location l) const;
  Vector3 LocalDirectionAt(Location l) const;
  Vector3 ToWorld(Vector3 p) const;
  Vector3 ToWorldDirection(Vector3 d) const;
  Location ClosestLocation(Vector3 worldPoint) const;
  void ComputeFrames();

  std::vector<Vector3> points_;
  std::vector<Vector3> tangents_;
  std::vector<Vector3> normals_;
  std::vector<float> cumulative_;
  bool closed_ = false;
  Ref<Transform> space_;
};

}  // namespace engine
