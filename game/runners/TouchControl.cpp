#include "engine/input/input.h"
#include "engine/ui/event_system.h"

#include "game/runners/TouchControl.h"
#include "game/flow/GameEntrance.h"
#include "game/runners/Player.h"
#include "game/ui/UIcontrol.h"

void TouchControl::Update() {
  if (!m_kPlayer || m_kPlayer->m_kMainPlayerStopTouch) return;
  UIcontrol& ui = *UIcontrol::Instance;
  if (ui.DEBUGUI->activeSelf()) return;
  UpdateTouchState(ui);
  ExcuteAction();
}

void TouchControl::UpdateTouchState(UIcontrol& ui) {
  if (ui.startUI->activeSelf() || m_bStopControlTouch) return;
  if (engine::Input::touchCount() == 0) {
    m_kTouchState = TouchState::NULL;
    return;
  }
  const engine::Touch touch = engine::Input::GetTouch(0);
  const bool began = touch.phase == engine::TouchPhase::Began;
  const bool held = touch.phase == engine::TouchPhase::Moved || touch.phase == engine::TouchPhase::Stationary;
  const engine::Ref<engine::Transform> hint = TouchHint(ui);
  // A finger that went down while touch was halted (the walk-in through the start wall) is
  // already past its Began when the hint comes up: held on the play field, it is the first
  // touch of the race all the same.
  const bool hintUp = m_hint.transform && m_hint.transform->gameObject().activeSelf();
  if (began || (held && hintUp)) {
    // A scene without an event system has no widget a finger could be over.
    engine::Ref<engine::EventSystem> events = engine::EventSystem::current();
    const bool overWidget = events && events->IsPointerOverGameObject(touch.fingerId);
    if (began && overWidget) return;
    if (hintUp && !overWidget) {
      GameEntrance& game = *m_kPlayer->m_kGameEntrance;
      game.m_kGameStatue = GameStatueType::PLAY;
      game.SetSpecialRunStatue(false);
      hint->gameObject().SetActive(false);
      game.FirstOpenAiThink();
    }
    if (began) m_kTouchState = TouchState::DOWN;
  }
  switch (touch.phase) {
    case engine::TouchPhase::Moved: m_kTouchState = TouchState::REAPTING; break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled: m_kTouchState = TouchState::UP; break;
    default: break;
  }
}

void TouchControl::ExcuteAction() {
  Player& player = *m_kPlayer;
  switch (m_kTouchState) {
    case TouchState::DOWN:
    case TouchState::REAPTING:
      player.SetAnimatorSpeed(1.0f);  // skipped by the runner when it has no controller
      player.ResetAnimatorState(RoleExcuteState::WALK);
      player.Move();
      break;
    case TouchState::UP:
      player.ResetAnimatorState(RoleExcuteState::IDLE);
      m_kTouchState = TouchState::NULL;
      break;
    case TouchState::NULL: break;
  }
}

engine::Ref<engine::Transform> TouchControl::TouchHint(UIcontrol& ui) {
  const std::uint64_t structure = gameObject().scene().structureVersion();
  if (!m_hint.found || m_hint.structure != structure || !(m_hint.panel == ui.GameUI.handle())) {
    engine::GameObject& panel = *ui.GameUI;
    m_hint.ref = panel.transform().GetChild(0);
    m_hint.transform = m_hint.ref.Get();
    m_hint.panel = ui.GameUI.handle();
    m_hint.structure = structure;
    m_hint.found = true;
  }
  return m_hint.ref;
}

void TouchControl::SetGameState(bool end) {
  m_kTouchState = TouchState::NULL;
  m_bStopControlTouch = end;
}

void TouchControl::Register(engine::TypeRegistry& r) {
  r.Enum<TouchState>({{"NULL", 0}, {"UP", 1}, {"DOWN", 2}, {"REAPTING", 3}});
  r.Component<TouchControl>("TouchControl")
      .Field("m_kTouchState", &TouchControl::m_kTouchState)
      .Field("m_kPlayer", &TouchControl::m_kPlayer);
}
