#include "app/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "app/asset_check.h"
#include "app/template_origins.h"
#include "app/tool_level.h"
#include "engine/assets/layers.h"
#include "engine/assets/player_prefs.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_system.h"
#include "game/flow/ArtLevelClone.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "game/flow/IDdata.h"
#include "game/guards/LightAI.h"
#include "game/guards/PathFollower.h"
#include "game/guards/PoliceAI.h"
#include "game/guards/SectorView.h"
#include "game/runners/Player.h"
#include "game/triggers/ChangeForwardTriggle.h"
#include "game/triggers/CorverOpenTriggle.h"
#include "game/triggers/EndStriggle.h"
#include "game/triggers/LightTriggle.h"
#include "game/triggers/PoliceTriggle.h"
#include "game/triggers/ZoneTriggle.h"
#include "game/triggers/TriggleBase.h"
#include "game/ui/UIcontrol.h"


namespace app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMaxWalkSeconds = 300.0f;
constexpr float kStallSeconds = 60.0f;    // held without reaching another route point
constexpr float kSurfaceTolerance = 0.1f;  // a little more than one physics step of movement

// Records every trigger volume the runner's body enters: the engine's reports, and an overlap of
// bounding boxes after each frame for the volumes whose own reaction drops the report (one that
// disables the body as it is entered).
class TriggerLog : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override {
    entered.insert(&other.gameObject());
    if (other.gameObject().GetComponent<ChangeForwardTriggle>()) lastCorner = &other.transform();
  }
  void Sweep(const engine::Collider& body, const std::vector<const engine::Transform*>& volumes) {
    const engine::physics::Aabb b = body.bounds();
    for (const engine::Transform* t : volumes)
      for (const auto& c : t->gameObject().GetComponents<engine::Collider>())
        if (c->isTrigger() && c->bounds().Overlaps(b)) entered.insert(&t->gameObject());
  }
  std::set<const engine::GameObject*> entered;
  const engine::Transform* lastCorner = nullptr;  // the route corner entered last
};

bool IsJump(WalkForwardType t) { return t == WalkForwardType::JUMPDOWN || t == WalkForwardType::JUMPUP; }

}  // namespace

WalkForwardType CornerLeg(engine::Vector3 forward, engine::Vector3 from, engine::Vector3 to) {
  float angle = engine::Vector3::Angle(forward, to - from);
  if (angle < 10.0f) return WalkForwardType::Ground;
  if (angle > 80.0f) return to.y > from.y ? WalkForwardType::Up : WalkForwardType::Down;
  return to.y > from.y ? WalkForwardType::JUMPUP : WalkForwardType::JUMPDOWN;
}

namespace {

std::string Num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v));
  return b;
}

