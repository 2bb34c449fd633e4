/*
 * Builds a level from templates and drives it from the start screen through the finish, the
 * boarding of the car and the win or lose screen. InitLevel clears the old level, places the level
 * root and main runner, then runs separate loading steps that fill the lists of runners, guards,
 * covers and triggers. The transitions, debug operations and progress bars work on those lists, so
 * they need a built level. Objects are matched by the ids on their IDdata, and runners by player
 * id, where 0 is the main runner and rivals count from 1.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "game/flow/GameEntrance.h"

#include "engine/anim/animator.h"
#include "engine/assets/player_prefs.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/ArtLevelClone.h"
#include "game/flow/GameSceneLevel.h"
#include "game/flow/IDdata.h"
#include "game/guards/LightAI.h"
#include "game/guards/PoliceAI.h"
#include "game/props/CameraFollow.h"
#include "game/guards/PoliceAI.h"
#include "game/props/CoverAi.h"
#include "game/runners/Player.h"
#include "game/services/SDKManager.h"
#include "game/triggers/CorverOpenTriggle.h"
#include "game/triggers/EndStriggle.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/triggers/PoliceTriggle.h"
#include "game/ui/UIcontrol.h"

namespace {

// The stored level number wraps at this count, so a further template is not reached until the
// count is raised.
constexpr int kLevelTemplateCount = 4;  // "Level/Level0" .. "Level/Level3"
constexpr float kAiRowSpacing = 1.5f;   // world x units between runners of the spawn row
constexpr float kWallBlowDelay = 0.2f;  // s from the wall's activation to its smoke and the walk-in
constexpr float kNearPoliceDistance = 15.0f;  // a guard closer than this makes a hiding runner nervous

// Logged once per call site and object (the fault path of the engine).
void TemplateFault(std::string_view object, const std::string& what, engine::FaultSite site = engine::FaultSite::Current()) {
  // The default argument is evaluated at the caller, which keeps the reports of different callers
  // apart. A helper that reports for others has to take a site itself and pass it on, as
  // MissingRaceMarks does.
  engine::ReportFault(object, "template fault: " + what, engine::LogLevel::Warning, site);
}

// Each step of a level build runs on its own: a step that meets a missing reference or a
// template fault stops (logged once per step), and the remaining steps still build what they can.
void BuildStep(const char* name, const std::function<void()>& fn) {
  engine::Scene::Guard(std::string("GameEntrance.InitLevel/") + name, fn);
}

// The scene object of a component given only by handle: lets the controller switch off guards
// and arrest figures without depending on their classes.
engine::GameObject* ObjectOf(engine::Handle h) {
  // A handle that resolves to nothing, or to something other than a component, gives null, and the
  // callers skip it.
  auto* c = dynamic_cast<engine::Component*>(engine::Object::Resolve(h));
  return c ? &c->gameObject() : nullptr;
}

void DeactivateAndDestroyChildren(const engine::Ref<engine::Transform>& parent) {
  if (!parent) return;
  // Copied: the destroy is deferred, but deactivation callbacks may reparent.
  const std::vector<engine::Transform*> children = parent->children();
  for (engine::Transform* child : children) {
    child->gameObject().SetActive(false);
    engine::Scene::Current().Destroy(&child->gameObject());
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Wake and level assembly

void GameEntrance::Awake() {
  // A failing SDK must not keep the level from being built.
  engine::Scene::Guard("GameEntrance.Awake/SDK start-up", [] {
    // The three calls share one guard: a fault in the first skips the other two, but InitLevel
    // still runs.
    SDKManager::GetGDPR();
    SDKManager::AdSdkConsentAndInit();
    SDKManager::AnalyticsInit();
  });
  // Set before InitLevel, which copies it to the main runner. It is not reset per level, so a body
  // chosen with ChangeMainPlayerBody carries over to the next level.
  m_RoleBodyId = 1;
  InitLevel();
}

// Can be called again for the next level, since it starts by clearing the last one. The level root
// and the main runner are required and end the build when they fail; the steps after them fail one
// by one without stopping the rest.
void GameEntrance::InitLevel() {
  TearDownLevel();

  // With no stored value the level is 1. A stored 6 wraps to 6 % 4 = 2, and -3 gives (-3 + 4) % 4
  // = 1. Only m_iGameLevel is wrapped; the stored number is left as it is.
  const int stored = engine::PlayerPrefs::GetInt("NowLevel", 1);
  // Non-negative even for a damaged negative value, so it always names a template.
  m_iGameLevel = ((stored % kLevelTemplateCount) + kLevelTemplateCount) % kLevelTemplateCount;

  // Progress is ignored until the state becomes PLAY, so the sliders reset below stay at rest
  // during the build.
  m_kGameStatue = GameStatueType::START;
  BuildStep("screens", [this] {
    UIcontrol& ui = *UIcontrol::Instance;
    ui.ResetSlider();
    ui.leveltext->text = "Level " + std::to_string(m_iGameLevel);
    ui.Init();
  });

  // The steps further down dereference the level and the main runner, so without either there is
  // nothing for them to work on.
  if (!BuildLevelRoot()) return;
  if (!SpawnMainPlayer()) return;

  BuildStep("camera follow", [this] {
    CameraFollow& follow = *m_kCameraFollowLogic;
    follow.m_bCloseCameraMove = false;
    follow.m_kMainPlayer = m_kMainPlayer;
    follow.followPoint = m_kMainPlayer->transform().GetChild(3);
    if (!follow.followPoint)
      TemplateFault(m_kMainPlayer->gameObject().name(), "main runner '" + m_kMainPlayer->gameObject().name() +
                    "' has no fourth child (the camera's follow point); give it one");
  });
  BuildStep("main runner", [this] {
    Player& main = *m_kMainPlayer;
    main.m_kGameEntrance = *this;
    main.m_iBodyId = m_RoleBodyId;
    main.Init();
  });
  // The index counts positions in m_kEndPlayers, which TearDownLevel has just emptied, so the two
  // must start over together.
  m_EndJumpInCarCount = 0;
  BuildStep("camera", [this] {
    engine::Transform& start = *m_kGameSceneLv->m_kCameraStartPoint;
    engine::Camera::main()->transform().SetPositionAndRotation(start.position(), start.rotation());
  });

  // This step comes before LoadPolice because it collects the trigger list in which each new guard
  // is looked up. Swapped, the guards would be placed but no trigger would know them.
  BuildStep("LoadArtSceneData", [this] { LoadArtSceneData(); });
  BuildStep("LoadPolice", [this] { LoadPolice(); });
  BuildStep("LoadAiRole", [this] { LoadAiRole(m_iGameLevel); });
  BuildStep("LoadCar", [this] { LoadCar(); });
  BuildStep("LoadCover", [this] { LoadCover(); });
  BuildStep("LoadWallBoobEffect", [this] { LoadWallBoobEffect(); });
  BuildStep("SetGameStatues", [this] { SetGameStatues(CameraFollowStatue::Start); });
}

// On the first build there is no level, so the block below is skipped and the rest only empties
// lists. Old objects are switched off at once because their destruction waits for the end of the
// frame, while the new level is built in this one.
void GameEntrance::TearDownLevel() {
  if (m_kGameSceneLv) {
    engine::GameObject& level = m_kGameSceneLv->gameObject();
    // Inert at once; the object itself goes at the end of the frame.
    level.SetActive(false);
    engine::Scene::Current().Destroy(&level);
    // The previous level's runners, guards, car and covers are never reused: switched off now
    // and destroyed at the end of the frame, so long sessions do not pile up dead levels.
    DeactivateAndDestroyChildren(roleparent);
    DeactivateAndDestroyChildren(m_kPoliceParent);
    DeactivateAndDestroyChildren(m_kCarParent);
    DeactivateAndDestroyChildren(m_kCoverParent);
  }
  m_kGameSceneLv = nullptr;

  m_kRolesPlayers.clear();
  m_kEndPlayers.clear();
  m_kPolices.clear();
  // These guards and arrest figures are known here only by handle. They have to be switched off
  // before the lists are cleared, since the lists are the only way to them in this method.
  for (const auto& guard : m_kJobPoliceList)
    if (engine::GameObject* go = ObjectOf(guard.handle())) go->SetActive(false);
  for (const auto& figure : m_kArrestPoliceList)
    if (engine::GameObject* go = ObjectOf(figure.handle())) go->SetActive(false);
  m_kJobPoliceList.clear();
  m_kArrestPoliceList.clear();

  // Refilled by the loaders; emptied here too so a build that stops early lists nothing old.
  m_kMainPlayer = nullptr;
  m_kCoverAis.clear();
  m_kHideCatchTriigle.clear();
  m_kPoliceTriggleList.clear();
  m_kendStriggle = nullptr;
  m_kEndJumpToCarPositionTra = nullptr;
  m_kEscapeCarAnimation = nullptr;
}

// On success the level hangs under this controller and m_kGameSceneLv is set. On failure
// m_kGameSceneLv is null and InitLevel stops.
bool GameEntrance::BuildLevelRoot() {
  const std::string path = "Level/Level" + std::to_string(m_iGameLevel);
  engine::Ref<engine::GameObject> level;
  if (auto prefab = engine::Resources::Load(path)) level = engine::Instantiate(prefab, &transform());
  if (!level) {
    TemplateFault(path, "level template '" + path + "' is missing or broken; no level is built");
    return false;
  }
  m_kGameSceneLv = level->GetComponent<GameSceneLevel>();
  if (!m_kGameSceneLv) {
    TemplateFault(path, "level template '" + path + "' has no GameSceneLevel at its root; no level is built");
    // The broken level is destroyed right here because TearDownLevel looks for the old level
    // through m_kGameSceneLv, which is null in this case, and would pass over it.
    level->SetActive(false);
    engine::Scene::Current().Destroy(level);
    return false;
  }
  // Only what the level asks for; LoadAiRole later lowers it to what the screen can show.
  m_iRoleCount = m_kGameSceneLv->m_iAiCount;
  return true;
}

bool GameEntrance::SpawnMainPlayer() {
  engine::Ref<engine::GameObject> runner;
  if (auto prefab = engine::Resources::Load("Role/MainPlayer")) runner = engine::Instantiate(prefab, roleparent.Get());
  if (!runner) {
    TemplateFault("Role/MainPlayer", "runner template 'Role/MainPlayer' is missing or broken; the level has no runners");
    return false;
  }
  m_kMainPlayer = runner->GetComponent<Player>();
  if (!m_kMainPlayer) {
    TemplateFault("Role/MainPlayer", "runner template 'Role/MainPlayer' has no Player; the level has no runners");
    // The runner is switched off but not destroyed. It stays under roleparent, whose children the
    // next TearDownLevel destroys.
    runner->SetActive(false);
    return false;
  }
  // BuildStep does not report whether its step finished, so this flag does: it is set only after
  // the spawn point was found and the runner moved there.
  bool placed = false;
  BuildStep("main runner spawn", [&] {
    runner->transform().SetPosition(m_kGameSceneLv->m_RoleBornPositionObj->transform().position());
    placed = true;
  });
  if (!placed) {
    runner->SetActive(false);
    // Cleared so that nothing later takes the switched-off runner for the main one.
    m_kMainPlayer = nullptr;
    return false;
  }
  // Id 0 is reserved for the main runner; LoadAiRole gives the rivals 1, 2, 3 and so on.
  m_kMainPlayer->m_IPlayerId = 0;
  return true;
}

// Collects the trigger objects of the level that later steps and transitions use. The finish
// trigger is required: without it the step ends at once and the lists below stay empty. The jump
// point is only reported when missing, so the guards' triggers are still collected.
void GameEntrance::LoadArtSceneData() {
  GameSceneLevel& level = *m_kGameSceneLv;
  engine::GameObject& triggers = *level.m_kTriggleObj;

  engine::Ref<engine::Transform> end = triggers.transform().Find("EndTriggle");
  LD_FAIL_IF(!end, triggers.name(),
             "template fault: trigger root '" + triggers.name() + "' has no child 'EndTriggle'; add the finish trigger");
  m_kendStriggle = end->gameObject().GetComponent<EndStriggle>();

  // Spots without the component are left out, so users of the list need not test for it.
  m_kHideCatchTriigle.clear();
  for (const auto& spot : level.m_kHiddenWallTriggle)
    if (engine::Ref<HideCatchTriigle> hide = spot->GetComponent<HideCatchTriigle>()) m_kHideCatchTriigle.push_back(hide);

  m_kEndJumpToCarPositionTra = triggers.transform().Find("JumpToCarTriggle");
  if (!m_kEndJumpToCarPositionTra)
    TemplateFault(triggers.name(), "trigger root '" + triggers.name() + "' has no child 'JumpToCarTriggle'");

  m_kPoliceTriggleList = triggers.GetComponentsInChildren<PoliceTriggle>(true);
}

// Places one guard per post and wires it by the post's id. A fault ends the loop, leaving the
// guards already placed in service.
void GameEntrance::LoadPolice() {
  ArtLevelClone& art = *m_kGameSceneLv->m_kArtLevelClone;
  // A level without guard posts is valid, so it returns before the guard template is even loaded.
  if (art.m_kPoliceTrans.empty()) return;
  auto prefab = engine::Resources::Load("Role/Police");
  LD_FAIL_IF(!prefab, "Role/Police", "template fault: guard template 'Role/Police' is missing or broken; no guard is placed");
  for (std::size_t i = 0; i < art.m_kPoliceTrans.size(); ++i) {
    engine::Transform& post = *art.m_kPoliceTrans[i];
    engine::Ref<IDdata> tag = post.gameObject().GetComponent<IDdata>();
    LD_FAIL_IF(!tag, post.gameObject().name(),
               "template fault: guard post '" + post.gameObject().name() + "' has no IDdata; give it one with its id");
    const int id = tag->ID;
    engine::Ref<engine::GameObject> guard =
        engine::Instantiate(prefab, post.position(), post.rotation(), m_kPoliceParent.Get());
    if (!guard) return;  // the loader logged why
    // The name is the post's index, not its id. Triggers and routes are matched by id, so the
    // fourth post with id 7 gives a guard named "3" that answers to 7.
    guard->SetName(std::to_string(i));
    engine::Ref<PoliceAI> ai = guard->GetComponent<PoliceAI>();
    if (!ai) {
      // The other copies would come from the same template and lack the component too, so this one
      // is switched off and the loop ends.
      guard->SetActive(false);
      TemplateFault("Role/Police", "guard template 'Role/Police' has no PoliceAI; no guard is placed");
      return;
    }
    ai->Init();
    SetPolicAiTriggle(ai, id);
    ai->m_iSoucreId = id;
    ai->m_kCheckPosList = GetPoliceDataCheckPos(id);
    ai->m_kNormalPoslist = GetPoliceDataNormalPos(id);
    ai->m_kSpecialPosList = GetSpecialDataCheckPos(id);
    // Only a guard that got this far is listed, so the searches for near guards and for guards to
    // stop do not meet half-wired ones.
    m_kPolices.push_back(ai);
  }
}

// Several triggers may share an id and then all point to this guard. If two guards share an id,
// the one placed later replaces the earlier in those triggers.
void GameEntrance::SetPolicAiTriggle(engine::Ref<PoliceAI> ai, int id) {
  for (const auto& wire : m_kPoliceTriggleList)
    if (wire && wire->ID == id) wire->m_kAiBase = ai;
}

// Gathers the positions of the markers below the named child of each route holder with this id.
// Holders add up in list order: two with id 2, holding three and one markers, give four points.
// Missing holders, tags or groups are skipped, so a guard without a route gets an empty list. The
// points are copies and do not follow a marker that moves later.
std::vector<engine::Vector3> GameEntrance::GetRoutePoints(int id, const char* childName) {
  std::vector<engine::Vector3> points;
  if (!m_kGameSceneLv) return points;
  for (const auto& holder : m_kGameSceneLv->m_kPoliceAiMoveForwardObjList) {
    if (!holder) continue;
    engine::Ref<IDdata> tag = holder->gameObject().GetComponent<IDdata>();
    if (!tag || tag->ID != id) continue;
    engine::Ref<engine::Transform> group = holder->Find(childName);
    if (!group) continue;
    for (const engine::Transform* marker : group->children()) points.push_back(marker->position());
  }
  return points;
}

std::vector<engine::Vector3> GameEntrance::GetPoliceDataCheckPos(int id) { return GetRoutePoints(id, "CheckPoint"); }

std::vector<engine::Vector3> GameEntrance::GetPoliceDataNormalPos(int id) { return GetRoutePoints(id, "RandomPoint"); }

std::vector<engine::Vector3> GameEntrance::GetSpecialDataCheckPos(int id) { return GetRoutePoints(id, "SpecialPoint"); }

void GameEntrance::LoadAiRole(int /*Level*/) {
  // Whatever stops the spawning, the main runner is listed last, so the level's transitions
  // (stop, fail, finish) still reach it.
  struct ListMainLast {
    // A destructor does the listing so that it happens on each way out: the normal end, the early
    // returns and a fault that unwinds the step. With two rivals the list holds the ids 1, 2, 0.
    GameEntrance& g;
    ~ListMainLast() { g.m_kRolesPlayers.push_back(g.m_kMainPlayer); }
  } listMainLast{*this};

  auto prefab = engine::Resources::Load("Role/Player");
  LD_FAIL_IF(!prefab, "Role/Player", "template fault: runner template 'Role/Player' is missing or broken; no AI runner is spawned");
  GameSceneLevel& level = *m_kGameSceneLv;
  const engine::Vector3 born = level.m_RoleBornPositionObj->transform().position();

  // The AI markers: child 3 of child 1 of the in-game screen. Every rival shows its progress on
  // one, so the markers the screen has bound the level's rival count: a count past them (a
  // damaged 2147483647 would build for minutes) or below zero is a template fault.
  engine::Ref<engine::Transform> markers;
  if (engine::Ref<engine::Transform> bar = UIcontrol::Instance->GameUI->transform().GetChild(1)) markers = bar->GetChild(3);
  if (!markers && m_iRoleCount > 0)
    TemplateFault(UIcontrol::Instance->GameUI->name(), "in-game screen has no AI marker holder (child 3 of child 1)");
  // A missing marker holder counts as zero markers, so the clamp below leaves no rivals and the
  // loop is not entered.
  const int markerCount = markers ? markers->childCount() : 0;
  if (m_iRoleCount < 0 || m_iRoleCount > markerCount) {
    // A missing holder was reported just above, so it is not reported a second time unless the
    // count is also negative.
    if (markers || m_iRoleCount < 0)
      TemplateFault(level.gameObject().name(), "level asks for " + std::to_string(m_iRoleCount) +
                                                   " AI runners; the in-game screen has " + std::to_string(markerCount) +
                                                   " markers for them");
    // The member itself is corrected, not a copy. With three markers a level asking for 5 gets 3,
    // and one asking for -2 gets 0.
    m_iRoleCount = std::clamp(m_iRoleCount, 0, markerCount);
  }

  for (int k = 0; k < m_iRoleCount; ++k) {
    engine::Ref<engine::GameObject> go = engine::Instantiate(prefab, roleparent.Get());
    if (!go) return;  // the loader logged why
    go->SetName(std::to_string(k));
    // The main runner stands on the spawn point itself, so the rivals start one step further: 1.5,
    // 3.0 and 4.5 units along x for the first three.
    const engine::Vector3 spawn = born + engine::Vector3((static_cast<float>(k) + 1.0f) * kAiRowSpacing, 0.0f, 0.0f);
    go->transform().SetPosition(spawn);
    go->transform().SetLocalEulerAngles(level.m_RoleBornAngle);

    engine::Ref<Player> ai = go->GetComponent<Player>();
    if (!ai) {
      go->SetActive(false);
      TemplateFault("Role/Player", "runner template 'Role/Player' has no Player; no AI runner is spawned");
      return;
    }
    ai->m_iBodyId = engine::Random::Range(1, 3);
    // The player id is k + 1 and the marker index is k. UpdateSlider relies on this and subtracts
    // one from the id to find the marker.
    ai->SetRoleData(m_kMainPlayer, "", k + 1, spawn, engine::Vector3::zero(), *this, PlayerType::AI);
    // Switched on only after the body, id and spawn point are set.
    go->SetActive(true);
    m_kRolesPlayers.push_back(ai);

    // The holder cannot be null here: without one the count was clamped to zero. The clamp also
    // keeps k below the number of markers.
    markers->GetChild(k)->gameObject().SetActive(true);
  }
}

