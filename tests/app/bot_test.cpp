// The careful bot keeps what it found in the level between frames: after a loss and a retry
// (the level rebuilt over the old one) it must look at the new level's watchers and hide spots,
// exactly as a bot that looks for the first time does, and so after a hide spot changes.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/bot.h"
#include "app/game_run.h"
#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "game/flow/GameEntrance.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/ui/UIcontrol.h"

namespace {

bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

}  // namespace

TEST(CarefulBot, SeesWhatAFirstLookSeesAfterTheLevelIsRebuilt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ld-bot-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  app::GameRun run;
  run.level = 2;
  run.dataDir = dir.string();
  app::CarefulBot bot;
  enum { Holding, Lost, Playing } step = Holding;
  long compared = 0, retriedAt = -1;
  bool resized = false;
  const engine::Vector2 field{540, 700};
  app::PlayGame(run, [&](long frame, app::FrameInput& in) {
    if (step == Lost && Shown(UIcontrol::Instance->startUI)) {
      step = Playing;  // the level is built again: the bot plays it from its start screen
      retriedAt = frame;
      bot.NewLevel();
    }
    // A hide spot that grows, and later moves, while the bot keeps what it read off it: it must
    // see the new box, as a first look does.
    if (retriedAt >= 0 && (frame == retriedAt + 300 || frame == retriedAt + 400)) {
      engine::Ref<GameEntrance> game = engine::GameObject::FindWithTag("GameController")->GetComponent<GameEntrance>();
      EXPECT_FALSE(game->KHideCatchTriigle().empty());
      if (game->KHideCatchTriigle().empty()) return false;
      engine::GameObject& spot = game->KHideCatchTriigle().front()->gameObject();
      engine::Ref<engine::BoxCollider> box = spot.GetComponent<engine::BoxCollider>();
      EXPECT_TRUE(box) << "the hide spot has no box collider";
      if (!box) return false;
      if (frame == retriedAt + 300) box->SetSize(box->size() * 1.5f);
      else spot.transform().Translate({0.0f, 0.0f, 0.25f}, engine::Space::World);
      resized = true;
    }
    app::FrameInput mine;
    bot.BeforeFrame(mine);
    if (step == Playing) {
      in = mine;
    } else if (frame == 0) {
      in.push_back({app::InputEvent::Kind::Click, 0, {}, "StartButton"});
    } else if (step == Holding && frame == 150) {
      in.push_back({app::InputEvent::Kind::Down, 0, field, {}});  // dragged on into the guards' view
    } else if (step == Holding && frame > 150 && !Shown(UIcontrol::Instance->lostback)) {
      in.push_back({app::InputEvent::Kind::Move, 0, {field.x + static_cast<float>(frame % 2), field.y}, {}});
    } else if (step == Holding && Shown(UIcontrol::Instance->lostback)) {
      in.push_back({app::InputEvent::Kind::Up, 0, field, {}});
      in.push_back({app::InputEvent::Kind::Click, 0, {}, "RetryButton"});
      step = Lost;
    }
    // The bot's first frame of a level presses start and looks at nothing.
    if (frame == 0 || frame == retriedAt) return true;
    // A bot that has never looked: its second frame looks (the first presses start).
    app::CarefulBot first;
    app::FrameInput scratch;
    first.BeforeFrame(scratch);
    first.BeforeFrame(scratch);
    const auto &a = bot.watches(), &b = first.watches();
    EXPECT_EQ(a.size(), b.size()) << "frame " << frame;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      EXPECT_EQ(a[i].fan, b[i].fan);
      EXPECT_EQ(a[i].apex, b[i].apex) << "frame " << frame << " watcher " << i;
      EXPECT_EQ(a[i].heading, b[i].heading);
      EXPECT_EQ(a[i].angle, b[i].angle);
      EXPECT_EQ(a[i].radius, b[i].radius);
    }
    EXPECT_EQ(bot.hides(), first.hides()) << "frame " << frame;
    compared += !a.empty();
    return frame < 6000 && !(retriedAt >= 0 && frame > retriedAt + 600) && !::testing::Test::HasFailure();
  });
  fs::remove_all(dir);
  EXPECT_GT(retriedAt, 0) << "the held run was never lost and retried";
  EXPECT_GT(compared, 600);
  EXPECT_TRUE(resized);
}