// Ids: every cover placeholder needs a cover-open trigger with its id and every trigger a cover;
// every guard post needs a route holder and every route holder a post.
void CheckIds(const GameSceneLevel& level, const TemplateOrigins& at, Findings& out) {
  auto idOf = [](const engine::Transform& t, int& id) {
    engine::Ref<IDdata> d = t.gameObject().GetComponent<IDdata>();
    if (!d) return false;
    id = d->ID;
    return true;
  };
  std::set<int> coverIds, openerIds, postIds, holderIds;
  engine::Ref<ArtLevelClone> art = level.m_kArtLevelClone;
  if (art) {
    for (const auto& c : art->m_kCovers) {
      int id;
      if (!c) continue;
      if (idOf(*c, id)) coverIds.insert(id);
      else out.Add(at.Of(*c), "cover placeholder \"" + c->gameObject().name() + "\" has no IDdata");
    }
    for (const auto& p : art->m_kPoliceTrans) {
      int id;
      if (!p) continue;
      if (idOf(*p, id)) postIds.insert(id);
      else out.Add(at.Of(*p), "guard post \"" + p->gameObject().name() + "\" has no IDdata");
    }
  }
  for (const auto& t : level.m_kCoverTriggels) {
    int id;
    if (!t) continue;
    if (!idOf(t->transform(), id)) {
      out.Add(at.Of(t->transform()), "cover opener has no IDdata naming its cover");
      continue;
    }
    openerIds.insert(id);
    if (!coverIds.count(id)) out.Add(at.Of(t->transform()), "cover opener id " + std::to_string(id) + " matches no cover placeholder");
  }
  if (art)
    for (const auto& c : art->m_kCovers) {
      int id;
      if (c && idOf(*c, id) && !openerIds.count(id))
        out.Add(at.Of(*c), "cover id " + std::to_string(id) + " matches no cover-open trigger: the cover never opens");
    }
  for (const auto& h : level.m_kPoliceAiMoveForwardObjList) {
    int id;
    if (!h) continue;
    if (!idOf(*h, id)) {
      out.Add(at.Of(*h), "guard route holder has no IDdata");
      continue;
    }
    holderIds.insert(id);
    if (!postIds.count(id)) out.Add(at.Of(*h), "route holder id " + std::to_string(id) + " matches no guard post");
  }
  if (art)
    for (const auto& p : art->m_kPoliceTrans) {
      int id;
      if (p && idOf(*p, id) && !holderIds.count(id))
        out.Add(at.Of(*p), "guard post id " + std::to_string(id) + " has no route holder: the guard gets no patrol points");
    }
  // Tripwires and zones name their guards and lights by id.
  std::set<int> lightIds;
  for (const auto& l : level.m_kLightAiList)
    if (l) lightIds.insert(l->m_iSourceId);
  for (const auto& t : level.gameObject().GetComponentsInChildren<PoliceTriggle>(true))
    if (!postIds.count(t->ID))
      out.Add(at.Of(t->transform()), "tripwire id " + std::to_string(t->ID) + " matches no guard post: it alerts no one");
  for (const auto& z : level.gameObject().GetComponentsInChildren<ZoneTriggle>(true)) {
    for (int id : z->m_ZonePoliceIdList)
      if (!postIds.count(id))
        out.Add(at.Of(z->transform()), "zone names guard id " + std::to_string(id) + ", which matches no guard post");
    for (int id : z->m_ZoneLightIdList)
      if (!lightIds.count(id))
        out.Add(at.Of(z->transform()), "zone names light id " + std::to_string(id) + ", which matches no searchlight");
  }
}

