// Every shipped template loads and builds without a single template fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace {

// Object templates are every asset but the ones of other kinds, named by their folders.
bool IsObjectTemplate(const std::string& path) {
  for (const char* other : {"Anim/", "Materials/", "ProjectSettings/", "Sprites/"})
    if (path.rfind(other, 0) == 0) return false;
  return true;
}

}  // namespace

TEST(Content, EveryTemplateBuildsWithoutFaults) {
  RegisterAllTypes();
  int built = 0;
  for (const auto& entry : fs::recursive_directory_iterator(LD_ASSETS_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::string path = fs::relative(entry.path(), LD_ASSETS_DIR).replace_extension().generic_string();
    if (!IsObjectTemplate(path)) continue;
    SCOPED_TRACE(path);
    engine::Debug::Sink().Clear();
    engine::Engine engine(engine::EngineDef{.assetsPath = LD_ASSETS_DIR});
    engine::Ref<engine::GameObject> go = engine::Instantiate(engine::Resources::Load(path));
    EXPECT_TRUE(go);
    // Pieces such as a runner need the game scene around them to run; the scene itself must run
    // clean on its own.
    if (path == "Scene/Game")
      for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 60.0f);
    for (const auto& e : engine::Debug::Sink().Entries()) {
      EXPECT_EQ(e.text.find("template fault"), std::string::npos) << e.text;
      EXPECT_EQ(e.text.find("MissingReference"), std::string::npos) << e.text;
    }
    ++built;
  }
  EXPECT_GE(built, 8);
}
