#pragma once
// The lit patch of a searchlight: a visible runner entering or standing in it is caught on the
// spot. After a catch the patch is off for 1 s; while armed it releases its searchlight every
// frame.
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

namespace engine {
struct Material;
class MeshRenderer;
class Prefab;
}  // namespace engine

class LightAI;

class LightTriggle final : public TriggleBase {
 public:
  static constexpr float kRearmTime = 1.0f;  // s from a catch until the patch is armed again

  engine::Ref<LightAI> m_kLightAi;                                    // template
  std::vector<std::shared_ptr<const engine::Material>> m_materials;  // [0] normal, [1] catching look
  engine::Ref<engine::MeshRenderer> m_mesh;                           // the patch's renderer (template)

  // Base look-up, loads "Role/LightPolice", normal look.
  void OnAwake() override;
  void OnEnter(engine::Collider& other) override { Catch(other); }
  void OnStay(engine::Collider& other) override { Catch(other); }
  // The count-down, and the re-arming while it is at or below zero.
  void Update() override;

  float CatchTime() const { return m_iCatchTime; }
  static void Register(engine::TypeRegistry& r);

 private:
  void Catch(engine::Collider& other);
  // m_mesh's shared material = m_materials[i]; a missing element is a template fault.
  void SetLook(std::size_t i);
  // The object's first collider. Re-armed every frame, so it is looked up once and again only
  // when that one is gone (a collider added later comes after it and is never the first).
  engine::Collider& OwnCollider();

  std::shared_ptr<const engine::Prefab> PolicePref;  // "Role/LightPolice", loaded at wake
  float m_iCatchTime = 3;                            // s; never floored, keeps falling below 0
  engine::Ref<engine::Collider> m_ownCollider;
};

#include "game/NoNullMacro.h"