// The trigger volumes a runner on the route is meant to pass: every game trigger in the level
// and the two named finish volumes.
std::vector<const engine::Transform*> RouteTriggers(GameSceneLevel& level) {
  std::vector<const engine::Transform*> list;
  for (const auto& t : level.gameObject().GetComponentsInChildren<TriggleBase>(true)) list.push_back(&t->transform());
  if (level.m_kTriggleObj)
    for (const char* name : {"EndTriggle", "JumpToCarTriggle"})
      if (engine::Ref<engine::Transform> t = level.m_kTriggleObj->transform().Find(name)) list.push_back(t.Get());
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

bool TouchHintShown() {
  engine::Ref<UIcontrol> ui = UIcontrol::Instance;
  try {
    return ui && ui->GameUI && ui->GameUI->transform().GetChild(0)->gameObject().activeInHierarchy();
  } catch (const engine::MissingReference&) {
    return false;
  }
}

// How far the feet are above (+) or inside (-) the solid surface the runner stands on, probing
// under the middle of its body and a body radius ahead and behind (a runner whose body overlaps
// an edge stands on it); the nearest surface counts. NaN when there is none below.
float OffSurface(engine::Vector3 feet, engine::Vector3 forward, float radius, float& top, std::string& what) {
  const int mask = engine::LayerMask::GetMask({"Obstacle"});
  float best = NAN;
  for (float along : {0.0f, radius, -radius}) {
    engine::RaycastHit hit;
    engine::Vector3 from = feet + forward * along + engine::Vector3(0, 1, 0);
    if (!engine::Physics::Raycast(from, engine::Vector3(0, -1, 0), hit, 3.0f, mask,
                                  engine::QueryTriggerInteraction::Ignore))
      continue;
    float off = feet.y - hit.point.y;
    if (std::isnan(best) || std::fabs(off) < std::fabs(best)) {
      best = off;
      top = hit.point.y;
      what = hit.collider ? hit.collider->gameObject().name() : "";
    }
  }
  return best;
}

// The finish volumes the level assembly looks up by name, with what the finish needs of them.
void CheckFinish(GameSceneLevel& level, const TemplateOrigins& at, Findings& out) {
  if (!level.m_kTriggleObj) return;
  const engine::Transform& holder = level.m_kTriggleObj->transform();
  engine::Ref<engine::Transform> end = holder.Find("EndTriggle");
  if (!end) out.Add(at.Of(holder), "the trigger holder has no child \"EndTriggle\": the race never ends");
  else if (!end->gameObject().GetComponent<EndStriggle>())
    out.Add(at.Of(*end), "\"EndTriggle\" lacks an EndStriggle component: the race never ends");
  if (!holder.Find("JumpToCarTriggle"))
    out.Add(at.Of(holder), "the trigger holder has no child \"JumpToCarTriggle\": finishers have no car to jump to");
}

// A searchlight's lit patch must stay on open floor all round its loop: under a block or past a
// side wall it lights nothing a player sees and catches no one. At each sampled point of the loop
// a ray from above the patch's centre and rim has to meet the floor at the spot's own height.
void CheckLightLoops(const GameSceneLevel& level, const TemplateOrigins& at, Findings& out) {
  const int mask = engine::LayerMask::GetMask({"Obstacle"});
  for (const auto& ref : level.m_kLightAiList) {
    const LightAI* light = ref.Get();
    if (!light || !light->LightFollow || !light->LightFollow->pathSource) continue;
    float rim = 0;
    for (const auto& patch : light->gameObject().GetComponentsInChildren<LightTriggle>(true))
      if (engine::Ref<engine::BoxCollider> box = patch->gameObject().GetComponent<engine::BoxCollider>())
        rim = std::max(rim, std::max(std::fabs(box->size().x), std::fabs(box->size().z)) / 2);
    const engine::VertexPath& path = light->LightFollow->pathSource->path();
    const engine::Vector3 offsets[] = {{0, 0, 0}, {rim, 0, 0}, {-rim, 0, 0}, {0, 0, rim}, {0, 0, -rim}};
    for (int i = 0; i < path.NumPoints(); ++i) {
      const engine::Vector3 spot = path.GetPoint(i);
      std::string fault;
      for (const engine::Vector3& off : offsets) {
        const engine::Vector3 probe = spot + off;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(probe + engine::Vector3(0, 50, 0), engine::Vector3(0, -1, 0), hit, 100, mask,
                                      engine::QueryTriggerInteraction::Ignore))
          fault = "leaves the yard: no floor under its lit patch at (" + Num(probe.x) + ", " + Num(probe.z) + ")";
        else if (hit.point.y > spot.y + kSurfaceTolerance)
          fault = "runs under \"" + (hit.collider ? hit.collider->gameObject().name() : std::string()) +
                  "\" at (" + Num(probe.x) + ", " + Num(probe.z) + "), where its lit patch is hidden";
        if (!fault.empty()) break;
      }
      if (fault.empty()) continue;
      out.Add(at.Of(light->transform()), "searchlight \"" + light->gameObject().name() + "\" " + fault);
      break;  // one finding per light
    }
  }
}

// The arrest guard runs in a straight line from where it appears to within its attack range of
// the runner's arrest point; a wall on that line is one it would run through (or never get
// past). Each frame of the walk, every sector that could see the runner (were it not unseen)
// has that line tested: a police guard's from the guard, a searchlight's from the runner's
// "CreatePoint".
class ArrestLines {
 public:
  ArrestLines(GameEntrance& game, GameSceneLevel& level, const TemplateOrigins& at, Findings& out)
      : game_(game), level_(level), at_(at), out_(out) {
    try {
      const engine::Json& arrest = engine::Resources::ReadJson("Role/LightPolice");
      for (const auto& c : arrest.value("components", engine::Json::array()))
        if (c.is_object() && c.value("type", "") == "ArrestPolice" && c.contains("m_arrestPoliceAttackRange") &&
            c["m_arrestPoliceAttackRange"].is_number())
          range_ = c["m_arrestPoliceAttackRange"].get<float>();
    } catch (const std::exception&) {
      // A missing arrest guard is reported with the templates the game needs.
    }
  }

