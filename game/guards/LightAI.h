#pragma once
// A searchlight: a spot carried along its path by a PathFollower, with one view sector. A
// moving light's sector hands it a seen runner (RefreshState): the spot stops, slides onto the
// runner and turns to its alarm look, an arrest guard is spawned next to the runner, and after
// a 1 s rest the spot goes on along its path. Its lit patch (LightTriggle) moves it too.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/guards/AIBase.h"

namespace engine {
struct Material;
class Prefab;
}  // namespace engine

class ArrestPolice;
class PathFollower;
class Player;
class SectorView;

class LightAI : public AIBase {
 public:
  enum class LightAStype : std::int32_t { NORMAL = 0, CATCH = 1 };

  static constexpr float kCatchRestTime = 1.0f;  // s the light rests on a caught runner
  static constexpr float kSpotHeight = 0.03f;    // world y of the spot while it holds a runner
  static constexpr float kSpotSlideTime = 1.0f;  // s of the slide onto the runner

  engine::Ref<SectorView> m_kSectorView;                       // may be absent
  engine::Ref<PathFollower> LightFollow;                       // carries the spot (template)
  std::vector<std::shared_ptr<const engine::Material>> m_mat;  // [0] normal, [1] alarm look
  LightAStype m_kLightAStype = LightAStype::NORMAL;
  float m_fLightCatchRestTime = 0;                             // s of rest left after a catch
  int m_iSourceId = 0;                                         // zones switch lights off by it
  engine::Ref<Player> m_kCatchPlayer;                          // the runner caught last; null while free

  // Base wake-up, then Init.
  void OnAwake() override;
  // Base step, then the rest countdown.
  void OnUpdate() override;

  // NORMAL, and the sector (if any) in its normal look.
  void Init();
  // The catch. `m_PlayerPo` is not read: the runner's own position is used.
  void RefreshState(LightAStype aitype, engine::Vector3 m_PlayerPo, engine::Ref<Player> player);
  // Freezes (true) the follower and slides the spot to (x, 0.03, z) of the position over 1 s,
  // or releases it (false) without moving it.
  void LightMoveStateChange(bool IsStop, engine::Vector3 m_PlayerPos);

  // An arrest guard from `prefab` at the runner's "CreatePoint", facing the runner, started on
  // the runner's "ArrestPoint" with no guard of its own. A missing or broken template is a
  // logged fault and gives null; a missing point throws MissingReference.
  static engine::Ref<ArrestPolice> SpawnArrestGuard(const std::shared_ptr<const engine::Prefab>& prefab, Player& runner);

  static void Register(engine::TypeRegistry& r);

 private:
  void ShowLightAiState();
  // The sector's shared material = m_mat[i]; a missing element is a template fault.
  void SetSectorLook(std::size_t i);
};

const char* ToString(LightAI::LightAStype v);

#include "game/NoNullMacro.h"
