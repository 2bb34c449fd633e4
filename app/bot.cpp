#include "app/bot.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/layers.h"
#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_system.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "game/runners/Player.h"
#include "game/guards/PoliceAI.h"
#include "game/guards/SectorView.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/triggers/LightTriggle.h"
#include "game/ui/UIcontrol.h"

namespace app {
namespace {

using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLookAhead = 1.5f;   // seconds of a plan that must stay unseen
constexpr float kStep = 0.1f;        // seconds between the looked-at moments
constexpr float kAngleMargin = 4.0f; // degrees beyond a fan's edge still counted as seen
constexpr float kReachMargin = 0.5f; // world units beyond a fan's reach (the body's radius and some)
constexpr float kMemory = 3.0f;      // seconds of a fan's headings the bot keeps in mind
constexpr float kLongestLook = kLookAhead + kStep;  // past the last moment the plans look at
const engine::Vector2 kField{540, 700};  // a point of the play field away from the widgets

engine::Ref<GameEntrance> Game() {
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  return gc ? gc->GetComponent<GameEntrance>() : engine::Ref<GameEntrance>();
}

bool HintShown() {
  engine::Ref<UIcontrol> ui = UIcontrol::Instance;
  try {
    return ui && ui->GameUI && ui->GameUI->transform().GetChild(0)->gameObject().activeInHierarchy();
  } catch (const engine::MissingReference&) {
    return false;
  }
}

float WrapDegrees(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

// Where holding on for `t` seconds takes the runner on its current leg.
Vector3 Ahead(const Player& p, float t) {
  Vector3 at = p.transform().position();
  const float d = p.m_speed * t;
  switch (p.m_kWalkForwardType) {
    case WalkForwardType::Up: return at + Vector3(0, d, 0);
    case WalkForwardType::Down: return at + Vector3(0, -d, 0);
    default: return at + Vector3(-d, 0, 0);
  }
}

}  // namespace

void CarefulBot::NewLevel() {
  started_ = playing_ = false;
  hintFor_ = sinceDown_ = 0;
  watches_.clear();
  last_.clear();
  seen_.clear();
  found_ = false;  // what it found, and read off it, is looked at afresh
}

bool CarefulBot::Hidden(Vector3 at) const {
  for (const auto& [lo, hi] : hides_)
    if (at.x >= lo.x && at.x <= hi.x && at.z >= lo.z && at.z <= hi.z && at.y + 0.9f >= lo.y && at.y <= hi.y) return true;
  return false;
}

bool CarefulBot::Danger(Vector3 at, float t) const {
  if (Hidden(at)) return false;
  const Vector3 body = at + Vector3(0, 0.9f, 0);
  for (const Watch* watch : near_) {
    const Watch& w = *watch;
    Vector3 apex = w.apex + w.velocity * t;
    if (!w.fan) {
      const float r = w.radius + 0.3f + 0.2f;  // the body's radius and a little room
      if (std::fabs(body.x - apex.x) <= r && std::fabs(body.z - apex.z) <= r) return true;
      continue;
    }
    Vector3 to{body.x - apex.x, 0, body.z - apex.z};
    const float dist = std::sqrt(to.x * to.x + to.z * to.z);
    if (dist > w.radius + kReachMargin) continue;
    if (w.angle < 360 && dist > 0.3f) {
      const float toAngle = std::atan2(to.x, to.z) * 57.29578f;  // heading a maps to (sin a, 0, cos a)
      const float body = std::asin(std::min(1.0f, 0.3f / dist)) * 57.29578f;
      const float edge = w.angle / 2 + body + kAngleMargin;
      // A fan that looks around may swing back over anything it swept lately.
      const float lo = std::min(w.sweepLo, w.turnRate * t) - edge, hi = std::max(w.sweepHi, w.turnRate * t) + edge;
      const float off = WrapDegrees(toAngle - w.heading);
      if (off < lo || off > hi) continue;
    }
    // A wall between the eye and the body hides it.
    Vector3 eye{apex.x, body.y, apex.z};
    if (dist > 0.01f && engine::Physics::Raycast(eye, body - eye, dist, walls_, engine::QueryTriggerInteraction::Ignore))
      continue;
    return true;
  }
  return false;
}

namespace {
bool Turn(float heading) { return heading >= 0.0f && heading < 360.0f; }
}  // namespace

void CarefulBot::Seen::Remember(float heading) {
  if (Turn(heading)) sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), heading), heading);
  else ++others;
}

