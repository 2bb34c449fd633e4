/*
 * Drives the car's animation and motion from one state. SetCarAnimationType stores the state and
 * sets the animator flags; ExcuteCarAction then moves the car each frame while the state is Drive
 * and time is left. JumpIn has to come before Drive, because it alone fills the remaining time,
 * which starts at 0.
 */
#include "game/props/CarAnimation.h"

#include "engine/anim/animator.h"

void CarAnimation::Start() {
  engine::Ref<engine::Transform> body = transform().Find("Car_anima");
  m_CarAnimator = body ? body->gameObject().GetComponent<engine::Animator>() : nullptr;
  if (!m_CarAnimator)
    engine::ReportFault(gameObject().name(), "template fault: CarAnimation on '" + gameObject().name() +
                                                 "': no child 'Car_anima' with an Animator; the car cannot animate");
  m_kCarSTatueType = CarStatueType::Wait;
}

void CarAnimation::SetCarAnimationType(CarStatueType state) {
  m_kCarSTatueType = state;
  engine::Animator& anim = *m_CarAnimator;
  // Both flags are cleared first, so at most one is set after any change of state.
  anim.SetBool("Jump", false);
  anim.SetBool("Open", false);
  switch (state) {
    case CarStatueType::JumpIn:
      // Every landing gives the drive its full time again.
      m_durtionTime = m_fCarDriveTime;
      anim.SetBool("Jump", true);
      break;
    case CarStatueType::OpenDor:
      anim.SetBool("Open", true);
      break;
    default:
      break;
  }
  if (state == CarStatueType::Drive) anim.Play("");
}

void CarAnimation::ExcuteCarAction() {
  if (m_kCarSTatueType != CarStatueType::Drive) return;
  float dt = engine::Time::deltaTime();
  m_durtionTime -= dt;
  // The frame that uses up the time no longer moves the car: 4 s at 0.5 s per frame and speed 10
  // gives seven moves, 35 units in all.
  if (m_durtionTime > 0) transform().Translate(engine::Vector3::forward() * (m_fCarSpeed * dt), engine::Space::Self);
}

void CarAnimation::Register(engine::TypeRegistry& r) {
  r.Enum<CarStatueType>({{"Null", 0}, {"Wait", 1}, {"OpenDor", 2}, {"JumpIn", 3}, {"Drive", 4}, {"End", 5}});
  r.Component<CarAnimation>("CarAnimation")
      .Field("m_CarAnimator", &CarAnimation::m_CarAnimator)
      .Field("m_fCarSpeed", &CarAnimation::m_fCarSpeed)
      .Field("m_kCarSTatueType", &CarAnimation::m_kCarSTatueType)
      .Field("OpenDoor", &CarAnimation::OpenDoor)
      .Field("m_fCarDriveTime", &CarAnimation::m_fCarDriveTime);
}
