#pragma once
// Root of a screen-space widget tree, scaled from its reference resolution to the screen.
#include "engine/core/component.h"
#include "engine/core/vector.h"

namespace engine {

class Canvas : public Behaviour {
 public:
  // Layout resolution in canvas units; portrait by default.
  Vector2 referenceResolution{1080.0f, 1920.0f};
  // 0 scales by the width ratio, 1 by the height ratio, between them a geometric blend.
  float matchWidthOrHeight = 0.0f;
  // Higher orders draw over lower ones and are hit first; ties go to the later enabled canvas.
  int sortingOrder = 0;

  // Screen pixels per canvas unit for the current screen size. A non-positive reference
  // resolution gives 1.
  float scaleFactor() const;
  // The canvas rectangle's size in canvas units (the screen divided by the scale factor).
  Vector2 size() const;
  // True when no ancestor carries a Canvas: this one owns its frame. A Canvas inside another
  // lays out as a plain rectangle of the outer one (its sorting order is then ignored), but
  // disabling it still hides its subtree.
  bool isRootCanvas() const;

  // Screen size in pixels, set by the front end (default 1080 × 1920). Non-positive sizes are
  // refused with a log line.
  static void SetScreenSize(int width, int height);
  static Vector2 screenSize();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