void CarefulBot::Seen::Forget(float heading) {
  if (!Turn(heading)) {
    --others;
    return;
  }
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), heading);
  if (it != sorted.end() && *it == heading) sorted.erase(it);
}

void CarefulBot::Seen::Sweep(float heading, float& lo, float& hi) const {
  auto widen = [&](float h) {
    const float off = WrapDegrees(h - heading);
    lo = std::min(lo, off);
    hi = std::max(hi, off);
  };
  if (others > 0 || !Turn(heading)) {
    for (std::size_t k = first; k < runs.size(); ++k) widen(runs[k].second);
    return;
  }
  // Both in [0, 360): the difference wraps at most once, down above 180 and up below -180.
  // The difference grows with the remembered heading, and so does its wrapped value between
  // two wraps: the least and the greatest of each of the three stretches are their ends.
  const auto below = std::partition_point(sorted.begin(), sorted.end(), [&](float h) { return h - heading < -180.0f; });
  const auto above = std::partition_point(below, sorted.end(), [&](float h) { return !(h - heading > 180.0f); });
  for (auto [from, to] : {std::pair{sorted.begin(), below}, std::pair{below, above}, std::pair{above, sorted.end()}}) {
    if (from == to) continue;
    widen(*from);
    widen(*(to - 1));
  }
}

void CarefulBot::Near(Vector3 here, float spread) {
  near_.clear();
  // A generous box around every place a plan looks at, and around every place each watcher
  // gets to: a watcher left out would have been found out of reach by Danger's own test at
  // every moment, so the choice is the same. Anything not finite keeps the watcher in.
  constexpr float kSlack = 1.0f;
  for (const Watch& w : watches_) {
    const float gx = std::max(0.0f, std::fabs(here.x - w.apex.x) - spread - kSlack - std::fabs(w.velocity.x) * kLongestLook);
    const float gz = std::max(0.0f, std::fabs(here.z - w.apex.z) - kSlack - std::fabs(w.velocity.z) * kLongestLook);
    const bool out = w.fan ? std::sqrt(gx * gx + gz * gz) > w.radius + kReachMargin + kSlack
                           : (gx > w.radius + 0.5f + kSlack || gz > w.radius + 0.5f + kSlack);
    if (!out) near_.push_back(&w);
  }
}

void CarefulBot::Find(GameEntrance& game) {
  Sighted found;
  found.structure = game.gameObject().scene().structureVersion();
  engine::GameObject& level = game.m_kGameSceneLv->gameObject();
  found.roots.push_back(level.handle());
  found.roots.push_back(game.m_kPoliceParent.handle());
  for (const auto& j : game.m_kJobPoliceList) found.roots.push_back(j.handle());
  // Inactive ones too: each frame skips what is not active in the hierarchy, as a walk of the
  // active tree would, so the list holds while objects only switch on and off.
  auto fans = [&](const engine::GameObject& root) {
    for (auto& s : root.GetComponentsInChildren<SectorView>(true)) found.fans.push_back({std::move(s), {}, {}, {}});
  };
  auto colliders = [](const engine::GameObject& go) {
    Colliders c;
    c.refs = go.GetComponents<engine::Collider>();
    for (const auto& ref : c.refs) {
      Box box;
      box.box = dynamic_cast<const engine::BoxCollider*>(ref.Get());
      c.boxes.push_back(box);
    }
    return c;
  };
  // Guards stand under the police parent (job guards apart); searchlights are in the level.
  if (game.m_kPoliceParent) fans(game.m_kPoliceParent->gameObject());
  for (const auto& j : game.m_kJobPoliceList)
    if (j) fans(j->gameObject());
  fans(level);
  for (auto& l : level.GetComponentsInChildren<LightTriggle>(true)) {
    Colliders c = colliders(l->gameObject());
    found.patches.emplace_back(std::move(l), std::move(c));
  }
  for (auto& h : level.GetComponentsInChildren<HideCatchTriigle>(true)) {
    Colliders c = colliders(h->gameObject());
    found.hides.emplace_back(std::move(h), std::move(c));
  }
  sighted_ = std::move(found);
  found_ = true;
}

