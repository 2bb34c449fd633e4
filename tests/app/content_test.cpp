// Every shipped template loads and builds without a single template fault, and every level
// holds what a level of the game is made of.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <map>
#include <set>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/path/path_creator.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "game/GameTypes.h"
#include "game/flow/ArtLevelClone.h"
#include "game/flow/GameSceneLevel.h"
#include "game/flow/IDdata.h"
#include "game/guards/LightAI.h"
#include "game/props/RubishCar.h"
#include "game/triggers/CorverOpenTriggle.h"
#include "game/triggers/EndGameJumpTriggle.h"
#include "game/triggers/EndStriggle.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/triggers/JumpToCarTriggle.h"
#include "game/triggers/LightTriggle.h"
#include "game/triggers/PoliceTriggle.h"
#include "game/triggers/ZoneTriggle.h"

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

TEST(Content, EveryLevelHoldsGuardsLightsZonesHideSpotsPropsAndTheFinish) {
  RegisterAllTypes();
  std::map<std::string, int> floorColours;  // "r g b" of each level's floor
  for (int index = 0; index < 4; ++index) {
    const std::string path = "Level/Level" + std::to_string(index);
    SCOPED_TRACE(path);
    engine::Engine engine(engine::EngineDef{.assetsPath = LD_ASSETS_DIR});
    engine::Ref<engine::GameObject> go = engine::Instantiate(engine::Resources::Load(path));
    ASSERT_TRUE(go);
    engine::Ref<GameSceneLevel> level = go->GetComponent<GameSceneLevel>();
    ASSERT_TRUE(level);
    engine::Ref<ArtLevelClone> art = level->m_kArtLevelClone;
    ASSERT_TRUE(art);

    // Two guards or more, each with patrol points and a tripwire of its id.
    std::set<int> tripwires;
    for (const auto& t : go->GetComponentsInChildren<PoliceTriggle>(true)) tripwires.insert(t->ID);
    EXPECT_GE(art->m_kPoliceTrans.size(), 2u);
    EXPECT_EQ(level->m_kPoliceAiMoveForwardObjList.size(), art->m_kPoliceTrans.size());
    for (const auto& holder : level->m_kPoliceAiMoveForwardObjList) {
      ASSERT_TRUE(holder);
      engine::Ref<engine::Transform> patrol = holder->Find("CheckPoint");
      ASSERT_TRUE(patrol);
      EXPECT_GE(patrol->childCount(), 2) << "a patrol goes between points";
      EXPECT_TRUE(tripwires.count(holder->gameObject().GetComponent<IDdata>()->ID)) << "a guard without a tripwire";
    }
    // A moving searchlight with its lit patch, and a zone.
    ASSERT_GE(level->m_kLightAiList.size(), 1u);
    for (const auto& l : level->m_kLightAiList) {
      ASSERT_TRUE(l);
      EXPECT_FALSE(l->gameObject().GetComponentsInChildren<engine::PathCreator>().empty());
      EXPECT_FALSE(l->gameObject().GetComponentsInChildren<LightTriggle>().empty());
    }
    EXPECT_FALSE(go->GetComponentsInChildren<ZoneTriggle>(true).empty());
    // Hide spots of both kinds, a cover with its opener, a rubbish cart.
    std::set<HideCatchType> kinds;
    for (const auto& h : go->GetComponentsInChildren<HideCatchTriigle>(true)) kinds.insert(h->hidetype);
    EXPECT_EQ(kinds, (std::set<HideCatchType>{HideCatchType::USE, HideCatchType::NOUSE}));
    EXPECT_GE(art->m_kCovers.size(), 1u);
    EXPECT_EQ(go->GetComponentsInChildren<CorverOpenTriggle>(true).size(), art->m_kCovers.size());
    EXPECT_FALSE(go->GetComponentsInChildren<RubishCar>(true).empty());
    // Start and end walls, the finish, the car's jump point, its volume and the car.
    ASSERT_TRUE(art->m_startboobWall);
    ASSERT_TRUE(art->m_endBoobWall);
    EXPECT_GE(art->m_startboobWall->childCount(), 1);
    EXPECT_GE(art->m_endBoobWall->childCount(), 1);
    EXPECT_TRUE(art->m_kEscapeCar);
    EXPECT_EQ(go->GetComponentsInChildren<EndStriggle>(true).size(), 1u);
    EXPECT_FALSE(go->GetComponentsInChildren<EndGameJumpTriggle>(true).empty());
    EXPECT_FALSE(go->GetComponentsInChildren<JumpToCarTriggle>(true).empty());

    // Levels look different: the floor's colour is the level's own.
    engine::Ref<engine::Transform> floor = go->transform().Find("Geometry");
    ASSERT_TRUE(floor);
    floor = floor->Find("Floor");
    ASSERT_TRUE(floor);
    engine::Ref<engine::Primitive> prim = floor->gameObject().GetComponent<engine::Primitive>();
    ASSERT_TRUE(prim);
    ASSERT_TRUE(prim->material);
    const engine::Color c = prim->material->color;
    ++floorColours[std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b)];
  }
  EXPECT_EQ(floorColours.size(), 4u) << "two levels share a floor colour";
}
