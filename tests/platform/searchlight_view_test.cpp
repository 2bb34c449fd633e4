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
  // Plays Level1 until a searchlight's spot and the lower part of its beam are in the middle of
  // the screen; null when none comes into view.
  const Searchlight* UntilInView() {
    int frame = 0;
    lights_.clear();
    const Searchlight* found = nullptr;
    Play("start,wait:4,drag:40", [&] {
      if (++frame % 10) return false;
      renderer->RenderFrame(engine->scene());  // brings the lists' camera up to date
      lights_ = Searchlights(engine->scene());
      for (const Searchlight& s : lights_)
        if (s.beam->positionCount() >= 2 && Central(s.spot->position()) && Central(BeamPoint(s, 0.4f))) {
          found = &s;
          return true;
        }
      return false;
    });
    return found;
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

  // The lit patch: its middle and four points inside its rim.
  engine::Primitive& ground = *light->ground->gameObject().GetComponent<engine::Primitive>();
  ASSERT_TRUE(ground.material);
  const engine::Color patchLook = ground.material->color;
  const engine::Vector3 c = light->ground->position();
  const float r = ground.size.x * 0.25f;
  const std::vector<engine::Vector3> patch = {c, c + engine::Vector3(r, 0, 0), c - engine::Vector3(r, 0, 0),
                                              c + engine::Vector3(0, 0, r), c - engine::Vector3(0, 0, r)};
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
