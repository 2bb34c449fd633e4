/*
 * Turns an animation state's name and elapsed time into matrices that move a body made of simple
 * shapes. MotionOfState sorts the name into a motion, BodyPoseMatrix moves the whole body and
 * PartPoseMatrix adds the swing of one limb or the head. Nothing is remembered between calls, so
 * equal input gives an equal pose. Body and part formulas share their frequencies, which keeps
 * limbs in step with the body; change them together.
 */
#include "platform/render/body_pose.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kTau = 6.2831853f;

// Folds only ASCII capitals of `s`, so `word` must be given in lower case: "leg" is found in
// "LeftLeg", but "Leg" would match nothing.
bool Contains(std::string_view s, std::string_view word) {
  if (word.size() > s.size()) return false;
  for (std::size_t i = 0; i + word.size() <= s.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < word.size() && same; ++k) {
      char a = s[i + k], b = word[k];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
      same = a == b;
    }
    if (same) return true;
  }
  return false;
}

// Matrices apply right to left: the pivot goes to the origin, `m` acts there, and the pivot goes
// back, so the pivot point itself stays still under a rotation or scale.
Mat4 AboutPivot(engine::Vector3 pivot, const Mat4& m) {
  return Mat4::Translate(pivot) * m * Mat4::Translate(pivot * -1.0f);
}
// Positive angles lean the body forward and negative ones backward.
Mat4 Pitch(float deg) { return Mat4::Rotate(engine::Quaternion::Euler(deg, 0, 0)); }

}  // namespace

// "catched" has to be tested here, ahead of the attack words, because it also contains "catch".
// Likewise "Climbing Down" passes this test, since only "down ko" counts as a knockout.
BodyMotion MotionOfState(std::string_view n) {
  // Order matters: "Run To Stop" is a stop, "Kicking Out" an attack, "Climbing Down" a climb.
  if (Contains(n, "caught") || Contains(n, "knock") || Contains(n, "fall") || Contains(n, "dead") ||
      Contains(n, "catched") || Contains(n, "down ko"))
    return BodyMotion::KnockedOut;
  if (Contains(n, "stop")) return BodyMotion::Stop;
  if (Contains(n, "climb")) return BodyMotion::Climb;
  if (Contains(n, "jump")) return BodyMotion::Jump;
  if (Contains(n, "hide") || Contains(n, "crouch")) return BodyMotion::Hide;
  if (Contains(n, "danc") || Contains(n, "samba") || Contains(n, "win")) return BodyMotion::Dance;
  if (Contains(n, "kick") || Contains(n, "attack") || Contains(n, "punch") || Contains(n, "catch")) return BodyMotion::Attack;
  if (Contains(n, "run")) return BodyMotion::Run;
  if (Contains(n, "walk")) return BodyMotion::Walk;
  return BodyMotion::Idle;
}

Mat4 BodyPoseMatrix(BodyMotion motion, float t) {
  switch (motion) {
    case BodyMotion::Run: {
      // The absolute value gives two bobs per stride cycle, one per step. At t = 0.2 the sine is
      // 1, so the body is 0.08 up just as the legs in PartPoseMatrix reach their widest swing.
      float bob = std::fabs(std::sin(t * kTau * 1.25f)) * 0.08f;
      return Mat4::Translate({0, bob, 0}) * Pitch(12.0f);
    }
    case BodyMotion::Walk: {
      float bob = std::fabs(std::sin(t * kTau * 0.9f)) * 0.04f;
      return Mat4::Translate({0, bob, 0}) * Pitch(4.0f);
    }
    case BodyMotion::Stop: return Pitch(-8.0f);
    case BodyMotion::Climb: {
      float sway = std::sin(t * kTau * 1.5f) * 6.0f;
      return Pitch(-12.0f) * Mat4::Rotate(engine::Quaternion::Euler(0, 0, sway));
    }
    case BodyMotion::Jump: return Mat4::Translate({0, 0.15f, 0}) * Pitch(20.0f) * Mat4::Scale({1, 0.85f, 1});
    case BodyMotion::Hide: return Mat4::Scale({1.1f, 0.6f, 1.1f});
    case BodyMotion::Dance: {
      float yaw = std::sin(t * kTau * 0.8f) * 35.0f;
      float bob = std::fabs(std::sin(t * kTau * 1.6f)) * 0.1f;
      float roll = std::sin(t * kTau * 1.6f) * 8.0f;
      return Mat4::Translate({0, bob, 0}) * Mat4::Rotate(engine::Quaternion::Euler(0, yaw, roll));
    }
    case BodyMotion::Attack: {
      // A half sine repeated every 0.6 s: 0 at the start, 1 at 0.3 s and back towards 0, so the
      // lunge peaks at 0.25 forward and 18 degrees.
      float lunge = std::sin(std::fmod(t, 0.6f) / 0.6f * 3.14159265f);
      return Mat4::Translate({0, 0, lunge * 0.25f}) * Pitch(lunge * 18.0f);
    }
    case BodyMotion::KnockedOut: {
      // Falls backwards over half a second and stays down.
      float k = t >= 0.5f ? 1.0f : t / 0.5f;
      // At t = 0.25, k is 0.5: the body is 0.11 up and tilted back 44 degrees. Capping k at 1
      // holds the final pose.
      return Mat4::Translate({0, 0.22f * k, 0}) * Pitch(-88.0f * k);
    }
    case BodyMotion::Idle: {
      float breathe = 1.0f + std::sin(t * kTau * 0.5f) * 0.015f;
      return Mat4::Scale({1, breathe, 1});
    }
  }
  return {};
}

