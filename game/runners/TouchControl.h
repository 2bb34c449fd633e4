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
  // The touch hint (child 0 of GameUI), read every frame a finger is down: found again when
  // GameUI is another object or the scene's structure moved, the only ways its children change.
  engine::Ref<engine::Transform> TouchHint(UIcontrol& ui);

  float m_fDurTime = 0;              // not used
  bool m_bStopControlTouch = false;  // reading halted; the state keeps its value
  struct HintLookup {
    bool found = false;
    engine::Handle panel;
    std::uint64_t structure = 0;
    engine::Ref<engine::Transform> ref;
    engine::Transform* transform = nullptr;  // ref's target, alive while the structure holds
  } m_hint;
};

#include "game/NoNullMacro.h"
