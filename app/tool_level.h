#pragma once
// The game scene with one level built, in an engine of its own, for the tools that inspect a
// level (the asset checker, the level map). The stored level lives in a scratch data folder, so
// no player's level or money is touched; the folder goes with the object.
#include <filesystem>
#include <string>

#include "engine/core/core.h"

class GameEntrance;
class GameSceneLevel;

namespace app {

class ToolLevel {
 public:
  // Builds "Scene/Game" with "NowLevel" = `storedLevel` (template storedLevel mod 4).
  explicit ToolLevel(int storedLevel, std::uint32_t seed = 1);
  ~ToolLevel();
  ToolLevel(const ToolLevel&) = delete;
  ToolLevel& operator=(const ToolLevel&) = delete;

  engine::Engine& engine() { return engine_; }
  // Null when the scene has no controller or the controller built no level.
  GameEntrance* game() const { return game_.Get(); }
  GameSceneLevel* level() const;

 private:
  engine::Engine engine_;
  std::filesystem::path dir_;
  engine::Ref<GameEntrance> game_;
};

}  // namespace app
