#pragma once
// The real game scene played in this process and rendered offscreen, with the colour read back
// where a world point lands on the screen. Pixel tests sample by projecting the objects they look
// at, never at fixed screen positions, so they hold as the levels change.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_lockdown.h"
#include "app/startup.h"
#include "app/touch_plan.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "platform/render/gles_renderer.h"
#include "platform/window/offscreen_context.h"
#include "sdk/services.h"

namespace test_platform {

using Rgb = std::array<double, 3>;

// Sum over the channels of the distance to a colour, 0..765.
inline double Distance(const Rgb& a, const engine::Color& c) {
  return std::fabs(a[0] - c.r * 255) + std::fabs(a[1] - c.g * 255) + std::fabs(a[2] - c.b * 255);
}

class ScenePixels : public ::testing::Test {
 protected:
  static constexpr int kW = 540, kH = 960;

  platform::OffscreenContext context;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<platform::GlesRenderer> renderer;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(context.Create(kW, kH, error)) << error;
    dataDir_ = test_app::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name()).string();
    StartLevel1();
  }
  // A new game scene on Level1 in an engine of its own, on the same data folder (the one before
  // goes first).
  void StartLevel1() {
    renderer.reset();
    EndEngine();
    engine = std::make_unique<engine::Engine>(app::DesktopEngineDef());
    app::Options options;
    options.dataDir = dataDir_;
    app::ConfigureProcess(options);
    engine::PlayerPrefs::SetInt("NowLevel", 1);
    app::StartFrontEnd(*engine, 1080, 1920);
    renderer = std::make_unique<platform::GlesRenderer>(engine::Application::assetsPath() + "/Sprites");
    renderer->SetTargetSize(kW, kH);
  }
  void TearDown() override {
    renderer.reset();
    EndEngine();
  }
  // The scene goes before the SDKs it reaches, the SDKs before their engine.
  void EndEngine() {
    if (!engine) return;
    engine->ResetScene();
    sdk::Services::Shutdown();
    engine.reset();
  }

  // Plays the plan until `until` holds after a frame (or the plan ends); true when it held.
  template <class F>
  bool Play(const std::string& text, F until) {
    std::string why;
    auto plan = app::ParseTouchPlan(text, why);
    if (!plan) {
      ADD_FAILURE() << "touch plan '" << text << "': " << why;
      return false;
    }
    app::TouchBot bot(std::move(*plan), 1.0 / 60.0);
    while (bot.BeforeFrame()) {
      engine->Tick(1.0f / 60.0f);
      if (until()) return true;
    }
    return false;
  }

  // Where a world point lands in clip space, with the camera of the last rendered frame.
  engine::Vector3 Project(engine::Vector3 world) const {
    return renderer->lists().camera.viewProjection.MultiplyPoint(world);
  }
  // On the screen within `extent` of its middle (1: the whole screen) and in front of the camera.
  bool Within(engine::Vector3 world, float extent) const {
    const engine::Vector3 ndc = Project(world);
    return std::fabs(ndc.x) < extent && std::fabs(ndc.y) < extent && ndc.z > -1 && ndc.z < 1;
  }
  // In the middle of the screen, clear of the HUD along the edges, and in front of the camera.
  bool Central(engine::Vector3 world) const {
    const engine::Vector3 ndc = Project(world);
    return std::fabs(ndc.x) < 0.7f && std::fabs(ndc.y) < 0.6f && ndc.z > -1 && ndc.z < 1;
  }
  // Within `extent`, and no collider but a trigger volume stands between the camera and the point.
  bool InClearView(engine::Vector3 world, float extent) const {
    if (!Within(world, extent)) return false;
    const engine::Vector3 eye = renderer->lists().camera.position;
    const engine::Vector3 to = world - eye;
    return !engine::Physics::Raycast(eye, to, to.magnitude() - 0.2f, engine::Physics::AllLayers,
                                     engine::QueryTriggerInteraction::Ignore);
  }

  // The colour at a world point, averaged over a small patch; the screens are hidden so that
  // only the world shows.
  Rgb ColourAt(engine::Vector3 world, bool& onScreen) {
    for (auto& c : engine->scene().Roots())
      for (auto& canvas : c->gameObject().GetComponentsInChildren<engine::Canvas>()) canvas->SetEnabled(false);
    renderer->RenderFrame(engine->scene());
    std::vector<std::uint8_t> px;
    renderer->ReadPixels(px);
    const engine::Vector3 ndc = Project(world);
    const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * kW), y = static_cast<int>((0.5f - ndc.y * 0.5f) * kH);
    onScreen = x >= 3 && y >= 3 && x < kW - 3 && y < kH - 3 && ndc.z > -1 && ndc.z < 1;
    Rgb sum{};
    if (!onScreen) return sum;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        for (int k = 0; k < 3; ++k)
          sum[static_cast<std::size_t>(k)] += px[(static_cast<std::size_t>(y + dy) * kW + (x + dx)) * 4 + k] / 25.0;
    return sum;
  }

 private:
  std::string dataDir_;
};

}  // namespace test_platform
