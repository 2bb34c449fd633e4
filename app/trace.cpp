/*
 * Reads the running game scene into a flat map of named values and writes a JSON line for what
 * differs from the frame before. Observe drives it: AdLines first writes new ad SDK events, then a
 * Snapshot is compared with last_, and changed runners also get a position line. Note is the
 * single writer to the stream. The controller is looked up afresh by tag, so a missing scene
 * simply yields fewer keys. Snapshot and RunnerSummary keep no state; last_ and adSeen_ tie one
 * Observe call to the next.
 */
#include "app/trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/player_prefs.h"
#include "engine/core/core.h"
#include "engine/core/json_text.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/flow/ArtLevelClone.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/guards/LightAI.h"
#include "game/guards/PathFollower.h"
#include "game/props/CameraFollow.h"
#include "game/props/CarAnimation.h"
#include "game/guards/PoliceAI.h"
#include "game/props/CameraFollow.h"
#include "game/runners/ArrestPolice.h"
#include "game/runners/Player.h"
#include "game/ui/UIbase.h"
#include "game/ui/UIcontrol.h"
#include "sdk/local_ad_mediation.h"
#include "sdk/services.h"

namespace app {
namespace {

// Rounded to `scale` steps per unit; dividing last keeps the printed decimals short.
double Round(double v, double scale) { return std::round(v * scale) / scale; }

// Makes the middle part of the runner keys: "main", or "ai3" for id 3. It must hold no dot, since
// Observe cuts a key at the dot after it.
std::string RunnerKey(const Player& p) {
  return p.m_kPlayerType == PlayerType::ROLE ? std::string("main") : "ai" + std::to_string(p.m_IPlayerId);
}

// Only MissingReference is swallowed; other exceptions reach the caller. Values stored before the
// throw stay. In an assignment the right side runs first, so a key whose value cannot be read is
// not created.
template <class F>
void Try(F&& f) {
  // The watcher reads whatever exists; a missing piece is simply not reported.
  try {
    f();
  } catch (const engine::MissingReference&) {
  }
}

// A guard: state, check type, where it stands (0.1 units), its heading (whole degrees), whether
// it is active, and the runner it has seen (empty when none).
void GuardLines(std::map<std::string, nlohmann::json>& s, const std::string& key, PoliceAI& g) {
  const std::string k = "guard." + key + ".";
  s[k + "state"] = ToString(g.KOutpostAIState());
  s[k + "check"] = ToString(g.KPoliceCheckType());
  s[k + "active"] = g.gameObject().activeInHierarchy();
  const engine::Vector3 pos = g.transform().position();
  s[k + "position"] = {Round(pos.x, 10), Round(pos.y, 10), Round(pos.z, 10)};
  // A heading of 359.7 rounds to 360, and the remainder makes that 0, so one direction has one
  // number.
  s[k + "facing"] = std::lround(g.transform().eulerAngles().y) % 360;
  const Player* seen = g.KCatchPlayer().Get();
  // An empty string rather than no key: Observe walks the keys that are present, so losing sight
  // of a runner would otherwise print nothing.
  s[k + "catch"] = seen ? RunnerKey(*seen) : std::string();
}

// Counts the wall's direct children whose own first child is active. A null wall gives 0, the same
// as a wall with no active smoke.
int ActiveSmoke(const engine::Ref<engine::Transform>& wall) {
  int n = 0;
  if (!wall) return 0;
  for (engine::Transform* piece : wall->children()) {
    engine::Ref<engine::Transform> smoke = piece->GetChild(0);
    if (smoke && smoke->gameObject().activeInHierarchy()) ++n;
  }
  return n;
}

const char* CarStateName(CarAnimation::CarStatueType s) {
  switch (s) {
    case CarAnimation::CarStatueType::Null: return "Null";
    case CarAnimation::CarStatueType::Wait: return "Wait";
    case CarAnimation::CarStatueType::OpenDor: return "OpenDor";
    case CarAnimation::CarStatueType::JumpIn: return "JumpIn";
    case CarAnimation::CarStatueType::Drive: return "Drive";
    case CarAnimation::CarStatueType::End: return "End";
  }
  return "?";
}

// A three-number JSON array. A coarser scale means fewer trace lines: with scale 1, moving from
// 12.1 to 12.4 changes nothing, both being 12.
nlohmann::json Position(engine::Vector3 p, double scale) {
  return {Round(p.x, scale), Round(p.y, scale), Round(p.z, scale)};
}

// The win panel's rows as the player reads them: name, highlighted (the main runner's sprite)
// and the first-place badge.
nlohmann::json WinRows(const UIcontrol& ui) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& ref : ui.RankBase) {
    const UIbase* row = ref.Get();
    if (!row) continue;
    nlohmann::json r;
    // Separate Try calls, so a row lacking its badge still reports name and highlight, and the row
    // keeps its place in the list.
    Try([&] { r["name"] = row->Name->text; });
    Try([&] { r["highlight"] = row->gameObject().GetComponent<engine::Image>()->sprite == ui.ChangeImage; });
    Try([&] { r["badge"] = row->GJobject->activeInHierarchy(); });
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

// Keys come and go with the objects behind them: without a controller or a UI their groups are
// absent. The map is sorted, which gives Observe's change lines key order within a frame.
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
      s[k + "hideIndex"] = p->m_iHideBoxCount;
      s[k + "caught"] = p->IsCatchStatue;
      s[k + "active"] = p->gameObject().activeInHierarchy();
      s[k + "finished"] = p->m_bPrisonEnd;
      if (p->m_kPlayerType == PlayerType::AI) s[k + "think"] = ToString(p->KAiThinkType());
    }
    nlohmann::json finishers = nlohmann::json::array();
    for (const auto& ref : game->m_kEndPlayers)
      if (const Player* p = ref.Get()) finishers.push_back(RunnerKey(*p));
    s["finishers"] = finishers;
    s["boarding"] = game->m_EndJumpInCarCount;
    // The outer Try covers a missing level; the inner one covers a light without a spot, so the
    // remaining lights are still read.
    Try([&] {
      for (const auto& ref : game->m_kGameSceneLv->m_kLightAiList) {
        const LightAI* light = ref.Get();
        if (!light) continue;
        const std::string k = "light." + std::to_string(light->m_iSourceId) + ".";
        s[k + "state"] = light->gameObject().activeInHierarchy() ? ToString(light->m_kLightAStype) : "off";
        // The spot is what moves; whole units keep it to a line per unit travelled.
        Try([&] { s[k + "position"] = Position(light->LightFollow->transform().position(), 1); });
      }
    });
    if (const CarAnimation* car = game->m_kEscapeCarAnimation.Get()) {
      s["car.state"] = CarStateName(car->m_kCarSTatueType);
      s["car.position"] = Position(car->transform().position(), 1);  // whole units: a line per unit driven
    }
    // Patrol guards by their scene names (their post index), job guards as job0, job1, ...
    for (const auto& ref : game->m_kPolices)
      if (PoliceAI* g = ref.Get()) GuardLines(s, g->gameObject().name(), *g);
    // The index in the list makes the key, and an empty slot is passed over without renumbering
    // the guards behind it.
    for (std::size_t i = 0; i < game->m_kJobPoliceList.size(); ++i)
      if (PoliceAI* g = game->m_kJobPoliceList[i].Get()) GuardLines(s, "job" + std::to_string(i), *g);
    for (std::size_t i = 0; i < game->m_kArrestPoliceList.size(); ++i) {
      ArrestPolice* a = game->m_kArrestPoliceList[i].Get();
      if (!a) continue;
      const std::string k = "arrest." + std::to_string(i) + ".";
      s[k + "step"] = ToString(a->m_kType);
      if (const Player* p = a->m_kPlayer.Get()) s[k + "runner"] = RunnerKey(*p);
      if (const PoliceAI* g = a->PoliceOf().Get()) s[k + "guard"] = g->gameObject().name();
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
    s["screen.danger"] = ui->m_RoteTween.IsActive();
    Try([&] { s["screen.touchHint"] = ui->GameUI->transform().GetChild(0)->gameObject().activeInHierarchy(); });
    Try([&] { s["progress.main"] = Round(ui->ThisSlider->value(), 100); });
    Try([&] {
      // While the panel is hidden the win keys are left out, so a later reopening prints its rows
      // and sums again even if they are the same.
      if (!ui->winback->activeInHierarchy()) return;
      s["win.rows"] = WinRows(*ui);
      s["win.reward"] = ui->rewardtext->text;
      s["win.double"] = ui->doubletext->text;
    });
    Try([&] {
      const auto& markers = ui->AIParentInSlider->transform().children();
      for (std::size_t i = 0; i < markers.size(); ++i) {
        // The key's number counts markers from 1 in child order, inactive ones included. An x of
        // 195 gives 195 / 390 = 0.5, rounded to hundredths.
        auto rt = markers[i]->gameObject().GetComponent<engine::RectTransform>();
        if (rt && markers[i]->gameObject().activeInHierarchy())
          s["progress.ai" + std::to_string(i + 1)] = Round(rt->anchoredPosition.x / 390.0, 100);
      }
    });
  }
  // A key that has not been stored is left out, not shown as 0.
  for (const char* key : {"NowLevel", "NowMoney"})
    if (engine::PlayerPrefs::HasKey(key)) s[std::string("prefs.") + key] = engine::PlayerPrefs::GetInt(key);
  return s;
}

