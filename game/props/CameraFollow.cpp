#include "game/props/CameraFollow.h"

#include <utility>

#include "engine/tween/tweens.h"
#include "game/runners/Player.h"

void CameraFollow::RefreshCameraFollowStatue(CameraFollowStatue mode, engine::Ref<engine::Transform> point) {
  m_followStatue = mode;
  m_bCloseCameraMove = true;
  followPoint = std::move(point);
  // Killed without completing: the old move's callback must not end the new move early.
  t_pos.Kill(false);
  t_ro.Kill(false);
  DoMoveCamera(followPoint);
}

void CameraFollow::DoMoveCamera(engine::Ref<engine::Transform> point) {
  engine::Transform& target = *point;
  engine::Transform& self = transform();
  t_pos = engine::tween::Move(self, target.position(), 1.0f)
              .SetEase(engine::Ease::Flash)
              .SetLink(*this)
              .OnComplete([this] { m_bCloseCameraMove = false; });
  t_ro = engine::tween::Rotate(self, target.rotation(), 1.0f).SetEase(engine::Ease::Flash);
}

void CameraFollow::LateUpdate() {
  if (m_bCloseCameraMove || !followPoint) return;
  float t = m_speed * engine::Time::deltaTime();
  if (!(t > 0)) return;  // nothing to close (also keeps a NaN speed out of the pose)
  engine::Transform& self = transform();
  const engine::Transform& target = *followPoint;
  engine::Vector3 targetPos = target.position();
  engine::Quaternion targetRot = target.rotation();
  if (t >= 1) {
    // Lands exactly: a + (b - a) × 1 may miss b by a rounding step.
    self.SetPositionAndRotation(targetPos, targetRot);
    return;
  }
  engine::Vector3 pos = self.position();
  self.SetPositionAndRotation(pos + (targetPos - pos) * t, engine::Quaternion::Lerp(self.rotation(), targetRot, t));
}

void CameraFollow::Register(engine::TypeRegistry& r) {
  r.Component<CameraFollow>("CameraFollow")
      .Field("followPoint", &CameraFollow::followPoint)
      .Field("m_kMainPlayer", &CameraFollow::m_kMainPlayer)
      .Field("m_speed", &CameraFollow::m_speed)
      .Field("m_followStatue", &CameraFollow::m_followStatue)
      .Field("m_bCloseCameraMove", &CameraFollow::m_bCloseCameraMove);
}