// A level without a car placeholder simply has no car, which is not a fault. m_kEscapeCarAnimation
// then keeps the null that TearDownLevel gave it.
void GameEntrance::LoadCar() {
  engine::Ref<engine::Transform> placeholder = m_kGameSceneLv->m_kArtLevelClone->m_kEscapeCar;
  if (!placeholder) return;
  auto prefab = engine::Resources::Load("Role/Car");
  // A missing template and a failed copy both end as a null car, so one report below serves for
  // both.
  engine::Ref<engine::GameObject> car = prefab ? engine::Instantiate(prefab, m_kCarParent.Get()) : nullptr;
  LD_FAIL_IF(!car, "Role/Car", "template fault: car template 'Role/Car' is missing or broken; the level has no car");
  car->transform().SetPositionAndRotation(placeholder->position(), placeholder->rotation());
  m_kEscapeCarAnimation = car->GetComponent<CarAnimation>();
}

// Replaces each placeholder with a live cover and links it to its openers. The loop ends at the
// first fault, and the placeholders not yet reached stay visible.
void GameEntrance::LoadCover() {
  m_kCoverAis.clear();
  ArtLevelClone& art = *m_kGameSceneLv->m_kArtLevelClone;
  if (art.m_kCovers.empty()) return;
  auto prefab = engine::Resources::Load("Role/Cover");
  LD_FAIL_IF(!prefab, "Role/Cover", "template fault: cover template 'Role/Cover' is missing or broken; no cover is placed");
  for (const auto& placeholder : art.m_kCovers) {
    engine::Ref<engine::GameObject> cover = engine::Instantiate(prefab, m_kCoverParent.Get());
    if (!cover) return;
    engine::Ref<IDdata> id = placeholder->gameObject().GetComponent<IDdata>();
    if (!id) {
      // The new cover is switched off so it does not stand unplaced in the level. It remains under
      // m_kCoverParent, which the next TearDownLevel empties.
      cover->SetActive(false);
      TemplateFault(placeholder->gameObject().name(), "cover placeholder '" + placeholder->gameObject().name() +
                                                          "' has no IDdata; give it one with its id");
      return;
    }
    // Hidden only now that a replacement with a known id exists, so a failed cover leaves its
    // placeholder in view.
    placeholder->gameObject().SetActive(false);
    cover->transform().SetPositionAndRotation(placeholder->position(), placeholder->rotation());
    engine::Ref<CoverAi> ai = cover->GetComponent<CoverAi>();
    SetCoverStriggleData(ai, id->ID);
    m_kCoverAis.push_back(ai);
    cover->SetActive(true);
  }
}

