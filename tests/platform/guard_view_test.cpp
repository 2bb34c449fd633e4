// A guard's view fan and the alarm look after a catch, rendered offscreen in this process from
// the real game scene and read back where the fan stands on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/guards/PoliceAI.h"
#include "tests/platform/scene_pixels.h"

namespace {

struct Fan {
  engine::MeshRenderer* renderer = nullptr;
  engine::Vector3 centre;               // world
  std::vector<engine::Vector3> points;  // world: centres of a few of its triangles
};

bool UnderPolice(const engine::Transform& t) {
  for (const engine::Transform* p = &t; p; p = p->parent())
    if (p->gameObject().GetComponent<PoliceAI>()) return true;
  return false;
}

// The shown police fans whose material has the name, with their triangles' centre in the world.
std::vector<Fan> FansWith(engine::Scene& scene, const std::string& material) {
  std::vector<Fan> fans;
  std::vector<engine::Transform*> stack = scene.Roots();
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    if (!t->gameObject().activeInHierarchy()) continue;
    for (engine::Transform* c : t->children()) stack.push_back(c);
    auto mr = t->gameObject().GetComponent<engine::MeshRenderer>();
    auto mf = t->gameObject().GetComponent<engine::MeshFilter>();
    if (!mr || !mf || !mr->enabled() || !mr->sharedMaterial() || mr->sharedMaterial()->name != material) continue;
    if (!UnderPolice(*t)) continue;  // a searchlight's eye shares the material but lights a patch instead
    const auto& mesh = mf->sharedMesh();
    if (!mesh || mesh->triangles().empty()) continue;
    const std::vector<int>& tris = mesh->triangles();
    engine::Vector3 sum;
    for (int i : tris) sum += t->TransformPoint(mesh->vertices()[static_cast<std::size_t>(i)]);
    Fan fan{mr.Get(), sum / static_cast<float>(tris.size()), {}};
    const std::size_t count = tris.size() / 3, step = std::max<std::size_t>(1, count / 8);
    for (std::size_t k = 0; k < count; k += step) {
      engine::Vector3 c;
      for (std::size_t v = 0; v < 3; ++v) c += t->TransformPoint(mesh->vertices()[static_cast<std::size_t>(tris[k * 3 + v])]);
      fan.points.push_back(c / 3.0f);
    }
    fans.push_back(std::move(fan));
  }
  return fans;
}

class GuardView : public test_platform::ScenePixels {};

using test_platform::Distance;

TEST_F(GuardView, AFanShowsInItsColourAndTurnsToTheAlarmAfterACatch) {
  // Run until a guard's fan stands in front of the camera.
  int frame = 0;
  bool seen = Play("start,wait:4,drag:40", [&] {
    if (++frame % 15) return false;
    renderer->RenderFrame(engine->scene());  // brings the lists' camera up to date
    for (const Fan& f : FansWith(engine->scene(), "ViewNormal"))
      if (Central(f.centre)) return true;
    return false;
  });
  ASSERT_TRUE(seen) << "no guard's fan came into view";
  Fan fan = FansWith(engine->scene(), "ViewNormal").front();
  for (const Fan& f : FansWith(engine->scene(), "ViewNormal"))
    if (Central(f.centre)) fan = f;
  const engine::Color normal = fan.renderer->sharedMaterial()->color;
  // The fan tints what is behind it toward its own colour, where nothing stands in front of it
  // (a runner or a wall can cover any one point of the fan, so a few of its triangles are tried).
  bool on = false;
  int shown = 0, tinted = 0;
  for (const engine::Vector3& p : fan.points) {
    const auto withFan = ColourAt(p, on);
    if (!on) continue;
    fan.renderer->SetEnabled(false);
    const auto behind = ColourAt(p, on);
    fan.renderer->SetEnabled(true);
    ++shown;
    if (Distance(withFan, normal) + 20 < Distance(behind, normal)) ++tinted;
  }
  ASSERT_GT(shown, 0);
  EXPECT_GT(tinted * 2, shown) << tinted << " of " << shown << " points of the fan show its tint";

  // Run on until a runner is caught: a fan takes the alarm look.
  ASSERT_TRUE(Play("drag:60", [&] { return !FansWith(engine->scene(), "ViewAlarm").empty(); }))
      << "no fan turned to the alarm";
  for (int i = 0; i < 3; ++i) engine->Tick(1.0f / 60.0f);
  const std::vector<Fan> alarmed = FansWith(engine->scene(), "ViewAlarm");
  ASSERT_FALSE(alarmed.empty());
  const auto alarm = ColourAt(alarmed.front().centre, on);
  if (!on) GTEST_SKIP() << "the alarmed fan is out of view";
  const engine::Color alarmColour = alarmed.front().renderer->sharedMaterial()->color;
  EXPECT_LT(Distance(alarm, alarmColour), Distance(alarm, normal));
}

}  // namespace
