#pragma once
// The follower on the game's main camera: a one-second move onto a follow point whenever the
// camera mode changes, and between moves a per-frame approach toward the point's current pose.
#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "game/flow/GameEnums.h"

class Player;

class CameraFollow : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> followPoint;  // the point moved to and followed; null: stay put
  engine::Ref<Player> m_kMainPlayer;           // set by the level assembly; not read here
  float m_speed = 0.001f;                      // fraction of the gap closed per second of frame time
  CameraFollowStatue m_followStatue = CameraFollowStatue::Start;
  bool m_bCloseCameraMove = false;             // a move runs; following waits until it completes

  // Takes the mode and the point, stops the running move without completing it and starts a
  // new one (DoMoveCamera).
  void RefreshCameraFollowStatue(CameraFollowStatue mode, engine::Ref<engine::Transform> point);
  // 1 s tweens of world position and rotation onto the point's pose as it is now (flash ease);
  // the position tween's completion clears m_bCloseCameraMove.
  void DoMoveCamera(engine::Ref<engine::Transform> point);
  // The follow step: t = clamp01(m_speed × frame time); position lerp, rotation nlerp by t.
  void LateUpdate() override;

  // The running tweens of the current move (dead handles when none runs), for tests and traces.
  const engine::Tween& PositionTween() const { return t_pos; }
  const engine::Tween& RotationTween() const { return t_ro; }

  static void Register(engine::TypeRegistry& r);

 private:
  engine::Tween t_pos;
  engine::Tween t_ro;
};

#include "game/NoNullMacro.h"
