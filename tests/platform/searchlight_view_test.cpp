// A searchlight's beam line and its lit patch on the ground, rendered offscreen in this process
// from the real game scene and read back where they stand on the screen, with and without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive.h"
#include "game/guards/lightpos.h"
#include "game/runners/Player.h"
#include "game/triggers/LightTriggle.h"
#include "tests/platform/scene_pixels.h"

namespace {

using test_platform::Distance;
using test_platform::Rgb;

struct Searchlight {
  engine::Transform* spot = nullptr;
  engine::LineRenderer* beam = nullptr;
  engine::Transform* ground = nullptr;     // the ground light that follows the spot
  engine::MeshRenderer* patch = nullptr;   // the catching patch's look, when the light has one
};

std::vector<Searchlight> Searchlights(engine::Scene& scene) {
  std::vector<Searchlight> out;
  for (engine::Transform* root : scene.Roots())
    for (const auto& pin : root->gameObject().GetComponentsInChildren<lightpos>()) {
      if (!pin->isActiveAndEnabled() || !pin->m_kLightLine || !pin->LightGround) continue;
      Searchlight s{&pin->transform(), pin->m_kLightLine.Get(), pin->LightGround.Get(), nullptr};
      for (const auto& wire : pin->gameObject().GetComponentsInChildren<LightTriggle>())
        if (wire->m_mesh) s.patch = wire->m_mesh.Get();
      out.push_back(s);
    }
  return out;
}

class SearchlightView : public test_platform::ScenePixels {
 protected:
  static constexpr float kExtent = 0.9f;  // the searchlight works near the screen's side

  // Plays Level1 until a searchlight's lit patch and the lower part of its beam are in clear
  // view with no runner on the patch; null when none comes into view. The runner stops at a few
  // places along the route in turn and watches a whole round of the lights from there.
  const Searchlight* UntilInView() {
    for (const char* drag : {"4", "4.5", "3.5", "5", "6", "3"}) {
      StartLevel1();
      int frame = 0;
      const Searchlight* found = nullptr;
      lights_.clear();
      Play(std::string("start,wait:4,drag:") + drag + ",wait:14", [&] {
        if (++frame % 10) return false;
        renderer->RenderFrame(engine->scene());  // brings the lists' camera up to date
        lights_ = Searchlights(engine->scene());
        for (const Searchlight& s : lights_)
          if (s.beam->positionCount() >= 2 && InClearView(BeamPoint(s, 0.3f), kExtent) && PatchInClearView(s)) {
            found = &s;
            return true;
          }
        return false;
      });
      if (found) return found;
    }
    return nullptr;
  }
  // The middle of the lit patch and four points inside its rim.
  static std::vector<engine::Vector3> PatchPoints(const Searchlight& s) {
    const engine::Ref<engine::Primitive> disc = s.ground->gameObject().GetComponent<engine::Primitive>();
    const float r = disc ? disc->size.x * 0.25f : 0.0f;
    const engine::Vector3 c = s.ground->position();
    return {c, c + engine::Vector3(r, 0, 0), c - engine::Vector3(r, 0, 0), c + engine::Vector3(0, 0, r),
            c - engine::Vector3(0, 0, r)};
  }
  // Every point of the patch in clear view, and no runner near it (one the light has caught
  // stands on it).
  bool PatchInClearView(const Searchlight& s) const {
    for (const engine::Vector3& p : PatchPoints(s))
      if (!InClearView(p, kExtent)) return false;
    for (engine::Transform* root : engine->scene().Roots())
      for (const auto& runner : root->gameObject().GetComponentsInChildren<Player>())
        if ((runner->transform().position() - s.ground->position()).magnitude() < 2.5f) return false;
    return true;
  }
  static engine::Vector3 BeamPoint(const Searchlight& s, float f) {
    const engine::Vector3 a = s.beam->GetPosition(0), b = s.beam->GetPosition(s.beam->positionCount() - 1);
    return a + (b - a) * f;
  }

  // How many of the points are nearer the colour `look` than in the frame where `show(false)` has
  // hidden what is looked at; `shown` counts the points on the screen.
  template <class Show>
  int Tinted(const std::vector<engine::Vector3>& points, const engine::Color& look, Show show, int& shown) {
    int tinted = 0;
    shown = 0;
    for (const engine::Vector3& p : points) {
      bool on = false;
      const Rgb with = ColourAt(p, on);
      if (!on) continue;
      show(false);
      const Rgb without = ColourAt(p, on);
      show(true);
      ++shown;
      if (Distance(with, look) + 12 < Distance(without, look)) ++tinted;
    }
    return tinted;
  }

  std::vector<Searchlight> lights_;
};

TEST_F(SearchlightView, TheBeamAndTheLitPatchTintTheSceneInTheirColours) {
  const Searchlight* light = UntilInView();
  ASSERT_NE(light, nullptr) << "no searchlight came into view";
  // Point 0 of the beam follows the spot.
  const engine::Vector3 foot = light->beam->GetPosition(0);
  EXPECT_NEAR((foot - light->spot->position()).magnitude(), 0.0f, 1e-3f);

  // The beam: a few points along its lower half (a runner or a wall may stand in front of one).
  std::vector<engine::Vector3> along;
  for (float f : {0.15f, 0.3f, 0.45f, 0.6f}) along.push_back(BeamPoint(*light, f));
  engine::LineRenderer& beam = *light->beam;
  const engine::Color beamLook = beam.startColor;
  int shown = 0;
  const int beamTinted = Tinted(along, beamLook, [&](bool on) { beam.SetEnabled(on); }, shown);
  ASSERT_GT(shown, 0);
  EXPECT_GT(beamTinted * 2, shown) << beamTinted << " of " << shown << " points of the beam show its colour";

  // The lit patch.
  engine::Primitive& ground = *light->ground->gameObject().GetComponent<engine::Primitive>();
  ASSERT_TRUE(ground.material);
  const engine::Color patchLook = ground.material->color;
  const std::vector<engine::Vector3> patch = PatchPoints(*light);
  const int patchTinted = Tinted(
      patch, patchLook,
      [&](bool on) {
        ground.SetEnabled(on);
        if (light->patch) light->patch->SetEnabled(on);
      },
      shown);
  ASSERT_GT(shown, 0);
  EXPECT_GT(patchTinted * 2, shown) << patchTinted << " of " << shown << " points of the patch show its colour";
}

}  // namespace
