#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {

// Enabled cameras of one engine, so the main-camera lookup (made every frame by camera-facing
// props) walks a handful of cameras instead of the scene.
class CameraRegistry final : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Cameras;
  std::vector<Camera*> cameras;
};

CameraRegistry* Registry() { return Engine::HasCurrent() ? &Engine::Current().Get<CameraRegistry>() : nullptr; }
CameraRegistry* FindRegistry() { return Engine::HasCurrent() ? Engine::Current().Find<CameraRegistry>() : nullptr; }

}  // namespace

Camera::~Camera() {
  // Normally gone already through OnDisable; this covers a camera torn down without it.
  if (!Engine::HasCurrent()) return;
  if (auto* r = Engine::Current().Find<CameraRegistry>()) std::erase(r->cameras, this);
}

void Camera::OnEnable() {
  if (auto* r = Registry(); r && std::find(r->cameras.begin(), r->cameras.end(), this) == r->cameras.end())
    r->cameras.push_back(this);
}

void Camera::OnDisable() {
  if (auto* r = FindRegistry()) std::erase(r->cameras, this);
}

Ref<Camera> Camera::main() {
  auto* r = FindRegistry();
  if (!r) return {};
  for (Camera* c : r->cameras)
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return Ref<Camera>(c);
  return {};
}

std::vector<Ref<Camera>> Camera::allCameras() {
  std::vector<Ref<Camera>> out;
  if (auto* r = FindRegistry())
    for (Camera* c : r->cameras)
      if (c->isActiveAndEnabled()) out.emplace_back(c);
  return out;
}

}  // namespace engine
