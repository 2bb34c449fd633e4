/*
 * Switches the object's mesh renderer on when it comes into sight, and off on waking and when
 * sight of it is lost.
 */
#include "game/props/Hideable.h"

#include "engine/render/mesh_renderer.h"

void Hideable::Awake() { OnFOVLeave(); }

engine::MeshRenderer& Hideable::Renderer() {
  if (!render) render = GetComponent<engine::MeshRenderer>();
  return *render;
}

void Hideable::OnFOVEnter() { Renderer().SetEnabled(true); }

void Hideable::OnFOVLeave() { Renderer().SetEnabled(false); }

void Hideable::Register(engine::TypeRegistry& r) { r.Component<Hideable>("Hideable"); }
