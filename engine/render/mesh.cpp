/*
 * Stores triangle data and puts off derived parts until they are read. Setters first call
 * BeforeEdit, which runs a deferred build and works out requested normals from the old data,
 * before they replace an array. Vertices have to be set before the triangles that use them,
 * because indices are checked against the vertex count of that moment. Renderers notice edits
 * through version_.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/core/debug.h"

namespace engine {

void Mesh::Warn(const std::string& what) {
  if (warned_) return;
  warned_ = true;
  Debug::LogWarning("Mesh '" + name + "': " + what);
}

void Mesh::RunPending() const {
  // Taken out first: the build's own edits and reads must not run it again.
  std::function<void()> build = std::move(pending_);
  // A moved-from std::function has an unspecified state, so it is nulled explicitly; if it still
  // held a target, the build's own edits would run it again.
  pending_ = nullptr;
  build();
}

void Mesh::SetVertices(const std::vector<Vector3>& v) {
  BeforeEdit();  // an edit applies to the data as the deferred build would have left it
  vertices_.assign(v.begin(), v.end());
  VerticesChanged();
}

void Mesh::SetVertices(std::vector<Vector3>&& v) {
  BeforeEdit();
  vertices_.swap(v);
  v.clear();
  VerticesChanged();
}

void Mesh::VerticesChanged() {
  const int n = vertexCount();
  if (std::any_of(triangles_.begin(), triangles_.end(), [n](int i) { return i >= n; })) {
    Warn("vertices set below the triangles' indices; triangles dropped");
    triangles_.clear();
  }
  if (!normals_.empty()) normals_.resize(vertices_.size(), Vector3::up());
  boundsStale_ = true;
  ++version_;
}

bool Mesh::TrianglesAccepted(const std::vector<int>& t, int submesh) {
  BeforeEdit();
  // Raised before the checks, since a refusal can still change the mesh by clearing its triangles.
  ++version_;
  if (submesh != 0) {
    Warn("only sub-mesh 0 exists; triangles ignored");
    return false;
  }
  if (t.size() % 3 != 0) {
    Warn("triangle index count " + std::to_string(t.size()) + " is not a multiple of 3; triangles cleared");
    triangles_.clear();
    return false;
  }
  const int n = vertexCount();
  // One pass for the least and greatest index, which the compiler can do several at a time.
  int lo = 0, hi = 0;
  for (int i : t) {
    lo = std::min(lo, i);
    hi = std::max(hi, i);
  }
  // lo and hi start at 0, so without the empty test an empty list on a mesh with no vertices would
  // be refused (0 >= 0).
  if (!t.empty() && (lo < 0 || hi >= n)) {
    Warn("a triangle index lies outside the " + std::to_string(n) + " vertices; triangles cleared");
    triangles_.clear();
    return false;
  }
  return true;
}

void Mesh::SetTriangles(const std::vector<int>& t, int submesh) {
  if (TrianglesAccepted(t, submesh)) triangles_.assign(t.begin(), t.end());
}

void Mesh::SetTriangles(std::vector<int>&& t, int submesh) {
  if (!TrianglesAccepted(t, submesh)) return;
  triangles_.swap(t);
  t.clear();
}

void Mesh::SetNormals(const std::vector<Vector3>& n) {
  BeforeEdit();
  if (n.size() != vertices_.size()) {
    Warn("normal count differs from vertex count; normals ignored");
    return;
  }
  normals_.assign(n.begin(), n.end());
  ++version_;
}

void Mesh::RecalculateNormals() {
  BeforeEdit();
  normalsStale_ = true;
  ++version_;
}

void Mesh::ComputeNormals() const {
  normalsStale_ = false;
  normals_.assign(vertices_.size(), Vector3::zero());
  // For corners (0,0,0), (0,0,1), (1,0,0) the cross product is (0,1,0): length 1 for an area of
  // 0.5, pointing up.
  for (std::size_t k = 0; k + 2 < triangles_.size(); k += 3) {
    const auto a = static_cast<std::size_t>(triangles_[k]);
    const auto b = static_cast<std::size_t>(triangles_[k + 1]);
    const auto c = static_cast<std::size_t>(triangles_[k + 2]);
    // Unnormalised: its length is twice the face's area, which weights the average.
    const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += face;
    normals_[b] += face;
    normals_[c] += face;
  }
  for (Vector3& n : normals_) {
    const float m = n.magnitude();
    n = m > 1e-12f ? n / m : Vector3::up();
  }
}

void Mesh::RecalculateBounds() {
  Settled();
  boundsStale_ = true;
}

void Mesh::ComputeBounds() const {
  boundsStale_ = false;
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Seeded from a real vertex, not zero, so the box need not contain the origin: x from 2 to 6
  // gives centre 4 and extent 2.
  Vector3 lo = vertices_.front(), hi = vertices_.front();
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::Clear() {
  // The normals are about to be discarded, so only a pending build is run, not ComputeNormals;
  // left pending, it would refill the mesh on the next read.
  Settled();
  vertices_.clear();
  triangles_.clear();
  normals_.clear();
  normalsStale_ = boundsStale_ = false;
  bounds_ = {};
  ++version_;
}

}  // namespace engine
