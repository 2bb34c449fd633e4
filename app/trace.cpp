#include "app/trace.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/player_prefs.h"
#include "engine/core/core.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/flow/ArtLevelClone.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "game/props/CameraFollow.h"
#include "game/runners/Player.h"
#include "game/ui/UIcontrol.h"

namespace app {
namespace {

// Rounded to `scale` steps per unit; dividing last keeps the printed decimals short.
double Round(double v, double scale) { return std::round(v * scale) / scale; }

std::string RunnerKey(const Player& p) {
  return p.m_kPlayerType == PlayerType::ROLE ? std::string("main") : "ai" + std::to_string(p.m_IPlayerId);
}

template <class F>
void Try(F&& f) {
  // The watcher reads whatever exists; a missing piece is simply not reported.
  try {
    f();
  } catch (const engine::MissingReference&) {
  }
}

int ActiveSmoke(const engine::Ref<engine::Transform>& wall) {
  int n = 0;
  if (!wall) return 0;
  for (engine::Transform* piece : wall->children()) {
    engine::Ref<engine::Transform> smoke = piece->GetChild(0);
    if (smoke && smoke->gameObject().activeInHierarchy()) ++n;
  }
  return n;
}

}  // namespace

std::map<std::string, nlohmann::json> Trace::Snapshot() {
  std::map<std::string, nlohmann::json> s;
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  engine::Ref<GameEntrance> game = gc ? gc->GetComponent<GameEntrance>() : engine::Ref<GameEntrance>();
  engine::Ref<UIcontrol> ui = UIcontrol::Instance;
  if (game) {
    s["phase"] = ToString(game->m_kGameStatue);
    Try([&] { s["camera"] = ToString(game->m_kCameraFollowLogic->m_followStatue); });
    Try([&] {
      engine::Ref<ArtLevelClone> art = game->m_kGameSceneLv->m_kArtLevelClone;
      s["wall.start.smoke"] = ActiveSmoke(art->m_startboobWall);
      s["wall.end.smoke"] = ActiveSmoke(art->m_endBoobWall);
    });
    for (const auto& ref : game->m_kRolesPlayers) {
      Player* p = ref.Get();
      if (!p) continue;
      std::string k = "runner." + RunnerKey(*p) + ".";
      s[k + "state"] = ToString(p->KNowRoleExcuteState());
      s[k + "leg"] = ToString(p->m_kWalkForwardType);
      s[k + "index"] = p->m_iForwardIndex;
      s[k + "hidden"] = p->m_bIsEnterWall;
      s[k + "caught"] = p->IsCatchStatue;
      s[k + "active"] = p->gameObject().activeInHierarchy();
      if (p->m_kPlayerType == PlayerType::AI) s[k + "think"] = ToString(p->KAiThinkType());
    }
  }
  if (ui) {
    auto screen = [&](const char* name, const engine::Ref<engine::GameObject>& go) {
      if (go) s[std::string("screen.") + name] = go->activeInHierarchy();
    };
    screen("start", ui->startUI);
    screen("game", ui->GameUI);
    screen("end", ui->endUI);
    screen("win", ui->winback);
    screen("lost", ui->lostback);
    screen("debug", ui->DEBUGUI);
    Try([&] { s["screen.touchHint"] = ui->GameUI->transform().GetChild(0)->gameObject().activeInHierarchy(); });
    Try([&] { s["progress.main"] = Round(ui->ThisSlider->value(), 100); });
    Try([&] {
      const auto& markers = ui->AIParentInSlider->transform().children();
      for (std::size_t i = 0; i < markers.size(); ++i) {
        auto rt = markers[i]->gameObject().GetComponent<engine::RectTransform>();
        if (rt && markers[i]->gameObject().activeInHierarchy())
          s["progress.ai" + std::to_string(i + 1)] = Round(rt->anchoredPosition.x / 390.0, 100);
      }
    });
  }
  for (const char* key : {"NowLevel", "NowMoney"})
    if (engine::PlayerPrefs::HasKey(key)) s[std::string("prefs.") + key] = engine::PlayerPrefs::GetInt(key);
  return s;
}

void Trace::Observe(long frame, double t) {
  auto now = Snapshot();
  for (const auto& [k, v] : now) {
    auto it = last_.find(k);
    if (it == last_.end() || it->second != v) Note(frame, t, k, v);
  }
  last_ = std::move(now);
}

void Trace::Note(long frame, double t, const std::string& key, const nlohmann::json& value) {
  // Written by hand so the time reads as a short decimal (nlohmann prints doubles in full).
  char head[64];
  std::snprintf(head, sizeof head, "{\"frame\":%ld,\"t\":%.4f,\"key\":", frame, t);
  out_ << head << nlohmann::json(key).dump() << ",\"value\":" << value.dump() << "}\n";
}

nlohmann::json Trace::RunnerSummary() {
  nlohmann::json list = nlohmann::json::array();
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  engine::Ref<GameEntrance> game = gc ? gc->GetComponent<GameEntrance>() : engine::Ref<GameEntrance>();
  if (!game) return list;
  for (const auto& ref : game->m_kRolesPlayers) {
    Player* p = ref.Get();
    if (!p) continue;
    engine::Vector3 pos = p->transform().position();
    nlohmann::json r;
    r["runner"] = RunnerKey(*p);
    r["name"] = p->m_sRoleName;
    r["id"] = p->m_IPlayerId;
    r["position"] = {Round(pos.x, 1000), Round(pos.y, 1000), Round(pos.z, 1000)};
    r["state"] = ToString(p->KNowRoleExcuteState());
    r["leg"] = ToString(p->m_kWalkForwardType);
    r["index"] = p->m_iForwardIndex;
    r["caught"] = p->IsCatchStatue;
    r["finished"] = p->m_bPrisonEnd;
    if (p->m_kPlayerType == PlayerType::AI) r["think"] = ToString(p->KAiThinkType());
    list.push_back(r);
  }
  return list;
}

}  // namespace app