// Gives the cover to each opener with the same id, so one cover can have several openers. An
// opener that matches no cover is left as it was.
void GameEntrance::SetCoverStriggleData(engine::Ref<CoverAi> ai, int id) {
  for (const auto& opener : m_kGameSceneLv->m_kCoverTriggels) {
    engine::Ref<IDdata> tag = opener->GetComponent<IDdata>();
    if (tag && tag->ID == id) opener->m_CoverAi = ai;
  }
}

// Puts a switched-off smoke effect under each wall piece, ready for ShowWallBoobEffect. Only the
// smoke template is shared, so without it neither wall gets any.
void GameEntrance::LoadWallBoobEffect() {
  auto prefab = engine::Resources::Load("Level/Smoke_trill");
  LD_FAIL_IF(!prefab, "Level/Smoke_trill",
             "template fault: smoke template 'Level/Smoke_trill' is missing or broken; the walls get no smoke");
  ArtLevelClone& art = *m_kGameSceneLv->m_kArtLevelClone;
  // Each wall on its own: a level without start-wall pieces still gets its end-wall smoke.
  auto fill = [&](const engine::Ref<engine::Transform>& wall, const char* field) {
    if (!wall) {
      TemplateFault(art.gameObject().name(), std::string("ArtLevelClone has no ") + field + "; that wall gets no smoke");
      return;
    }
    const std::vector<engine::Transform*> pieces = wall->children();
    // The smoke has to end up as the piece's first child, since ShowWallBoobEffect switches on
    // child 0. A wall piece must therefore have no children of its own in the template.
    for (engine::Transform* piece : pieces)
      if (engine::Ref<engine::GameObject> smoke = engine::Instantiate(prefab, piece)) smoke->SetActive(false);
  };
  fill(art.m_startboobWall, "m_startboobWall");
  fill(art.m_endBoobWall, "m_endBoobWall");
}

