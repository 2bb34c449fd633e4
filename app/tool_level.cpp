/*
 * Sets up a private prefs store and a random seed, instantiates the game scene on top of them and
 * keeps a reference to its controller. The order matters: the scene is built from the stored
 * level, so the prefs and the random state must be ready before Instantiate.
 */
#include "app/tool_level.h"

#include <unistd.h>

#include "engine/assets/player_prefs.h"
#include "engine/assets/resources.h"
#include "engine/ui/ui_system.h"
#include "game/flow/GameEntrance.h"
#include "game/GameTypes.h"
#include "game/flow/GameSceneLevel.h"

namespace fs = std::filesystem;

namespace app {

ToolLevel::ToolLevel(int storedLevel, std::uint32_t seed) {
  RegisterAllTypes();
  // The process id keeps tools running at the same time out of each other's folder.
  dir_ = fs::temp_directory_path() / ("lockdown-tool-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::create_directories(dir_, ec);
  engine::PlayerPrefs::SetStorePath((dir_ / "prefs.json").string());
  engine::PlayerPrefs::SetInt("NowLevel", storedLevel);
  engine::Random::InitState(seed);
  engine::UI::SetScreenSize(1080, 1920);
  engine::Instantiate(engine::Resources::Load("Scene/Game"));
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  if (gc) game_ = gc->GetComponent<GameEntrance>();
}

ToolLevel::~ToolLevel() {
  std::error_code ec;
  // The error-code form reports a failed removal without throwing, which a destructor must not do.
  fs::remove_all(dir_, ec);
}

GameSceneLevel* ToolLevel::level() const { return game_ ? game_->m_kGameSceneLv.Get() : nullptr; }

}  // namespace app