void Trace::AdLines(long frame, double t) {
  const sdk::LocalAdMediation* ads = sdk::Services::LocalAds();
  if (!ads) return;
  const std::uint64_t total = ads->DeliveredCount();
  // Must come before the subtraction below: the counts are unsigned, and a smaller total would
  // wrap to a huge difference.
  if (total < adSeen_) adSeen_ = 0;  // another SDK was installed
  const auto& events = ads->Events();
  // Caps the count at what the list holds. With 10 seen, 14 delivered and 3 held, fresh is 3 and
  // the loop starts at index 0; the fourth event is not traced.
  const std::size_t fresh = static_cast<std::size_t>(std::min<std::uint64_t>(total - adSeen_, events.size()));
  adSeen_ = total;
  for (std::size_t i = events.size() - fresh; i < events.size(); ++i) {
    const sdk::DeliveredEvent& e = events[i];
    if (e.type != sdk::DeliveredEvent::Type::Ad || !e.adEvent) continue;
    // No placement ids: the fault "unrequested" says which deliveries were for a stray one.
    nlohmann::json v;
    v["format"] = sdk::ToString(e.args.format);
    v["event"] = sdk::ToString(*e.adEvent);
    if (e.args.errorCode != sdk::error::kNone) v["code"] = e.args.errorCode;
    if (e.faults) v["fault"] = sdk::AdFaultList(e.faults);
    Note(frame, t, "ad", v);
  }
}

