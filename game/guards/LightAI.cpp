/*
 * Runs a searchlight's catch from sighting to release. RefreshState enters CATCH, marks the
 * runner, stops the path follower, spawns an arrest guard and loads the rest time.
 * ShowLightAiState then counts that time down after each frame and returns the light to its path
 * and normal look. The state field links the two: the countdown does nothing outside CATCH.
 */
#include "game/guards/LightAI.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/core/fault.h"
#include "engine/physics/character_controller.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "game/flow/GameEntrance.h"
#include "game/guards/PathFollower.h"
#include "game/guards/SectorView.h"
#include "game/runners/ArrestPolice.h"
#include "game/runners/Player.h"

void LightAI::OnAwake() {
  AIBase::OnAwake();
  Init();
}

void LightAI::OnUpdate() {
  AIBase::OnUpdate();
  ShowLightAiState();
}

void LightAI::Init() {
  m_kLightAStype = LightAStype::NORMAL;
  if (m_kSectorView) SetSectorLook(0);
}

// Callers check m_kSectorView first, because it is dereferenced here. With a single material in
// m_mat, index 0 still works and only the alarm look, index 1, is reported.
void LightAI::SetSectorLook(std::size_t i) {
  LD_FAIL_IF(i >= m_mat.size(), gameObject().name(),
             "template fault: searchlight '" + gameObject().name() + "' has " + std::to_string(m_mat.size()) +
                 " looks in m_mat, needs 2 (normal, alarm); its sector keeps its look");
  m_kSectorView->m_kNowMeshRender->SetSharedMaterial(m_mat[i]);
}

void LightAI::RefreshState(LightAStype aitype, engine::Vector3 /*m_PlayerPo*/, engine::Ref<Player> player) {
  m_kCatchPlayer = player;
  m_kLightAStype = aitype;
  // Any state but CATCH is only stored; look and follower stay as they are. The player is
  // dereferenced only past this point, so a null one does no harm with NORMAL.
  if (aitype != LightAStype::CATCH) return;

  if (m_kSectorView) SetSectorLook(1);
  Player& runner = *player;
  runner.IsCatchStatue = true;
  LightMoveStateChange(true, runner.transform().position());
  runner.SetTouchControlState(true);
  engine::Ref<ArrestPolice> guard = SpawnArrestGuard(engine::Resources::Load("Role/LightPolice"), runner);
  if (!guard) return;  // logged; the catch stops here
  m_fLightCatchRestTime = kCatchRestTime;
  runner.m_kPlayerCotroller->SetEnabled(false);
  runner.m_kGameEntrance->m_kArrestPoliceList.push_back(guard);
}

void LightAI::LightMoveStateChange(bool IsStop, engine::Vector3 m_PlayerPos) {
  PathFollower& follower = *LightFollow;
  follower.IsStop = IsStop;
  if (!IsStop) return;
  // The follower is stopped first, so that the path does not pull against the slide. A runner at
  // (4, 1.2, -7) draws the spot to (4, 0.03, -7), whatever height the runner is at.
  engine::tween::Move(follower.transform(), engine::Vector3(m_PlayerPos.x, kSpotHeight, m_PlayerPos.z), kSpotSlideTime);
}

engine::Ref<ArrestPolice> LightAI::SpawnArrestGuard(const std::shared_ptr<const engine::Prefab>& prefab, Player& runner) {
  // A null prefab leaves figure null, so a missing template and a failed instantiation end in the
  // same check.
  engine::Ref<engine::GameObject> figure = prefab ? engine::Instantiate(prefab, nullptr) : nullptr;
  LD_FAIL_IF(!figure, "Role/LightPolice",
             "template fault: arrest guard template 'Role/LightPolice' is missing or broken; runner '" +
                 runner.gameObject().name() + "' is caught with no guard",
             nullptr);
  engine::Ref<ArrestPolice> guard = figure->GetComponent<ArrestPolice>();
  if (!guard) {
    // The figure is already in the scene by now, so it is switched off rather than left standing
    // beside the runner.
    figure->SetActive(false);
    engine::ReportFault("Role/LightPolice", "template fault: arrest guard template 'Role/LightPolice' has no "
                                            "ArrestPolice; runner '" + runner.gameObject().name() +
                                            "' is caught with no guard");
    return nullptr;
  }
  // Position comes before LookAt, since the facing is worked out from where the figure stands.
  figure->transform().SetPosition(runner.m_CreatePoint->position());
  figure->transform().LookAt(runner.transform(), engine::Vector3::up());
  guard->SetArrestVedioData(runner, runner.m_kArrestTarget->position(), nullptr,
                            ArrestPolice::ArrestPoliceType::RealPolice);
  return guard;
}

void LightAI::ShowLightAiState() {
  if (m_kLightAStype != LightAStype::CATCH) return;
  m_fLightCatchRestTime -= engine::Time::deltaTime();
  // Zero still counts as resting: from 1.0 with frames of 0.25 s, the fourth frame leaves 0 and
  // the fifth, at -0.25, releases the light.
  if (m_fLightCatchRestTime >= 0) return;
  LightFollow->IsStop = false;
  m_kLightAStype = LightAStype::NORMAL;
  if (m_kSectorView) SetSectorLook(0);
  m_kCatchPlayer = nullptr;
}

namespace {
constexpr EnumName kLightStates[] = {{"NORMAL", 0}, {"CATCH", 1}};
}  // namespace

const char* ToString(LightAI::LightAStype v) { return NameIn(kLightStates, v); }

void LightAI::Register(engine::TypeRegistry& r) {
  RegisterEnumNames<LightAStype>(r, kLightStates);
  auto b = r.Component<LightAI>("LightAI");
  // m_kCatchPlayer is not bound: it is set only while the game runs.
  BaseFields(b)
      .Field("m_kSectorView", &LightAI::m_kSectorView)
      .Field("LightFollow", &LightAI::LightFollow)
      .Field("m_mat", &LightAI::m_mat)
      .Field("m_kLightAStype", &LightAI::m_kLightAStype)
      .Field("m_fLightCatchRestTime", &LightAI::m_fLightCatchRestTime)
      .Field("m_iSourceId", &LightAI::m_iSourceId);
}
