/*
 * Carries a bot run across levels. The caller runs BeforeFrame, the engine tick and then
 * AfterFrame in every frame. Both switch on a shared step that goes from Playing to Won to
 * Advancing, and back to Playing once the start screen shows. BeforeFrame supplies the bot's input
 * or the reward press; AfterFrame spots results, prints them through Line and decides when the run
 * is over.
 */
#include "app/bot_session.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/player_prefs.h"
#include "engine/core/core.h"
#include "engine/core/json_text.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/GameEntrance.h"
#include "game/runners/Player.h"
#include "game/ui/UIcontrol.h"

namespace app {
namespace {

constexpr double kAdvanceSeconds = 15.0;  // from the reward press to the next level's start screen

engine::Ref<GameEntrance> Game() {
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  return gc ? gc->GetComponent<GameEntrance>() : engine::Ref<GameEntrance>();
}

bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

}  // namespace

void BotSession::Line(const char* result, double seconds) {
  nlohmann::json j;
  j["level"] = templateIndex_;
  j["stored_level"] = storedLevel_;
  j["result"] = result;
  j["rank"] = rank_;
  j["money"] = engine::PlayerPrefs::GetInt("NowMoney", 0);
  j["sim_seconds"] = std::round(seconds * 1000.0) / 1000.0;
  j["catches_avoided"] = bot_.catchesAvoided() - avoidedBefore_;
  out_ << engine::ToJsonText(j) << "\n";
  ++played_;
}

void BotSession::BeforeFrame(FrameInput& in) {
  // The initial -1 triggers this read on the first frame; AfterFrame refreshes both numbers for
  // later levels. Without a game controller templateIndex_ keeps its -1.
  if (storedLevel_ < 0) {
    storedLevel_ = engine::PlayerPrefs::GetInt("NowLevel", 1);
    if (engine::Ref<GameEntrance> g = Game()) templateIndex_ = g->m_iGameLevel;
  }
  engine::Ref<UIcontrol> ui = UIcontrol::Instance;
  switch (step_) {
    case Step::Playing: bot_.BeforeFrame(in); break;
    case Step::Won:
      // The single reward: the control that grows in on the win screen.
      if (ui && ui->NoThanks && ui->NoThanks->gameObject().activeInHierarchy()) {
        in.push_back({InputEvent::Kind::Click, 0, {}, "NoThanks"});
        // Leaving Won at once keeps the reward to a single press.
        step_ = Step::Advancing;
      }
      break;
    case Step::Advancing: break;
  }
}

bool BotSession::AfterFrame(double t) {
  engine::Ref<UIcontrol> ui = UIcontrol::Instance;
  engine::Ref<GameEntrance> game = Game();
  if (!ui || !game) return true;
  switch (step_) {
    case Step::Playing: {
      if (Shown(ui->winback)) {
        rank_ = 0;
        // Rank is the place in the finish list counted from 1, so index 2 gives 3; it stays 0 if
        // the main player is not listed.
        for (std::size_t i = 0; i < game->m_kEndPlayers.size(); ++i)
          if (game->m_kEndPlayers[i] == game->m_kMainPlayer) rank_ = static_cast<int>(i) + 1;
        wonAt_ = t;
        step_ = Step::Won;
        return false;
      }
      if (Shown(ui->lostback)) {
        Line("lost", t - levelStart_);
        return true;
      }
      if (t - levelStart_ > kLevelSeconds) {
        Line("timeout", t - levelStart_);
        return true;
      }
      return false;
    }
    case Step::Won:
      // The limit counts from wonAt_, when the win screen was first seen, and Won and Advancing
      // share it.
      if (t - wonAt_ > kAdvanceSeconds) break;  // the reward never showed
      return false;
    case Step::Advancing:
      if (Shown(ui->startUI)) {
        ++won_;
        Line("win", wonAt_ - levelStart_);
        // Line has just raised played_, so with levels_ at 3 the third win ends the run here.
        if (played_ >= levels_) return true;
        bot_.NewLevel();
        step_ = Step::Playing;
        levelStart_ = t;
        // Taken as the new level begins, so its line reports only its own catches: 5 here and 8 at
        // its end prints 3.
        avoidedBefore_ = bot_.catchesAvoided();
        rank_ = 0;
        storedLevel_ = engine::PlayerPrefs::GetInt("NowLevel", 1);
        templateIndex_ = game->m_iGameLevel;
        return false;
      }
      if (t - wonAt_ <= kAdvanceSeconds) return false;
      break;
  }
  // The win screen does not move on: the level counts as won, the run ends there.
  ++won_;
  Line("win", wonAt_ - levelStart_);
  return true;
}

}  // namespace app
