#pragma once
// Reads the first touch every frame on the main runner's object and turns it into movement:
// while a finger is down the runner walks its route, lifting it stops the runner. The first
// touch on the play field (while the touch hint shows) also starts the race.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class Player;
class UIcontrol;

class TouchControl : public engine::Behaviour {
 public:
  enum class TouchState : std::int32_t {
    NULL = 0,      // no finger, or the last release has been acted on
    UP = 1,        // lifted or cancelled: the runner stops this frame
    DOWN = 2,      // a touch began on the play field
    REAPTING = 3,  // the finger moved
  };

  TouchState m_kTouchState = TouchState::NULL;  // this frame's state; a resting finger keeps it
  engine::Ref<Player> m_kPlayer;                 // the main runner on the same object (template)

  // Nothing without a runner, while the runner ignores touch, or while the debug panel shows.
  void Update() override;

  // Touch state NULL; `end` halts (true) or frees (false) the touch reading.
  void SetGameState(bool end);
  bool StopControlTouch() const { return m_bStopControlTouch; }

  static void Register(engine::TypeRegistry& r);

 private:
  // `ui` is the instance Update has just found the debug panel hidden on.
  void UpdateTouchState(UIcontrol& ui);
  void ExcuteAction();

  float m_fDurTime = 0;              // not used
  bool m_bStopControlTouch = false;  // reading halted; the state keeps its value
};

#include "game/NoNullMacro.h"