void Trace::Observe(long frame, double t) {
  AdLines(frame, t);
  auto now = Snapshot();
  std::map<std::string, bool> changedRunners;  // "runner.<key>." prefixes with a change this frame
  // New and changed keys print, so the first call, with last_ empty, prints the full snapshot. A
  // key that vanished prints nothing, and counts as new when it returns because last_ is replaced
  // whole.
  for (const auto& [k, v] : now) {
    auto it = last_.find(k);
    if (it == last_.end() || it->second != v) {
      Note(frame, t, k, v);
      // "runner." is 7 characters, so the search starts at the runner's own key: runner.ai2.state
      // has its next dot at index 10, and the cut keeps "runner.ai2.", the same text built as
      // `prefix` below.
      if (k.rfind("runner.", 0) == 0) changedRunners[k.substr(0, k.find('.', 7) + 1)] = true;
    }
  }
  last_ = std::move(now);
  if (changedRunners.empty()) return;
  // Where a runner stands when its state, think type or flags change: enough to read the
  // line-up and the stops without a line for every step it takes.
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  engine::Ref<GameEntrance> game = gc ? gc->GetComponent<GameEntrance>() : engine::Ref<GameEntrance>();
  if (!game) return;
  for (const auto& ref : game->m_kRolesPlayers) {
    const Player* p = ref.Get();
    if (!p) continue;
    const std::string prefix = "runner." + RunnerKey(*p) + ".";
    // The "at" value is kept out of the snapshot, so movement by itself does not trigger a line.
    if (changedRunners.count(prefix)) Note(frame, t, prefix + "at", Position(p->transform().position(), 1000));
  }
}

void Trace::Note(long frame, double t, const std::string& key, const nlohmann::json& value) {
  // Written by hand so the time reads as a short decimal (nlohmann prints doubles in full).
  char head[64];
  std::snprintf(head, sizeof head, "{\"frame\":%ld,\"t\":%.4f,\"key\":", frame, t);
  out_ << head << engine::ToJsonText(key) << ",\"value\":" << engine::ToJsonText(value) << "}\n";
}

// Works from the scene alone, so it needs no Trace object; without a controller the result is an
// empty array, not null.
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
    r["position"] = Position(pos, 1000);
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
