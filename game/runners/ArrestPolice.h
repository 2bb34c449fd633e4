#pragma once
// The arrest guard (template "Role/LightPolice"): made by a catcher, it plays the arrest scene
// step by step every frame: turn toward the arrest point, run there while the runner runs on
// slowly, attack, wait for the blow, and one second later knock the runner out (CatchEcute),
// hand the catching police guard back and vanish.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "game/flow/GameEnums.h"

namespace engine {
class Animator;
struct Material;
}  // namespace engine

class Player;
class PoliceAI;
class SectorView;

// The step of an arrest guard.
enum class ArrestType : std::int32_t { NULL = 0, Start = 1, Run = 2, Attack = 3, Disappear = 4, end = 5 };

const char* ToString(ArrestType v);

class ArrestPolice : public engine::Behaviour {
 public:
  enum class ArrestPoliceType : std::int32_t { ClonePolice = 0, RealPolice = 1 };

  // Seconds the turn of step Start sweeps from the guard's heading to the arrest point's.
  static constexpr float kTurnTime = 0.2f;

  ArrestType m_kType = ArrestType::NULL;
  float m_arrestPoliceAttackRange = 2.0f;        // world units from the target at which it attacks
  engine::Ref<SectorView> m_kSectorView;         // view cone, drawn only (template)
  engine::Ref<SectorView> m_kSectorCircleView;   // view circle, drawn only (template)
  engine::Ref<Player> m_kPlayer;                 // the runner being arrested
  engine::Vector3 m_kTargetPostion;              // where the guard runs to (world)
  float m_speed = 0;                             // units/s (template)
  float m_iPlayerSpeedParam = 0.29f;             // the runner's speed while chased, x m_speed
  bool m_bAttack = false;                        // the blow landed (attack clip event)
  float m_disappeartime = 1.0f;                  // not read
  engine::Ref<engine::Animator> m_kAnimator;     // template
  engine::Vector3 m_policeForward;               // unit, guard to target, fixed at the start
  engine::Vector3 m_roleForward;                 // unit, runner to target, fixed at the start
  engine::Vector3 basePolic;                     // guard position at the start; not read
  engine::Vector3 baseRole;                      // runner position at the start; not read
  std::vector<std::shared_ptr<const engine::Material>> m_kMaterials;  // [1]: alarm look of both views
  float m_fStandTime = 0;                        // s of step Start

  void Awake() override;   // step NULL; registers the animation-event handlers
  void Update() override;  // gengxinfanwei

  // Starts the scene: the runner, the world point to run to, the catching police guard (none
  // for searchlights) and the kind.
  void SetArrestVedioData(engine::Ref<Player> player, engine::Vector3 target, engine::Ref<PoliceAI> police,
                          ArrestPoliceType type);
  // The attack clip's event: the blow has landed.
  void AttackAnimationEvent();
  void AnimationRunToStopEventStart() {}
  void AnimationRunToStopEventEnd() {}

  void gengxinfanwei();

  ArrestPoliceType KindOf() const { return m_kArrestPoliceType; }
  engine::Ref<PoliceAI> PoliceOf() const { return m_kPoliceAi; }

  static void Register(engine::TypeRegistry& r);

 private:
  void ClearAnimatorParam();
  bool IsPlayingAnaimtion(const std::string& stateName);
  void SetViewsMaterial(std::size_t index);
  // The caught runner runs on toward the arrest point at its chased speed.
  void RunnerRunsOn(float dt);
  void StepStart(float dt);
  void StepRun(float dt);
  void StepEnd();

  bool m_bRorate = false;  // not used
  engine::Tween m_RoteTween;
  float m_downTime = 1.0f;
  ArrestPoliceType m_kArrestPoliceType = ArrestPoliceType::ClonePolice;
  engine::Ref<PoliceAI> m_kPoliceAi;
  // Distance to the target in the previous Run frame: a guard that stops getting closer can
  // never reach the attack range, so it attacks from where it is.
  float m_fLastRunDistance = std::numeric_limits<float>::infinity();
};

#include "game/NoNullMacro.h"