Mat4 PartPoseMatrix(BodyMotion motion, float t, std::string_view part, engine::Vector3 p) {
  const bool legs = Contains(part, "leg");
  const bool arm = Contains(part, "arm");
  const bool head = Contains(part, "head");
  // Opposite signs put left and right limbs half a cycle apart. A name without a right-side mark
  // counts as left.
  const float side = Contains(part, "right") || Contains(part, "_r") ? -1.0f : 1.0f;
  // Legs and arms swing about their top end, a head nods about its base.
  engine::Vector3 hip = p + engine::Vector3{0, legs ? 0.4f : (arm ? 0.3f : 0.0f), 0};
  switch (motion) {
    case BodyMotion::Run:
    case BodyMotion::Walk: {
      float speed = motion == BodyMotion::Run ? 1.25f : 0.9f;
      float amp = motion == BodyMotion::Run ? 28.0f : 16.0f;
      float swing = std::sin(t * kTau * speed) * amp * side;
      // A body with one box for both legs strides by rocking it a little, not swinging it.
      if (legs && part == "Legs") return AboutPivot(hip, Pitch(swing * 0.25f) * Mat4::Scale({1, 1.0f - std::fabs(swing) * 0.003f, 1}));
      if (legs) return AboutPivot(hip, Pitch(swing));
      // The minus sign makes an arm swing against the leg on its own side.
      if (arm) return AboutPivot(hip, Pitch(-swing));
      return {};
    }
    case BodyMotion::Climb: {
      float reach = std::sin(t * kTau * 1.5f) * 20.0f * side;
      if (arm || legs) return AboutPivot(hip, Pitch(-30.0f + reach));
      return {};
    }
    case BodyMotion::Jump:
      if (legs) return AboutPivot(hip, Pitch(-35.0f));
      if (arm) return AboutPivot(hip, Pitch(-120.0f));
      return {};
    case BodyMotion::Dance:
      // Arms are raised sideways between 70 and 130 degrees. The factor 10 is nearly kTau * 1.6,
      // so they keep time with the body's bob.
      if (arm) return AboutPivot(hip, Mat4::Rotate(engine::Quaternion::Euler(0, 0, side * (100.0f + std::sin(t * 10.0f) * 30.0f))));
      if (head) return AboutPivot(p, Mat4::Rotate(engine::Quaternion::Euler(0, 0, std::sin(t * 10.0f) * 12.0f)));
      return {};
    case BodyMotion::Attack:
      // Same half sine as the body's lunge, so the kick reaches 50 degrees when the lunge is
      // deepest.
      if (legs) return AboutPivot(hip, Pitch(std::sin(std::fmod(t, 0.6f) / 0.6f * 3.14159265f) * -50.0f));
      if (arm) return AboutPivot(hip, Pitch(-80.0f));
      return {};
    case BodyMotion::Idle:
      if (head) return AboutPivot(p, Mat4::Rotate(engine::Quaternion::Euler(0, std::sin(t * 1.3f) * 15.0f, 0)));
      return {};
    // Stop, Hide and KnockedOut are carried by the body matrix alone.
    default: return {};
  }
}

}  // namespace platform