// ---------------------------------------------------------------------------------------------
// Transitions

void GameEntrance::UIStartGame() {
  ShowBoobWall(true);
  StopRunner(*m_kMainPlayer, true);
}

// Activates the start or end wall's trigger object now and its smoke after a short delay. Only the
// start wall also sends the main runner walking.
void GameEntrance::ShowBoobWall(bool first) {
  GameSceneLevel& level = *m_kGameSceneLv;
  (first ? level.m_kStartOpenWallStriggle : level.m_kEndOpenWallStriggle)->SetActive(true);

  engine::Sequence seq = engine::tween::NewSequence();
  // The target is the controller's present position and the duration is zero, so this step moves
  // nothing and takes no time.
  seq.Append(engine::tween::Move(transform(), transform().position(), 0.0f));
  // The callback looks up the level and the main runner when it fires, not when the wall was
  // triggered, so both must still exist by then.
  seq.InsertCallback(kWallBlowDelay, [this, first, seq]() mutable {
    ShowWallBoobEffect(first);
    seq.AppendInterval(1.0f);
    if (first) m_kMainPlayer->ResetAnimatorState(RoleExcuteState::WALK_START_POS);
  });
  // The callback holds a plain pointer to this controller, so the sequence is tied to the
  // controller's lifetime.
  seq.SetLink(*this);
}

