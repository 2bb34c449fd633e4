#pragma once
// Which mesh its object shows. The mesh is shared: the component that rebuilds it keeps a
// pointer too, and edits show on the next draw.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter final : public Component {
 public:
  // Null: nothing is drawn.
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
  // The mesh, made empty (and owned here) on first use when there is none.
  const std::shared_ptr<Mesh>& mesh() {
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    return mesh_;
  }
  void SetMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
