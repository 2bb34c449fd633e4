#pragma once
// A canvas built in code, and helpers to add laid-out widgets to it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::testing {

struct WidgetLayout {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position;
  Vector2 size{100, 100};
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    Debug::Sink().Clear();
    canvasObject = &NewCanvas("Canvas");
    canvas = canvasObject->GetComponent<Canvas>().Get();
  }

  GameObject& NewCanvas(const std::string& name) {
    GameObject& go = engine.scene().CreateGameObject(name);
    go.AddComponent<Canvas>();
    go.AddComponent<RectTransform>();
    return go;
  }

  // A widget with an Image (a raycast target) under `parent` (the canvas by default).
  GameObject& Widget(const std::string& name, const WidgetLayout& s, GameObject* parent = nullptr, bool image = true) {
    GameObject& go = engine.scene().CreateGameObject(name, &(parent ? parent : canvasObject)->transform());
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = s.anchorMin;
    rt.anchorMax = s.anchorMax;
    rt.pivot = s.pivot;
    rt.anchoredPosition = s.position;
    rt.sizeDelta = s.size;
    if (image) go.AddComponent<Image>();
    return go;
  }

  // Name of the topmost hit at a screen point, or "" for none.
  std::string HitName(Vector2 p) {
    Ref<Graphic> g = UI::Raycast(p);
    return g ? g->gameObject().name() : std::string();
  }

  Engine engine;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h, float tol = 1e-3f) {
  EXPECT_NEAR(r.x, x, tol);
  EXPECT_NEAR(r.y, y, tol);
  EXPECT_NEAR(r.width, w, tol);
  EXPECT_NEAR(r.height, h, tol);
}

}  // namespace engine::testing