void GameEntrance::ShowWallBoobEffect(bool firset) {
  ArtLevelClone& art = *m_kGameSceneLv->m_kArtLevelClone;
  engine::Transform& wall = firset ? *art.m_startboobWall : *art.m_endBoobWall;
  // A piece that got no smoke, and so has no child, is passed over.
  for (engine::Transform* piece : wall.children())
    if (engine::Ref<engine::Transform> smoke = piece->GetChild(0)) smoke->gameObject().SetActive(true);
  // Only the start wall shakes the view, and the strength vector has just a y part.
  if (firset)
    engine::tween::ShakePosition(m_kCameraFollowLogic->transform(), 1.0f, engine::Vector3(0.0f, 1.0f, 0.0f), 10, 180.0f,
                                 false, true);
}

// Start and End use the fixed camera points of the level; any other state follows the main runner.
// The state and its point are handed over together so the camera does not mix a new state with an
// old point.
void GameEntrance::SetGameStatues(CameraFollowStatue statue) {
  engine::Ref<engine::Transform> point;
  switch (statue) {
    case CameraFollowStatue::Start: point = m_kGameSceneLv->m_kCameraStartPoint; break;
    case CameraFollowStatue::End: point = m_kGameSceneLv->m_kCameraEndPoint; break;
    default: point = m_kMainPlayer->m_followTarget; break;
  }
  m_kCameraFollowLogic->RefreshCameraFollowStatue(statue, point);
}

