#pragma once
// The escape car: opens its door for each boarding runner, reacts to a landing, drives away.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

namespace engine {
class Animator;
}

class CarAnimation : public engine::Behaviour {
 public:
  enum class CarStatueType : std::int32_t { Null = 0, Wait = 1, OpenDor = 2, JumpIn = 3, Drive = 4, End = 5 };

  engine::Ref<engine::Animator> m_CarAnimator;  // from the child "Car_anima" at start
  float m_fCarSpeed = 0;                        // units per second (template)
  CarStatueType m_kCarSTatueType = CarStatueType::Wait;
  bool OpenDoor = false;                        // template; not read

  void Start() override;
  void Update() override { ExcuteCarAction(); }
  void SetCarAnimationType(CarStatueType state);
  void ExcuteCarAction();

  float RemainingDriveTime() const { return m_durtionTime; }
  static void Register(engine::TypeRegistry& r);

 private:
  float m_fCarDriveTime = 4;  // s the car drives
  float m_durtionTime = 0;    // s of driving left
};

#include "game/NoNullMacro.h"