std::pair<Vector3, Vector3> CarefulBot::Bounds(const engine::Collider& c, Box& cached) {
  if (!cached.box || !c.isActiveAndEnabled()) {
    const auto b = c.bounds();
    return {b.min, b.max};
  }
  // Most hide spots and patches stand still: their boxes are the same as last frame's.
  const std::uint64_t stamp = c.transform().changeStamp();
  const Vector3 center = cached.box->center(), size = cached.box->size();
  if (!cached.known || cached.stamp != stamp || !(cached.center == center) || !(cached.size == size)) {
    const auto b = c.bounds();
    cached = {cached.box, true, stamp, center, size, b.min, b.max};
  }
  return {cached.min, cached.max};
}

void CarefulBot::Look(GameEntrance& game) {
  std::swap(last_, watches_);  // both keep their storage from frame to frame
  watches_.clear();
  hides_.clear();
  if (!game.m_kGameSceneLv) return;
  // Found again when the tree or the level's lists may hold other objects than last frame.
  const auto& roots = sighted_.roots;
  const auto& jobs = game.m_kJobPoliceList;
  bool same = found_ && sighted_.structure == game.gameObject().scene().structureVersion() &&
              roots.size() == jobs.size() + 2 && roots[0] == game.m_kGameSceneLv->gameObject().handle() &&
              roots[1] == game.m_kPoliceParent.handle();
  for (std::size_t i = 0; same && i < jobs.size(); ++i) same = roots[i + 2] == jobs[i].handle();
  if (!same) Find(game);
  walls_ = engine::LayerMask::GetMask({"Obstacle"});

  for (auto& [hide, colliders] : sighted_.hides) {
    if (!hide || !hide->gameObject().activeInHierarchy()) continue;
    for (std::size_t k = 0; k < colliders.refs.size(); ++k) hides_.push_back(Bounds(*colliders.refs[k], colliders.boxes[k]));
  }
  // Every view fan that can catch (a guard's or a searchlight's, active) and every armed lit
  // patch, as they stand now.
  for (Fan& fan : sighted_.fans) {
    SectorView* s = fan.view.Get();
    if (!s || !s->enabled() || !s->gameObject().activeInHierarchy()) continue;
    AIBase* ai = s->m_kAiBase.Get();
    if (!ai) continue;
    // The same object is the same kind of watcher: it is told apart once.
    if (!(fan.ai == s->m_kAiBase.handle())) {
      fan.ai = s->m_kAiBase.handle();
      fan.police = dynamic_cast<PoliceAI*>(ai);
    }
    // A guard a zone has stopped stands frozen and catches no one.
    if (const PoliceAI* police = fan.police.Get(); police && police->m_bStopThinking) continue;
    const engine::Transform& t = s->transform();
    if (!fan.pose.known || fan.pose.stamp != t.changeStamp())
      fan.pose = {true, t.changeStamp(), t.position(), t.eulerAngles().y};
    Watch w;
    w.apex = fan.pose.apex;
    w.heading = fan.pose.heading;
    w.angle = s->viewAngle;
    w.radius = s->viewRadius;
    watches_.push_back(w);
  }
  for (auto& [light, colliders] : sighted_.patches) {
    if (!light || !light->enabled() || !light->gameObject().activeInHierarchy()) continue;
    for (std::size_t k = 0; k < colliders.refs.size(); ++k) {
      const auto [lo, hi] = Bounds(*colliders.refs[k], colliders.boxes[k]);
      Watch w;
      w.fan = false;
      w.apex = (lo + hi) * 0.5f;
      w.radius = (hi.x - lo.x) * 0.5f;
      watches_.push_back(w);
    }
  }
  // How each watcher moved since the last frame, matched by order (the scene's order is stable).
  clock_ += kFrame;
  if (seen_.size() != watches_.size()) seen_.assign(watches_.size(), {});
  for (std::size_t i = 0; i < watches_.size(); ++i) {
    Watch& w = watches_[i];
    // Runs of one heading are kept once, with the time of their latest frame: the sweep is a
    // minimum and a maximum, which repeats do not move, and a run lasts as long as its latest frame.
    Seen& seen = seen_[i];
    auto& runs = seen.runs;
    if (seen.first < runs.size() && runs.back().second == w.heading) {
      runs.back().first = clock_;
    } else {
      runs.emplace_back(clock_, w.heading);
      seen.Remember(w.heading);
    }
    while (seen.first < runs.size() && runs[seen.first].first < clock_ - kMemory) seen.Forget(runs[seen.first++].second);
    // The forgotten runs go in bulk, not one shift of the list each.
    if (seen.first > 64 && seen.first * 2 > runs.size()) {
      runs.erase(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(seen.first));
      seen.first = 0;
    }
    seen.Sweep(w.heading, w.sweepLo, w.sweepHi);
    if (i >= last_.size() || w.fan != last_[i].fan) continue;
    w.velocity = (w.apex - last_[i].apex) * (1.0f / kFrame);
    w.turnRate = WrapDegrees(w.heading - last_[i].heading) / kFrame;
  }
}

