#pragma once
// Carries its object along a spline path at a constant speed, one advance per physics step.
// IsStop freezes it so other code (a searchlight's catch tween) can move the object; when it
// drops, the next step puts the object back on the path at the distance it had reached.
#include "engine/core/core.h"
#include "engine/path/path_creator.h"
#include "game/flow/GameEnums.h"

class PathFollower : public engine::Behaviour {
 public:
  engine::Ref<engine::PathCreator> pathSource;  // template; without it the follower does nothing
  engine::EndOfPathInstruction endOfPathInstruction = engine::EndOfPathInstruction::Loop;  // template
  float speed = 5.0f;                           // world units per second; negative reads as 0
  float distanceTravelled = 0;                  // along the path; the end rule interprets it
  engine::Ref<engine::Component> roadMeshCreator;  // not used by the game's flow
  int index = -1;                               // negative: also take the path's rotation
  engine::Ref<engine::Component> pathMesh;      // not used by the game's flow
  bool isCar = false;                           // travel backwards (the distance decreases)
  bool IsStop = false;                          // frozen; written by the searchlight

  // Subscribes OnPathChanged to the path's edits.
  void Start() override;
  void FixedUpdate() override;
  // Takes the distance along the edited path nearest to where the object now is.
  void OnPathChanged();

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"
