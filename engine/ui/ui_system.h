#pragma once
// The widget state of one engine: the screen size, the enabled canvases and event systems,
// and pointer hit tests against them.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/vector.h"

namespace engine {

class Button;
class Canvas;
class EventSystem;
class GameObject;
class Graphic;

class UiSystem : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Ui;
  UiSystem();

  void SetScreenSize(int width, int height);
  Vector2 screenSize() const { return screen_; }

  // The topmost raycast target at a screen point (pixels, origin bottom left), or null.
  // Targets are Graphics with raycastTarget on, active and enabled, with a non-empty screen
  // rectangle, under an enabled, active root canvas (through no disabled nested canvas). On top
  // means drawn last: higher canvas sorting order, then the later enabled canvas, then later in
  // the canvas's hierarchy (children over their parent, later siblings over earlier ones).
  Ref<Graphic> Raycast(Vector2 screenPos) const;
  bool IsOverRaycastTarget(Vector2 screenPos) const;

  // The enabled event system enabled last, or null.
  Ref<EventSystem> currentEventSystem() const;

  // Kept by the components themselves as they are enabled and disabled.
  void AddCanvas(Canvas& c);
  void RemoveCanvas(const Canvas& c);
  void AddEventSystem(EventSystem& e);
  void RemoveEventSystem(const EventSystem& e);
  const std::vector<Ref<Canvas>>& canvases() const { return canvases_; }

  void SceneCleared() override;

 private:
  Ref<Graphic> Hit(Vector2 p, bool firstOnly) const;

  Vector2 screen_{1080.0f, 1920.0f};
  std::vector<Ref<Canvas>> canvases_;  // enable order
  std::vector<Ref<EventSystem>> eventSystems_;
};

// Widget facade on the current engine, for the front ends, the headless bot and tests.
struct UI {
  // Created on first use: for the paths that add to it (a canvas enabling, the screen size).
  static UiSystem& Sys() { return Engine::Current().Get<UiSystem>(); }
  // Null when no widget was ever enabled; queries ask this.
  static UiSystem* Find() { return Engine::Current().Find<UiSystem>(); }
  static void SetScreenSize(int width, int height) { Sys().SetScreenSize(width, height); }
  static Vector2 screenSize();
  static Ref<Graphic> Raycast(Vector2 screenPos);
  // Presses the first Button, in scene hierarchy order, on an object named `widgetName` that is
  // active, enabled and interactable; its handlers run as for a tap. False when there is none.
  static bool Click(const std::string& widgetName);
};

}  // namespace engine
