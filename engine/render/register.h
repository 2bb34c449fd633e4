#pragma once
// Template names of the scene render data.
#include "engine/assets/type_registry.h"

namespace engine {

// "MeshFilter" (no fields: meshes are made at run time), "MeshRenderer" ("sharedMaterial", also
// spelt "material"), "Primitive" ("shape", "size", "center", "material"), "LineRenderer"
// ("positions", "useWorldSpace", "loop", "startWidth", "endWidth", "startColor", "endColor",
// "material"), "ParticleSystem" ("duration", "loop", "playOnAwake", "startColor", "startSize",
// "startLifetime", "startSpeed", "rate", "material"), "Camera" ("fieldOfView", "nearClipPlane",
// "farClipPlane", "backgroundColor", "orthographic", "orthographicSize", "depth").
// Enum PrimitiveShape: "Box", "Sphere", "Capsule", "Cylinder", "Plane" (or in lower case).
void RegisterRenderTypes(TypeRegistry& r);

}  // namespace engine