// Switches between the runner's two follow points. It does nothing outside Playing, where the
// camera belongs to the fixed start or end point. If the current point is neither of the two, the
// first press selects m_followTarget.
void GameEntrance::ChangeCameraView() {
  CameraFollow& follow = *m_kCameraFollowLogic;
  if (follow.m_followStatue != CameraFollowStatue::Playing) return;
  Player& main = *m_kMainPlayer;
  engine::Ref<engine::Transform> point =
      follow.followPoint == main.m_followTarget ? main.m_followTarget_plus : main.m_followTarget;
  follow.RefreshCameraFollowStatue(CameraFollowStatue::Playing, point);
}

// The argument is ignored: the animators follow m_kGameStatue, so a caller must change the state
// before calling this.
void GameEntrance::SetSpecialRunStatue(bool /*b*/) {
  const bool playing = m_kGameStatue == GameStatueType::PLAY;
  for (const auto& runner : m_kRolesPlayers) runner->m_kPlayerAnmator->SetBool("playing", playing);
}

// Releases the rivals only; the main runner is in the same list but is filtered out by type.
void GameEntrance::FirstOpenAiThink() {
  for (const auto& runner : m_kRolesPlayers)
    if (runner->m_kPlayerType == PlayerType::AI) StopRunner(*runner, false);
}

void GameEntrance::FailGame() {
  // This reaches the main runner as well, because LoadAiRole lists it even when no rival could be
  // spawned.
  for (const auto& runner : m_kRolesPlayers) StopRunner(*runner, true);
  UIcontrol::Instance->ShowLostBack();
}

// The order of arrival is kept, since it later decides who boards first and how the names appear
// on the win screen. A runner reported twice keeps its first place.
void GameEntrance::AddVectoryTeam(engine::Ref<Player> _player) {
  if (!_player) return;
  for (const auto& listed : m_kEndPlayers)
    if (listed == _player) return;
  m_kEndPlayers.push_back(_player);
}

// Sends one finisher to the car per call. With finishers A, B and C where B was caught, the first
// call sends A and leaves the index at 1, the second passes over B, sends C and leaves it at 3,
// and a third finds nobody and only reports.
void GameEntrance::ViectoryGamePlayJump() {
  Player* runner = NextBoardingRunner();
  if (!runner) {
    engine::ReportFault(gameObject().name(), "GameEntrance: no finisher at boarding index " +
                                                 std::to_string(m_EndJumpInCarCount) + " (" +
                                                 std::to_string(m_kEndPlayers.size()) +
                                                 " finished); nobody is sent to the car");
    return;
  }
  runner->ResetAnimatorState(RoleExcuteState::IDLE);
  SendToJumpPoint(*runner);
  // The test keeps the signed counter from overflowing.
  if (m_EndJumpInCarCount < INT_MAX) ++m_EndJumpInCarCount;
}

// A rival is steered through its AI think type and the main runner through its animator state, so
// the same walk needs two different orders.
void GameEntrance::SendToJumpPoint(Player& runner) {
  if (runner.m_kPlayerType == PlayerType::AI)
    runner.SetKAiThinkType(AIThinkType::WALK_JUMP_POS);
  else
    runner.ResetAnimatorState(RoleExcuteState::Walk_TO_JUMP_POS);
}

// Changes the index as it searches, so passed-over finishers are not looked at again. When it runs
// off the end the index equals the list's size, and a runner who finishes later is still found
// there. A negative index returns null: the test comes before the cast, which would turn it into a
// huge unsigned number.
Player* GameEntrance::NextBoardingRunner() {
  // A caught finisher never walks again, nor does one switched off (the debug panel's "close AI"):
  // waiting for it would leave the car parked for good, so the boarding passes over it, counting
  // it as a boarding step like any other.
  while (m_EndJumpInCarCount >= 0 && static_cast<std::size_t>(m_EndJumpInCarCount) < m_kEndPlayers.size()) {
    Player* p = m_kEndPlayers[static_cast<std::size_t>(m_EndJumpInCarCount)].Get();
    if (p && !p->IsCatchStatue && p->gameObject().activeInHierarchy()) return p;
    ++m_EndJumpInCarCount;  // below the list's size, so never past INT_MAX
  }
  return nullptr;
}

// Needs the car from LoadCar, so it is meant for levels that have one.
void GameEntrance::PlayCarAnim(CarAnimation::CarStatueType carStatueType) {
  m_kEscapeCarAnimation->SetCarAnimationType(carStatueType);
}

// Names go to the win screen in reverse order of arrival: finishers A, B, C are passed as C, B, A.
// If the main runner is not among them, mainName is passed empty.
void GameEntrance::ViectoryGame() {
  std::string mainName;
  std::vector<std::string> names;
  names.reserve(m_kEndPlayers.size());
  for (auto it = m_kEndPlayers.rbegin(); it != m_kEndPlayers.rend(); ++it) {
    const Player& runner = **it;
    names.push_back(runner.m_sRoleName);
    if (runner.m_kPlayerType == PlayerType::ROLE) mainName = runner.m_sRoleName;
  }
  UIcontrol::Instance->ShowWinBack(mainName, names);
}

