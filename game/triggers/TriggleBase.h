#pragma once
// Base of every trigger volume placed in a level: maps the engine's trigger reports onto the
// ITriggleLogic operations and finds the game controller when it wakes.
//
// The engine reports an overlap to every behaviour on both objects of the pair. A trigger acts
// only on the report that arrives on the trigger volume's side, i.e. when `other` is the body
// (a non-trigger collider on another object). The mirrored report on the body's side (where
// `other` is the volume) is dropped, so a TriggleBase never acts twice for one overlap, not even
// one that sits on a runner's own object.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/ITriggleLogic.h"

class GameEntrance;
class Player;

class TriggleBase : public engine::Behaviour, public ITriggleLogic {
 public:
  enum class TriggleType : std::int32_t { NULL = 0, MOVE = 1, STATIC = 2, SPECIAL = 3, END = 4 };

  // --- engine entry points; derived triggers override the ITriggleLogic operations instead ---
  void Awake() final;
  void OnTriggerEnter(engine::Collider& other) final;
  void OnTriggerStay(engine::Collider& other) final;
  void OnTriggerExit(engine::Collider& other) final;

  // Looks up the object tagged "GameController" and takes its GameEntrance. Overrides call this
  // first.
  void OnAwake() override;
  void OnEnter(engine::Collider& /*other*/) override {}
  void OnStay(engine::Collider& /*other*/) override {}
  void OnEnd(engine::Collider& /*other*/) override {}

  TriggleType KTriggleType() const { return m_kTriggleType; }
  engine::Ref<GameEntrance> KGameEntrance() const { return m_kGameEntrance; }

  static void Register(engine::TypeRegistry& r);
  // Adds the base's template fields to a derived trigger's registration.
  template <class T>
  static engine::ComponentBinder<T>& BaseFields(engine::ComponentBinder<T>& b) {
    return b.Field("m_kTriggleType", &TriggleBase::m_kTriggleType);
  }

 protected:
  // The runner on the collider's scene object; null for any other collider (props, guards).
  static engine::Ref<Player> RunnerOf(const engine::Collider& other);
  // Whether `names` holds `name` (exact text equality): the name lists of hide spots and finish.
  static bool ListsName(const std::vector<std::string>& names, const std::string& name);
  // True when a report with this `other` belongs to this trigger (see the header comment).
  bool IsVolumeSideReport(const engine::Collider& other) const;

  TriggleType m_kTriggleType = TriggleType::NULL;  // no trigger of the game reads it
  engine::Ref<GameEntrance> m_kGameEntrance;       // found in OnAwake; null without a controller
};

#include "game/NoNullMacro.h"
