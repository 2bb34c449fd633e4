#include "app/run_events.h"

#include "engine/assets/player_prefs.h"
#include "engine/core/core.h"
#include "game/flow/GameEntrance.h"
#include "game/ui/UIcontrol.h"
#include "sdk/local_ad_mediation.h"
#include "sdk/services.h"

namespace app {
namespace {

engine::Ref<GameEntrance> Game() {
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  return gc ? gc->GetComponent<GameEntrance>() : engine::Ref<GameEntrance>();
}

bool Shown(const engine::Ref<engine::GameObject>& screen) { return screen && screen->activeInHierarchy(); }

// The local ad SDK's delivery records, or null with another SDK installed.
const sdk::LocalAdMediation* Ads() { return sdk::Services::LocalAds(); }

struct RunEvent {
  const char* name;
  bool (*happened)(const RunStart& start);
};

// One entry per event; a new event is one more line here.
constexpr RunEvent kEvents[] = {
    {"play", [](const RunStart&) {
       engine::Ref<GameEntrance> game = Game();
       return game && game->m_kGameStatue == GameStatueType::PLAY;
     }},
    {"win", [](const RunStart&) { return UIcontrol::Instance && Shown(UIcontrol::Instance->winback); }},
    {"lost", [](const RunStart&) { return UIcontrol::Instance && Shown(UIcontrol::Instance->lostback); }},
    {"end", [](const RunStart&) {
       engine::Ref<GameEntrance> game = Game();
       return game && game->m_kGameStatue == GameStatueType::END;
     }},
    // A rewarded video paid out: the SDK delivered its reward to the game.
    {"reward", [](const RunStart&) { return Ads() && Ads()->EventCount(sdk::RewardedEvent::Reward) > 0; }},
    // The next level was stored; the level cycle never stores the level it leaves.
    {"nextlevel", [](const RunStart& start) { return engine::PlayerPrefs::GetInt("NowLevel", 1) != start.nowLevel; }},
    // An ad, rewarded or interstitial, started playing.
    {"ad", [](const RunStart&) {
       return Ads() && (Ads()->EventCount(sdk::RewardedEvent::VideoStarted) > 0 ||
                        Ads()->EventCount(sdk::InterstitialEvent::Shown) > 0);
     }},
};

}  // namespace

std::vector<std::string> RunEventNames() {
  std::vector<std::string> names;
  for (const RunEvent& e : kEvents) names.emplace_back(e.name);
  return names;
}

bool IsRunEvent(const std::string& name) {
  for (const RunEvent& e : kEvents)
    if (name == e.name) return true;
  return false;
}

bool RunEventHappened(const std::string& name, const RunStart& start) {
  for (const RunEvent& e : kEvents)
    if (name == e.name) return e.happened(start);
  return false;
}

RunStart RunStart::Now() { return RunStart{engine::PlayerPrefs::GetInt("NowLevel", 1)}; }

}  // namespace app
