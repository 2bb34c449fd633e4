#pragma once
// The volume inside the escape car, also the point runners jump toward. A runner landing in it
// disappears into the car; the landing that completes the boarding starts the drive-off and,
// 0.5 s later, the victory.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class JumpToCarTriggle : public TriggleBase {
 public:
  static constexpr float kDriveOffDelay = 0.5f;  // s from the completing landing to the drive

  void OnAwake() override { TriggleBase::OnAwake(); }
  void OnEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"
