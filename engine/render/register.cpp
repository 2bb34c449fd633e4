/*
 * Binds the names used in templates to members and setters of the scene's render types. Plain
 * public data is bound by member pointer, while values that are private or need checking go
 * through a setter. The strings are what templates spell, so a C++ member can be renamed without
 * touching templates, but a changed string breaks those that use it.
 */
#include "engine/render/register.h"

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& r) {
  using MaterialPtr = std::shared_ptr<const Material>;
  // The numbers repeat the enumerator values of PrimitiveShape and have to change with them; each
  // shape has two spellings, so "Capsule" and "capsule" both give 2.
  r.Enum<PrimitiveShape>({{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4},
                          {"box", 0}, {"sphere", 1}, {"capsule", 2}, {"cylinder", 3}, {"plane", 4}});

  r.Component<MeshFilter>("MeshFilter");
  // The material is a private member, so both spellings share this setter; if a template gives
  // both, the one applied last stays.
  auto setMaterial = [](MeshRenderer& m, const MaterialPtr& p) { m.SetSharedMaterial(p); };
  r.Component<MeshRenderer>("MeshRenderer")
      .Property<MaterialPtr>("sharedMaterial", setMaterial)
      .Property<MaterialPtr>("material", setMaterial);

  r.Component<Primitive>("Primitive")
      .Field("shape", &Primitive::shape)
      .Field("size", &Primitive::size)
      .Field("center", &Primitive::center)
      .Field("material", &Primitive::material);

  // The positions go through SetPositions so that the kMaxPositions cap holds for template data as
  // well.
  r.Component<LineRenderer>("LineRenderer")
      .Property<std::vector<Vector3>>("positions",
                                      [](LineRenderer& l, const std::vector<Vector3>& p) { l.SetPositions(p); })
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("material", &LineRenderer::material);

  // Only settings are bound; the clock's own state stays private to the playback methods.
  r.Component<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("rate", &ParticleSystem::rate)
      .Field("material", &ParticleSystem::material);

  r.Component<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("depth", &Camera::depth);
}

}  // namespace engine
