// The guards of the shipped Level1 as the level assembly places and wires them. What each guard
// should get is read back from the level's own placeholders, route holders and tripwires, so the
// test follows the level's design as it changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/player_prefs.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/ui/ui_system.h"
#include "game/GameTypes.h"
#include "game/flow/ArtLevelClone.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "game/flow/IDdata.h"
#include "game/guards/PoliceAI.h"
#include "game/triggers/PoliceTriggle.h"
#include "tests/support/expect_vector.h"

namespace {

using engine::Vector3;
using test_support::ExpectNear;

class ShippedLevel1 : public ::testing::Test {
 protected:
  ShippedLevel1() {
    RegisterAllTypes();
    engine::Application::SetAssetsPath(LD_ASSETS_DIR);
    engine::Resources::ClearCache();
    engine::Debug::Sink().Clear();
    prefs_ = std::filesystem::temp_directory_path() /
             ("ld_load_police_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".json");
    engine::PlayerPrefs::SetStorePath(prefs_.string());
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetInt("NowLevel", 1);
    engine::UI::SetScreenSize(1080, 1920);
    engine::Instantiate(engine::Resources::Load("Scene/Game"));
    engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
    if (gc) game = gc->GetComponent<GameEntrance>().Get();
  }
  ~ShippedLevel1() override {
    std::error_code ec;
    std::filesystem::remove(prefs_, ec);
  }

  // World positions of the markers under `group` of every route holder with `id`, in list order.
  std::vector<Vector3> HolderPoints(int id, const char* group) const {
    std::vector<Vector3> out;
    for (const auto& holder : game->m_kGameSceneLv->m_kPoliceAiMoveForwardObjList) {
      if (holder->gameObject().GetComponent<IDdata>()->ID != id) continue;
      engine::Ref<engine::Transform> g = holder->Find(group);
      if (!g) continue;
      for (const engine::Transform* marker : g->children()) out.push_back(marker->position());
    }
    return out;
  }

  engine::Engine engine;  // first: it owns the scene the rest lives in
  GameEntrance* game = nullptr;

 private:
  std::filesystem::path prefs_;
};

void ExpectPoints(const std::vector<Vector3>& got, const std::vector<Vector3>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], want[i], what + " " + std::to_string(i));
}

TEST_F(ShippedLevel1, GuardsStandOnTheirPostsWithTheirRoutesAndTripwires) {
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->m_kGameSceneLv);
  for (const auto& e : engine::Debug::Sink().Entries()) {
    EXPECT_EQ(e.text.find("template fault"), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find("MissingReference"), std::string::npos) << e.text;
  }
  const ArtLevelClone& art = *game->m_kGameSceneLv->m_kArtLevelClone;
  const std::size_t posts = art.m_kPoliceTrans.size();
  ASSERT_GE(posts, 2u) << "Level1 places at least two police guards";
  ASSERT_EQ(game->m_kPolices.size(), posts);

  for (std::size_t i = 0; i < posts; ++i) {
    SCOPED_TRACE("post " + std::to_string(i));
    const engine::Transform& post = *art.m_kPoliceTrans[i];
    const int id = post.gameObject().GetComponent<IDdata>()->ID;
    PoliceAI& guard = *game->m_kPolices[i];
    EXPECT_EQ(guard.gameObject().name(), std::to_string(i));
    EXPECT_EQ(guard.transform().parent(), game->m_kPoliceParent.Get() ? &game->m_kPoliceParent->transform() : nullptr);
    ExpectNear(guard.transform().position(), post.position(), "guard position");
    ExpectNear(guard.transform().forward(), post.forward(), "guard facing");
    EXPECT_FALSE(post.gameObject().activeSelf()) << "the placeholder is hidden";
    EXPECT_TRUE(guard.gameObject().activeInHierarchy());
    EXPECT_EQ(guard.m_iSoucreId, id);

    // Every guard of the level patrols: it has check points to walk to.
    const std::vector<Vector3> check = HolderPoints(id, "CheckPoint");
    EXPECT_FALSE(check.empty()) << "route holder with id " << id;
    ExpectPoints(guard.m_kCheckPosList, check, "check point");
    ExpectPoints(guard.m_kNormalPoslist, HolderPoints(id, "RandomPoint"), "random point");
    ExpectPoints(guard.m_kSpecialPosList, HolderPoints(id, "SpecialPoint"), "special point");
  }

  // Each tripwire is tied to the guard of its id; every tripwire of Level1 has one.
  ASSERT_FALSE(game->m_kPoliceTriggleList.empty());
  for (const auto& wire : game->m_kPoliceTriggleList) {
    SCOPED_TRACE(wire->gameObject().name());
    engine::Ref<PoliceAI> owner;
    for (const auto& guard : game->m_kPolices)
      if (guard->m_iSoucreId == wire->ID) owner = guard;
    ASSERT_TRUE(owner) << "no guard with id " << wire->ID;
    EXPECT_EQ(wire->m_kAiBase.handle(), owner.handle());
  }
  // And every guard is alerted by at least one tripwire.
  for (const auto& guard : game->m_kPolices) {
    bool tied = false;
    for (const auto& wire : game->m_kPoliceTriggleList) tied = tied || wire->ID == guard->m_iSoucreId;
    EXPECT_TRUE(tied) << "guard " << guard->gameObject().name();
  }
}

}  // namespace
