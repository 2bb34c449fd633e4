/*
 * Plays the game scene in an engine of its own and times stretches of it with a steady clock.
 * StartPlay reseeds, rebuilds the level, plays the warm-up frames and aborts unless the game is
 * then in play; TimedStretch carries on from that point and uses the bot made there, so it has to
 * follow a StartPlay. Both advance through Frame, which lets the bot act, runs the engine and
 * reads the meshes of the sectors in drawn_.
 */
#include "bench/game_scene.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "app/startup.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/core.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/GameEntrance.h"
#include "game/guards/SectorView.h"
#include "sdk/services.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

PlayedGame::PlayedGame() {
  namespace fs = std::filesystem;
  dir_ = fs::temp_directory_path() / ("ld-bench-game-" + std::to_string(::getpid()));
  fs::create_directories(dir_);
  app::Options options;
  options.dataDir = dir_.string();
  engine_ = std::make_unique<engine::Engine>(app::DesktopEngineDef());
  app::ConfigureProcess(options);
  engine::Debug::Sink().SetEcho(false);
  engine::Random::InitState(1);
  app::StartFrontEnd(*engine_, 1080, 1920);
  engine_->Tick(kFrame);
}

// The scene goes while the SDKs are still up, and the engine is destroyed after both. The
// error_code overload keeps a failed folder removal from throwing out of the destructor.
PlayedGame::~PlayedGame() {
  engine_->ResetScene();
  sdk::Services::Shutdown();
  engine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

GameEntrance& PlayedGame::Entrance() {
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  GameEntrance* g = gc ? gc->GetComponent<GameEntrance>().Get() : nullptr;
  if (!g) Fail("the game scene has no GameEntrance");
  return *g;
}

double PlayedGame::Load(int level) {
  double seconds = Build(level);
  Flush();
  return seconds;
}

// The level is handed over through the NowLevel pref; writing it and finding the entrance stay
// outside the timed span.
double PlayedGame::Build(int level) {
  engine::PlayerPrefs::SetInt("NowLevel", level);
  GameEntrance& g = Entrance();
  auto t0 = Clock::now();
  g.InitLevel();
  return Seconds(Clock::now() - t0);
}

void PlayedGame::Flush() { engine_->scene().FlushDestroys(); }

void PlayedGame::StartPlay(int level, bool guardsLook, bool drawn) {
  // Seeding comes before the load so that random numbers taken while building repeat too.
  engine::Random::InitState(7);
  Load(level);
  std::string why;
  bot_ = std::make_unique<app::TouchBot>(*app::ParseTouchPlan("start,wait:0.5,drag:600", why), kFrame);
  // Emptied before the warm-up, so those 90 frames read no meshes and the previous level's sectors
  // are dropped.
  drawn_.clear();
  for (int i = 0; i < kWarmFrames; ++i) Frame();
  if (Entrance().m_kGameStatue != GameStatueType::PLAY) Fail("level " + std::to_string(level) + " is not in play");
  if (!guardsLook)
    for (SectorView* s : Sectors()) s->SetEnabled(false);
  else if (drawn)
    for (SectorView* s : Sectors()) drawn_.emplace_back(s);
}

void PlayedGame::Frame() {
  bot_->BeforeFrame();
  app::RunFrame(*engine_, kFrame);
  // The view meshes a renderer would draw, read as it would read them: the frame's draw list
  // asks for the triangles and the bounds, and a changed mesh is uploaded from its vertices,
  // normals and triangles (a view's mesh changes every frame).
  for (const engine::Ref<SectorView>& ref : drawn_) {
    const SectorView* s = ref.Get();
    if (!s || !s->isActiveAndEnabled() || !s->ViewMesh()) continue;
    const engine::MeshRenderer* r = s->m_kNowMeshRender.Get();
    if (!r || !r->gameObject().activeInHierarchy()) continue;
    const engine::Mesh& m = *s->ViewMesh();
    if (m.triangles().empty()) continue;
    meshReads_ += m.version() + m.vertices().size() + m.normals().size() + (m.bounds().center.x > 0 ? 1u : 0u);
  }
}

// Covers 120 frames, 2 s of game time; a stretch that takes 0.0048 s returns 0.00004, or 40
// microseconds a frame.
double PlayedGame::TimedStretch() {
  auto t0 = Clock::now();
  for (int i = 0; i < kTimedFrames; ++i) Frame();
  return Seconds(Clock::now() - t0) / kTimedFrames;
}

std::vector<SectorView*> PlayedGame::Sectors() {
  std::vector<SectorView*> out;
  for (engine::Transform* root : engine_->scene().Roots())
    for (const auto& s : root->gameObject().GetComponentsInChildren<SectorView>(true)) out.push_back(s.Get());
  return out;
}

void PlayedGame::Fail(const std::string& why) {
  std::fprintf(stderr, "game bench: %s\n", why.c_str());
  std::abort();
}

}  // namespace bench
