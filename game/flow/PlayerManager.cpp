/*
 * Gives out one shared manager per engine, creating it on first demand.
 */
#include "game/flow/PlayerManager.h"

engine::EngineRef<PlayerManager> PlayerManager::instance_;

engine::Ref<PlayerManager> PlayerManager::Instance() {
  if (!instance_ && engine::Engine::HasCurrent()) {
    engine::GameObject& go = engine::Scene::Current().CreateGameObject("PlayerManager");
    instance_ = go.AddComponent<PlayerManager>();
  }
  return instance_;
}

void PlayerManager::Awake() {
  // A manager that wakes later leaves the shared one in place while that is still alive.
  if (!instance_) instance_ = *this;
}

void PlayerManager::Register(engine::TypeRegistry& r) { r.Component<PlayerManager>("PlayerManager"); }