  void Frame(const Player& runner, float radius) {
    if (!runner.m_kArrestTarget) return;
    const engine::Vector3 feet = runner.transform().position();
    const engine::Vector3 target = runner.m_kArrestTarget->position();
    for (std::size_t i = 0; i < game_.m_kPolices.size(); ++i) {
      const PoliceAI* g = game_.m_kPolices[i].Get();
      if (!g || !g->gameObject().activeInHierarchy() || g->m_bStopThinking || reported_.count(g)) continue;
      for (const SectorView* s : {g->m_kSectorView.Get(), g->m_kSectorCircleView.Get()})
        if (s && Sees(*s, feet, radius)) {
          Test(g, GuardOrigin(*g), "guard \"" + g->gameObject().name() + "\"", g->transform().position(), target, feet);
          break;
        }
    }
    for (const auto& ref : level_.m_kLightAiList) {
      const LightAI* l = ref.Get();
      if (!l || !runner.m_CreatePoint || reported_.count(l) || !l->gameObject().activeInHierarchy()) continue;
      const SectorView* s = l->m_kSectorView.Get();
      if (s && Sees(*s, feet, radius))
        Test(l, at_.Of(l->transform()), "searchlight \"" + l->gameObject().name() + "\"", runner.m_CreatePoint->position(),
             target, feet);
    }
  }

 private:
  // Whether one of the sector's horizontal rays would meet the runner's body standing at `feet`.
  static bool Sees(const SectorView& s, engine::Vector3 feet, float radius) {
    if (!s.enabled() || !s.gameObject().activeInHierarchy()) return false;
    const int rays = s.StepCount();
    if (rays < 1 || rays > SectorView::kMaxSteps) return false;
    const engine::Vector3 eye = s.transform().position();
    if (eye.y < feet.y || eye.y > feet.y + 1.8f) return false;
    engine::Vector3 to(feet.x - eye.x, 0, feet.z - eye.z);
    const float d = to.magnitude();
    if (d > s.viewRadius + radius) return false;
    if (d > 1e-4f) {
      const engine::Vector3 facing = s.DirFromAngle(0, false);
      if (engine::Vector3::Angle(facing, to) > s.viewAngle / 2 + 1.0f) return false;
      if (d > radius && engine::Physics::Raycast(eye, to / d, d - radius, engine::LayerMask::GetMask({"Obstacle"}),
                                                  engine::QueryTriggerInteraction::Ignore))
        return false;
    }
    return true;
  }

  JsonOrigin GuardOrigin(const PoliceAI& g) const {
    // The guard made from post i is named i.
    const engine::Ref<ArtLevelClone>& art = level_.m_kArtLevelClone;
    const std::string& name = g.gameObject().name();
    if (art && !name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() < 6) {
      const std::size_t i = std::stoul(name);
      if (i < art->m_kPoliceTrans.size() && art->m_kPoliceTrans[i]) return at_.Of(*art->m_kPoliceTrans[i]);
    }
    return at_.Of(level_.transform());
  }