// Restarts the level that is already built. Nothing is loaded or destroyed here, so the guards,
// covers and runners are put back in place of being replaced, and the level number stays the same.
void GameEntrance::ResetBeginGame() {
  m_kEndPlayers.clear();
  for (const auto& police : m_kPolices) police->Init();
  for (const auto& spot : m_kHideCatchTriigle) spot->ClearData();
  for (const auto& cover : m_kCoverAis) {
    // The state and the animation are set together, so the cover looks as closed as it counts.
    cover->m_CoverStatue = CoverStatue::CLOSE;
    cover->m_CoverAnimator->Play("Close");
  }
  for (const auto& runner : m_kRolesPlayers) runner->ResetData();
  UIcontrol::Instance->endUI->SetActive(false);
}

void GameEntrance::StopRunner(Player& p, bool stop) { p.SetTouchControlState(stop); }

// ---------------------------------------------------------------------------------------------
// Debug operations

void GameEntrance::CloseAIClick() {
  // The rivals stay in m_kRolesPlayers while switched off. One that had already finished is passed
  // over at boarding because it is inactive.
  for (const auto& runner : m_kRolesPlayers)
    if (runner->m_kPlayerType == PlayerType::AI) runner->gameObject().SetActive(false);
}

void GameEntrance::ChangeMainPlayerBody() {
  // Toggles between bodies 1 and 2; any other value becomes 1. The choice is kept here as well as
  // on the runner, because the next level spawns a new runner.
  m_RoleBodyId = m_RoleBodyId == 1 ? 2 : 1;
  Player& main = *m_kMainPlayer;
  main.m_iBodyId = m_RoleBodyId;
  main.SetDeafaultBody(main.m_iBodyId);
}

void GameEntrance::MatchAiAndMainPlayerBody() {
  for (const auto& runner : m_kRolesPlayers) {
    // Runners that already wear the body are skipped, so the body is set again only where it
    // changes.
    if (runner == m_kMainPlayer || runner->m_iBodyId == m_RoleBodyId) continue;
    runner->m_iBodyId = m_RoleBodyId;
    runner->SetDeafaultBody(runner->m_iBodyId);
  }
}

void GameEntrance::CreateJobPolice() { m_kMainPlayer->isCreateJobPolice = !m_kMainPlayer->isCreateJobPolice; }

void GameEntrance::ShowRedEffect() {
  engine::GameObject& red = UIcontrol::Instance->m_redImage->gameObject();
  red.SetActive(!red.activeSelf());
}

// ---------------------------------------------------------------------------------------------
// Progress and effects

namespace {

// Kept out of the marks' reading, which every runner does every physics step.
[[gnu::noinline, gnu::cold]] void MissingRaceMarks(const GameSceneLevel& level,
                                                  engine::FaultSite site = engine::FaultSite::Current()) {
  TemplateFault(level.gameObject().name(),
                "level '" + level.gameObject().name() +
                    "' lacks its race marks (m_kGameLevelPointion needs start and finish); progress stays at 0",
                site);
}

}  // namespace

// Reads the x of the start mark (index 0) and the finish mark (index 1); further marks are not
// used. On false the two outputs are untouched, so callers give them a value first. No level is a
// quiet false, while a level with missing marks is reported.
[[gnu::always_inline]] inline bool GameEntrance::RaceMarks(float& startX, float& finishX) {
  // Read once and given to the three lookups, so they answer for the same state of the scene.
  const std::uint64_t structure = StructureVersion();
  const GameSceneLevel* level = m_raceLevel.Get(m_kGameSceneLv, structure);
  if (!level) return false;  // no level built: nothing has run
  const std::vector<engine::Ref<engine::Transform>>& marks = level->m_kGameLevelPointion;
  // The size is tested before indexing; too few marks and a mark that no longer exists both end as
  // null and share one report.
  const engine::Transform* start = marks.size() < 2 ? nullptr : m_raceStart.Get(marks[0], structure);
  const engine::Transform* finish = marks.size() < 2 ? nullptr : m_raceFinish.Get(marks[1], structure);
  if (!start || !finish) [[unlikely]] {
    MissingRaceMarks(*level);
    return false;
  }
  startX = start->position().x;
  finishX = finish->position().x;
  return true;
}

// The absolute difference lets a course run either way along x: start 10 and finish -40 give 50.
// Without usable marks it is 0, so a caller that divides by it must test for that.
float GameEntrance::TotalGameLevelDistance() {
  float start = 0, finish = 0;
  if (!RaceMarks(start, finish)) return 0.0f;
  return std::fabs(start - finish);
}

// Returns 0 for an unknown player id too, which looks the same as a runner still on the start
// mark.
float GameEntrance::GetPlayerHaveRunDistance(int playerId) {
  float start = 0, finish = 0;
  if (!RaceMarks(start, finish)) return 0.0f;
  return RunDistance(playerId, start);
}