void CarefulBot::BeforeFrame(FrameInput& out) {
  if (!started_) {
    out.push_back({InputEvent::Kind::Click, 0, {}, "StartButton"});
    started_ = true;
    return;
  }
  engine::Ref<GameEntrance> game = Game();
  Player* p = game ? game->m_kMainPlayer.Get() : nullptr;
  if (!p) return;
  Look(*game);
  auto press = [&] {
    out.push_back({InputEvent::Kind::Down, 0, kField, {}});
    down_ = true;
    sinceDown_ = 0;
  };
  auto lift = [&] {
    out.push_back({InputEvent::Kind::Up, 0, kField, {}});
    down_ = false;
  };
  if (!playing_) {
    // The first touch goes in once the hint has been up a moment, as a player's would.
    hintFor_ = HintShown() ? hintFor_ + kFrame : 0;
    if (down_ && (sinceDown_ += kFrame) > 1.0f) lift();  // it came too early: try again
    else if (!down_ && hintFor_ > 0.5f) press();
    if (game->m_kGameStatue != GameStatueType::START) playing_ = true;
    return;
  }
  if (game->m_kGameStatue == GameStatueType::END || p->IsCatchStatue) {
    if (down_) lift();
    return;
  }
  // Jumps are flown with the controls locked; holding or not changes nothing.
  const bool jumping = p->KNowRoleExcuteState() == RoleExcuteState::JUMP;
  const Vector3 here = p->transform().position();
  // The next hide spot ahead on this floor, where the runner can stand unseen.
  float hideX = NAN;
  for (const auto& [lo, hi] : hides_) {
    const float cx = (lo.x + hi.x) * 0.5f;
    if (cx < here.x + 0.3f && here.x - cx <= p->m_speed * kLookAhead && here.y + 0.9f >= lo.y && here.y <= hi.y &&
        (std::isnan(hideX) || cx > hideX) && lo.z <= here.z && hi.z >= here.z)
      hideX = cx;
  }
  // Three plans, each looked at over the next kLookAhead seconds: run on, run to the hide spot
  // and stand in it, stand here. The first moment each would be seen (a large value: never).
  Near(here, std::fabs(p->m_speed) * kLongestLook + 0.3f);
  float run = 1e9f, hide = 1e9f, wait = 1e9f;
  // With no watcher in reach nothing is seen at any moment.
  for (float t = kStep; !near_.empty() && t <= kLookAhead + 1e-4f; t += kStep) {
    const Vector3 ahead = Ahead(*p, t);
    if (run > 1e8f && Danger(ahead, t)) run = t;
    if (!std::isnan(hideX) && hide > 1e8f) {
      Vector3 at = ahead;
      if (at.x < hideX) at.x = hideX;
      if (Danger(at, t)) hide = t;
    }
    if (wait > 1e8f && Danger(here, t)) wait = t;
  }
  if (std::isnan(hideX)) hide = -1;
  const bool inHide = Hidden(here) && !std::isnan(hideX) && here.x <= hideX + 0.05f;
  bool hold;
  if (jumping || run > 1e8f) hold = true;
  else if (hide > 1e8f && !inHide) hold = true;  // on to the hide spot, then stand there
  else if (wait > 1e8f || inHide) hold = false;
  else hold = run >= std::max(hide, wait);        // seen whatever it does: put it off longest
  if (hold && !down_) press();
  else if (!hold && down_) {
    lift();
    ++avoided_;
  } else if (down_) {
    wiggle_ = -wiggle_;
    out.push_back({InputEvent::Kind::Move, 0, {kField.x + static_cast<float>(wiggle_), kField.y}, {}});
  }
}

}  // namespace app