  void Test(const void* who, const JsonOrigin& origin, const std::string& name, engine::Vector3 from,
            engine::Vector3 target, engine::Vector3 feet) {
    // Knee height: the line of the arrest guard's body, above the floor it runs on.
    const engine::Vector3 lift(0, 0.3f, 0);
    const engine::Vector3 span = target - from;
    const float length = span.magnitude() - range_;
    if (length <= 0) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from + lift, span / span.magnitude(), hit, length,
                                  engine::LayerMask::GetMask({"Obstacle"}), engine::QueryTriggerInteraction::Ignore))
      return;
    reported_.insert(who);
    out_.Add(origin, name + " can see the runner at (" + Num(feet.x) + ", " + Num(feet.y) + ", " + Num(feet.z) +
                         ") but the arrest guard's straight line to it from (" + Num(from.x) + ", " + Num(from.y) + ", " + Num(from.z) +
                         ") is blocked by \"" + (hit.collider ? hit.collider->gameObject().name() : std::string()) +
                         "\" at (" + Num(hit.point.x) + ", " + Num(hit.point.y) + ", " + Num(hit.point.z) + ")");
  }

  GameEntrance& game_;
  GameSceneLevel& level_;
  const TemplateOrigins& at_;
  Findings& out_;
  float range_ = 2.0f;            // the arrest guard's attack range
  std::set<const void*> reported_;  // one finding per guard or light
};

struct CornerPass {
  int index;  // route point now current
  const engine::Transform* corner;  // the corner volume that made it current
  WalkForwardType leg, before;
  engine::Vector3 position;
};