inline float GameEntrance::RunDistance(int playerId, float startX) {
  // The cached runners must be matched to the list before the loop reads them by index.
  m_raceRunners.Sync(m_kRolesPlayers, StructureVersion());
  for (std::size_t i = 0; i < m_kRolesPlayers.size(); ++i) {
    const Player* p = m_raceRunners.Get(m_kRolesPlayers, i);
    // Only x counts, and the sign is dropped: with the start at 0, a runner at x = -2 has a
    // distance of 2.
    if (p && p->m_IPlayerId == playerId) return std::fabs(p->transform().position().x - startX);
  }
  return 0.0f;
}

// The state is tested before the reference is used, so outside play even an empty reference is
// harmless.
void GameEntrance::UpdateSlider(engine::Ref<Player> player) {
  if (m_kGameStatue != GameStatueType::PLAY) return;
  UpdateSlider(*player);
}

// Turns a runner's position into a share of the course and shows it. With start 0 and finish 100,
// the rival with id 3 at x = 25 gets 0.25 on marker 2. The state is tested again because this
// overload can be called directly.
void GameEntrance::UpdateSlider(const Player& runner) {
  if (m_kGameStatue != GameStatueType::PLAY) return;
  const int id = runner.m_IPlayerId;
  // Every runner, every physics step: the marks are read once, not once per distance.
  float start = 0, finish = 0;
  if (!RaceMarks(start, finish)) return;
  const float total = std::fabs(start - finish);
  // Marks at the same x give no race length: the bar cannot show a fraction of nothing.
  if (!(total > 0.0f)) return;
  float fraction = RunDistance(id, start) / total;
  // A runner may go on past the finish mark, so the share is held at a full bar.
  if (fraction > 1.0f) fraction = 1.0f;
  UIcontrol& ui = *UIcontrol::Instance;
  if (runner.m_kPlayerType == PlayerType::AI)
    ui.UpdateAISlider(fraction, id - 1);
  else
    ui.UpdatePlayerSlider(fraction);
}

// The distance includes height, and a guard at exactly 15 units does not count as near. Without
// guards the answer is false.
bool GameEntrance::IsHaveNearPolice(engine::Ref<Player> player) {
  const engine::Vector3 at = player->transform().position();
  for (const auto& police : m_kPolices) {
    const PoliceAI* p = police.Get();
    if (p && engine::Vector3::Distance(p->transform().position(), at) < kNearPoliceDistance) return true;
  }
  return false;
}

// Stops the guards and switches off the lights with the given ids. The loops do not end at the
// first match, so guards or lights that share an id are handled together.
void GameEntrance::CheckBackPoliceStop(const std::vector<int>& policeList, const std::vector<int>& lightList) {
  for (int id : policeList)
    for (const auto& ref : m_kPolices) {
      PoliceAI* guard = ref.Get();
      // A guard that has already stopped is left alone, so a repeated call does not turn it again.
      if (!guard || guard->m_iSoucreId != id || guard->m_bStopThinking) continue;
      guard->m_bStopThinking = true;
      guard->transform().LookAt(engine::Vector3(0, 0, 1));
    }
  if (lightList.empty()) return;
  for (int id : lightList)
    for (const auto& ref : m_kGameSceneLv->m_kLightAiList) {
      LightAI* light = ref.Get();
      if (light && light->m_iSourceId == id) light->gameObject().SetActive(false);
    }
}

// An inactive effect counts as free. Entries whose object is gone are skipped.
engine::Ref<engine::GameObject> GameEntrance::FindPlayerDisapperEffect() {
  for (const auto& effect : m_kPlayerDisappearEffects)
    if (effect && !effect->activeSelf()) return effect;
  return nullptr;
}

// Hands out an idle effect or adds a new one, so the pool grows only to the largest number in use
// at once. The caller must switch a reused effect on: left inactive, it still counts as free and
// the next call returns it again.
engine::Ref<engine::GameObject> GameEntrance::GetPlayerDisapperEffecy() {
  if (engine::Ref<engine::GameObject> free = FindPlayerDisapperEffect()) return free;
  auto prefab = engine::Resources::Load(kDisappearEffectPath);
  engine::Ref<engine::GameObject> effect = prefab ? engine::Instantiate(prefab, nullptr) : nullptr;
  if (!effect) {
    TemplateFault(kDisappearEffectPath, std::string("effect template '") + kDisappearEffectPath + "' is missing or broken");
    return nullptr;
  }
  // New effects have no parent and TearDownLevel does not touch this list, so the pool carries
  // over from one level to the next.
  m_kPlayerDisappearEffects.push_back(effect);
  return effect;
}

// ---------------------------------------------------------------------------------------------

void GameEntrance::Register(engine::TypeRegistry& r) {
  // The parents and the camera logic get their values only through these fields; nothing else here
  // assigns them. The numbers and the state are overwritten as the controller wakes and builds, so
  // values given in a template do not last past that.
  r.Component<GameEntrance>("GameEntrance")
      .Field("m_RoleBodyId", &GameEntrance::m_RoleBodyId)
      .Field("m_kGameStatue", &GameEntrance::m_kGameStatue)
      .Field("m_iGameLevel", &GameEntrance::m_iGameLevel)
      .Field("m_iRoleCount", &GameEntrance::m_iRoleCount)
      .Field("roleparent", &GameEntrance::roleparent)
      .Field("m_kCameraFollowLogic", &GameEntrance::m_kCameraFollowLogic)
      .Field("m_kCarParent", &GameEntrance::m_kCarParent)
      .Field("m_kCoverParent", &GameEntrance::m_kCoverParent)
      .Field("m_kPoliceParent", &GameEntrance::m_kPoliceParent)
      .Field("m_EndJumpInCarCount", &GameEntrance::m_EndJumpInCarCount);
}
