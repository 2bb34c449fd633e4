#pragma once
// Shows its object's mesh only while a field-of-view visualiser sees it; hidden from wake on.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/props/IHideable.h"

namespace engine {
class MeshRenderer;
}

class Hideable : public IHideable {
 public:
  void Awake() override;
  void OnFOVEnter() override;
  void OnFOVLeave() override;

  static void Register(engine::TypeRegistry& r);

 private:
  engine::MeshRenderer& Renderer();

  engine::Ref<engine::MeshRenderer> render;  // the renderer on this object, found on first use
};

#include "game/NoNullMacro.h"
