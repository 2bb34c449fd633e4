// The prefs file: whatever it holds, loading gives values or defaults, a write goes through, and
// what was written reads back the same.
#include <climits>
#include <cstdlib>

#include "app/startup.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const fuzz::ScratchDir dir("prefs");
  dir.Clear();
  engine::Engine engine(app::DesktopEngineDef());
  engine::Debug::Sink().Clear();
  const std::string file = dir.path() + "/prefs.json";
  fuzz::WriteFile(file, fuzz::AsText(bytes, size));
  engine::PlayerPrefs::SetStorePath(file);
  engine::PlayerPrefs::Load();
  const int level = engine::PlayerPrefs::GetInt("NowLevel", 1);
  const int money = engine::PlayerPrefs::GetInt("NowMoney", 0);
  const int next = level == INT_MAX ? 0 : level + 1;
  engine::PlayerPrefs::SetInt("NowLevel", next);
  engine::PlayerPrefs::Load();
  if (engine::PlayerPrefs::GetInt("NowLevel", 1) != next) std::abort();
  if (engine::PlayerPrefs::GetInt("NowMoney", 0) != money) std::abort();
  return 0;
}
