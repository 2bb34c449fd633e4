#pragma once
// Swings point 0 of a beam in a circle: its sphere circles the centre object at 0.5 degrees per
// physics step about the world up axis, without end. The key-position fields are kept for the
// templates; no operation plays them.
#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

namespace engine {
class LineRenderer;
}

class LightAnimation : public engine::Behaviour {
 public:
  enum class AinimationType : std::int32_t { Once = 0, Loop = 1, PingPong = 2 };
  // One key of the timing curve.
  struct CurveKey {
    float time, value, inTangent, outTangent;
  };

  static constexpr float kSwingStep = 0.5f;  // degrees per physics step

  engine::Ref<engine::LineRenderer> m_kLightLine;            // the beam (template)
  engine::Ref<engine::Transform> m_kGroundLight;             // ground light; nothing moves it
  AinimationType m_kPlayType = AinimationType::Once;         // not read
  std::vector<engine::Vector3> m_kLineAnimationKeyPos;       // only its count is read
  std::vector<engine::Vector3> m_kGroundAnimationKeyPos;     // not read
  std::vector<CurveKey> animationCurve{{0, 0, 0, 1}, {1, 1, 1, 0}};  // not read
  float m_fAnimationTime = 3.0f;                             // s of one pass over the keys
  engine::Ref<engine::Transform> m_sphere;                   // the swinging beam end (template)
  engine::Ref<engine::Transform> m_parent;                   // centre of the swing (template)

  // Time per key = m_fAnimationTime / key count (left at 0 without keys).
  void Awake() override;
  void FixedUpdate() override;
  void PlayLineKeyPosAnimation() {}

  float IntervalTime() const { return m_fIntervalTime; }
  bool Forward() const { return m_forward; }

  static void Register(engine::TypeRegistry& r);

 private:
  int m_IPosNowIndex = 0;                // not read
  float m_fIntervalTime = 0;             // s per key
  float m_fDurationTime = 0;             // the same value
  engine::Vector3 m_kNowUsingLinePose;   // not read
  bool m_forward = false;                // direction of a ping-pong pass
};

#include "game/NoNullMacro.h"
