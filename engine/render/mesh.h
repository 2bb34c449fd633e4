#pragma once
// A run-time triangle mesh (the view fans): vertices, triangle indices, normals, bounds, in the
// local space of the object that draws it. Shared by std::shared_ptr between the code that
// rebuilds it and the MeshFilter that shows it. Its maker may defer the data to the first read:
// a mesh that only a renderer reads then costs nothing in a frame that draws nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/vector.h"

namespace engine {

// Axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
};

class Mesh {
 public:
  explicit Mesh(std::string meshName = {}) : name(std::move(meshName)) {}

  std::string name;

  // Every read first runs a deferred build, if one is pending.
  const std::vector<Vector3>& vertices() const { return Settled().vertices_; }
  const std::vector<int>& triangles() const { return Settled().triangles_; }
  // One per vertex, or empty before RecalculateNormals / SetNormals.
  const std::vector<Vector3>& normals() const { return SettledNormals().normals_; }
  const Bounds& bounds() const {
    const Mesh& m = Settled();
    if (m.boundsStale_) m.ComputeBounds();
    return m.bounds_;
  }
  int vertexCount() const { return static_cast<int>(Settled().vertices_.size()); }
  // Changes on every edit, so a renderer knows when to upload again.
  std::uint64_t version() const { return Settled().version_; }

  // `build` makes the data when it is next read or edited, once: the mesh then reads as if it
  // had been built at once, from the state of that moment. A new deferral replaces a pending
  // one. `build` edits this mesh through its maker's own pointer.
  void DeferBuild(std::function<void()> build) {
    pending_ = std::move(build);
    ++version_;
  }
  bool buildPending() const { return static_cast<bool>(pending_); }

  // Copies into the mesh's own storage, which keeps its capacity across frames. Triangles
  // that would index past the new vertices are dropped (with a warning); bounds follow.
  void SetVertices(const std::vector<Vector3>& v);
  // The same, taking `v`'s storage and handing back the mesh's old one, emptied: a maker that
  // refills its array every frame then copies nothing and both keep their capacity.
  void SetVertices(std::vector<Vector3>&& v);
  // Refused with a warning, leaving the triangles empty, when the count is not a multiple of 3
  // or an index is outside the vertices. Only sub-mesh 0 exists.
  void SetTriangles(const std::vector<int>& t, int submesh = 0);
  // The same, taking `t`'s storage (and handing back the old one, emptied) when it is accepted.
  void SetTriangles(std::vector<int>&& t, int submesh = 0);
  // Refused with a warning unless there is exactly one per vertex.
  void SetNormals(const std::vector<Vector3>& n);
  // Area-weighted average of the faces around each vertex; faces wind clockwise seen from their
  // front (left-handed), so a fan laid out by increasing heading faces up. A vertex on no face
  // (or only on degenerate ones) gets (0, 1, 0), never a zero or NaN normal. Worked out when
  // the normals are next read, or before the next edit, from the mesh as it is now.
  void RecalculateNormals();
  // Bounds follow the vertices by themselves (worked out when read); this is for callers that
  // ask anyway.
  void RecalculateBounds();
  // Empties every array (keeping capacity).
  void Clear();

 private:
  void Warn(const std::string& what);
  const Mesh& Settled() const {
    if (pending_) [[unlikely]] RunPending();
    return *this;
  }
  const Mesh& SettledNormals() const {
    const Mesh& m = Settled();
    if (m.normalsStale_) m.ComputeNormals();
    return m;
  }
  // Every edit starts from the data as reads would see it.
  void BeforeEdit() { SettledNormals(); }
  void RunPending() const;
  void ComputeNormals() const;
  void ComputeBounds() const;
  bool TrianglesAccepted(const std::vector<int>& t, int submesh);
  void VerticesChanged();

  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  // Worked out on demand from the vertices (and triangles), hence mutable.
  mutable std::vector<Vector3> normals_;
  mutable Bounds bounds_;
  mutable bool normalsStale_ = false;  // RecalculateNormals asked, not worked out yet
  mutable bool boundsStale_ = false;
  std::uint64_t version_ = 0;
  bool warned_ = false;  // one warning per mesh: rebuilt every frame, it would flood the log
  // The deferred build; reads run it from const accessors, so it is mutable.
  mutable std::function<void()> pending_;
};

}  // namespace engine
