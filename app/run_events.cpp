#include "app/run_events.h"

#include "engine/core/core.h"
#include "game/flow/GameEntrance.h"
#include "game/ui/UIcontrol.h"

namespace app {
namespace {

engine::Ref<GameEntrance> Game() {
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  return gc ? gc->GetComponent<GameEntrance>() : engine::Ref<GameEntrance>();
}

bool Shown(const engine::Ref<engine::GameObject>& screen) { return screen && screen->activeInHierarchy(); }

struct RunEvent {
  const char* name;
  bool (*happened)();
};

// One entry per event; a new event is one more line here.
constexpr RunEvent kEvents[] = {
    {"play", [] {
       engine::Ref<GameEntrance> game = Game();
       return game && game->m_kGameStatue == GameStatueType::PLAY;
     }},
    {"win", [] { return UIcontrol::Instance && Shown(UIcontrol::Instance->winback); }},
    {"lost", [] { return UIcontrol::Instance && Shown(UIcontrol::Instance->lostback); }},
    {"end", [] {
       engine::Ref<GameEntrance> game = Game();
       return game && game->m_kGameStatue == GameStatueType::END;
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

bool RunEventHappened(const std::string& name) {
  for (const RunEvent& e : kEvents)
    if (name == e.name) return e.happened();
  return false;
}

}  // namespace app