void WalkTheRoute(GameEntrance& game, GameSceneLevel& level, const TemplateOrigins& at, Findings& out) {
  engine::Ref<Player> main = game.m_kMainPlayer;
  if (!main) return;
  const JsonOrigin levelAt = at.Of(level.transform());
  TriggerLog& log = main->gameObject().AddComponent<TriggerLog>();
  // An unseen runner: guards' view rays look for this object, and lit patches catch the body
  // they touch, so both go dark and the route itself is walked.
  if (main->m_OverLapColler) main->m_OverLapColler->SetActive(false);
  for (const auto& patch : level.gameObject().GetComponentsInChildren<LightTriggle>(true))
    patch->gameObject().SetActive(false);

  std::vector<engine::Vector3> route;
  for (const auto& p : level.m_kRoleFowardPostionList) route.push_back(p ? p->position() : engine::Vector3());
  const engine::Vector3 forward = main->transform().forward();
  engine::Ref<engine::CharacterController> body = main->gameObject().GetComponent<engine::CharacterController>();
  const float radius = body ? body->radius() : 0.3f;

  engine::Engine& engine = engine::Engine::Current();
  const std::vector<const engine::Transform*> volumes = RouteTriggers(level);
  std::vector<engine::Vector3> startedAt;  // a volume that moves (a lit patch) is not on the route
  for (const engine::Transform* t : volumes) startedAt.push_back(t->position());
  ArrestLines arrests(game, level, at, out);
  engine::UI::Click("StartButton");
  std::vector<CornerPass> passes;
  int index = main->m_iForwardIndex;
  WalkForwardType leg = main->m_kWalkForwardType;
  float sinceProgress = 0;
  bool holding = false;
  bool stalled = false, caught = false;
  int wiggle = 3;
  float hintSeen = -1, pressedAt = 0;
  for (float t = 0; t < kMaxWalkSeconds; t += kFrame) {
    if (hintSeen < 0 && TouchHintShown()) hintSeen = t;
    if (holding && game.m_kGameStatue == GameStatueType::START && t - pressedAt > 1.0f) {
      // The first touch went in before the runner was free to take it: lift and press again.
      engine::Input::FeedTouchUp(0, {540, 700});
      holding = false;
    } else if (!holding && hintSeen >= 0 && t - hintSeen > 0.5f) {
      engine::Input::FeedTouchDown(0, {540, 700});
      holding = true;
      pressedAt = t;
    } else if (holding) {
      wiggle = -wiggle;
      engine::Input::FeedTouchMove(0, {540.0f + static_cast<float>(wiggle), 700});
    }
    engine.Tick(kFrame);
    if (body && body->enabled()) log.Sweep(*body, volumes);
    arrests.Frame(*main, radius);
    if (main->m_iForwardIndex != index) {
      passes.push_back({main->m_iForwardIndex, log.lastCorner, main->m_kWalkForwardType, leg, main->transform().position()});
      index = main->m_iForwardIndex;
      sinceProgress = 0;
    }
    leg = main->m_kWalkForwardType;
    if (main->IsCatchStatue) {
      caught = true;
      break;
    }
    if (main->m_bPrisonEnd && game.m_kGameStatue == GameStatueType::END &&
        main->KNowRoleExcuteState() == RoleExcuteState::NULL)
      break;  // in the car
    if (holding && !main->m_bPrisonEnd && (sinceProgress += kFrame) > kStallSeconds) {
      stalled = true;
      break;
    }
  }

  for (const CornerPass& p : passes) {
    if (p.index <= 0 || p.index >= static_cast<int>(route.size())) continue;
    const JsonOrigin cornerAt = p.corner ? at.Of(*p.corner) : levelAt;
    const std::string corner = p.corner ? "corner \"" + p.corner->gameObject().name() + "\"" : "a corner";
    WalkForwardType meant = CornerLeg(forward, route[p.index - 1], route[p.index]);
    if (meant != p.leg)
      out.Add(cornerAt, corner + " turns the runner toward route point " + std::to_string(p.index) + " at (" +
                           Num(p.position.x) + ", " + Num(p.position.y) + ") and gets a " + ToString(p.leg) +
                           " leg where the route points make a " + ToString(meant) + " leg");
    if (p.before == WalkForwardType::Ground || p.leg != WalkForwardType::Ground) continue;
    float top = 0;
    std::string what;
    float off = OffSurface(p.position, forward, radius, top, what);
    const std::string verb = IsJump(p.before) ? "the jump to route point " : "the climb to route point ";
    if (std::isnan(off))
      out.Add(cornerAt, verb + std::to_string(p.index - 1) + " sets the runner down over no surface at (" +
                         Num(p.position.x) + ", " + Num(p.position.y) + ")");
    else if (std::fabs(off) > kSurfaceTolerance)
      out.Add(cornerAt, verb + std::to_string(p.index - 1) + " sets the runner down " + Num(std::fabs(off)) +
                         (off < 0 ? " units inside \"" : " units above \"") + what + "\" (top at y " + Num(top) +
                         ", feet at y " + Num(p.position.y) + "): move " + corner);
  }
  if (stalled)
    out.Add(levelAt, "the route stalls: a runner held on for " + Num(kStallSeconds) + " s gets no further than route point " +
                         std::to_string(index) + " at (" + Num(main->transform().position().x) + ", " +
                         Num(main->transform().position().y) + ")");
  else if (!caught && !main->m_bPrisonEnd)
    out.Add(levelAt, "a runner held on for " + Num(kMaxWalkSeconds) + " s does not reach the finish");
  // A walk cut short can only speak for the triggers it has gone past (the route runs toward -x).
  const float reachedX = main->transform().position().x;
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    const engine::Transform* t = volumes[i];
    if (engine::Vector3::Distance(t->position(), startedAt[i]) > 0.01f) continue;
    if (t->gameObject().activeInHierarchy() && (main->m_bPrisonEnd || t->gameObject().name() != "JumpToCarTriggle") && !log.entered.count(&t->gameObject()) &&
        (!(stalled || caught) || t->position().x > reachedX + 1.0f))
      out.Add(at.Of(*t), "trigger \"" + t->gameObject().name() + "\" is never entered by a runner on the route");
  }
}

}  // namespace

std::string LevelPath(int index) { return "Level/Level" + std::to_string(index); }

void CheckLevel(int index, Findings& out) {
  try {
    engine::Resources::ReadJson(LevelPath(index));
  } catch (const std::exception&) {
    return;
  }
  ToolLevel built(index);
  GameEntrance* game = built.game();
  GameSceneLevel* level = built.level();
  if (!level) {
    out.Add(FileOrigin(LevelPath(index)), "the game scene builds no level from this template");
    return;
  }
  TemplateOrigins at;
  at.Add(level->transform(), LevelPath(index));
  CheckIds(*level, at, out);
  CheckFinish(*level, at, out);
  CheckLightLoops(*level, at, out);
  WalkTheRoute(*game, *level, at, out);
}

}  // namespace app
