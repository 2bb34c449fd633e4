#pragma once
// A view into the scene for the renderer. Camera::main() is how game code finds the camera.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Camera final : public Behaviour {
 public:
  float fieldOfView = 60.0f;    // vertical, degrees
  float nearClipPlane = 0.3f;   // world units
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units, when orthographic
  float depth = 0;                // drawing order: lower first

  // The first enabled camera on an active object tagged "MainCamera", in the order cameras
  // were enabled; null when there is none.
  static Ref<Camera> main();
  // Every enabled camera on an active object, in enable order.
  static std::vector<Ref<Camera>> allCameras();

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
