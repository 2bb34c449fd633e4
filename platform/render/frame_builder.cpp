/*
 * Turns the scene and its user interface into the flat lists one frame is drawn from. Build sets
 * up the camera first, because depth, ghosting and camera-facing quads depend on it. Walk then
 * goes down the object tree, carrying each body's pose, and gathers shapes into buckets that
 * FlushBuckets turns into sorted batches; lines, particles, billboards and shadows go straight
 * into the world quads. Canvases are skipped there and drawn afterwards by BuildCanvases, even
 * when no camera exists. Buckets and canvas order are members, reused from frame to frame.
 */
#include "platform/render/frame_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "platform/render/body_pose.h"
#include "platform/render/quad_writer.h"
#include "platform/render/text_layout.h"

namespace platform {
namespace {

using engine::Color;
using engine::Vector3;

constexpr Color kDefaultLook = Color::white();
// AddPrimitive ghosts a shape whose entry distance is above 0 and below 80 percent of this, that
// is under 10.4 metres; anything met farther along the view stays solid.
constexpr float kLookDistance = 13.0f;  // metres ahead of the camera that the follow views aim at
constexpr float kGhostAlpha = 0.18f;

Mat4 WorldOf(const engine::Transform& t) { return Mat4::TRS(t.position(), t.rotation(), t.lossyScale()); }
Mat4 LocalOf(const engine::Transform& t) { return Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale()); }

// A null material gives the default white look without glow. The capsule extension is reset to 0,
// so a caller that needs one must set it after this call, as AddPrimitive does.
void SetLook(LitInstance& inst, const Mat4& model, const engine::Material* m) {
  std::copy(std::begin(model.m), std::end(model.m), inst.model);
  const Color c = m ? m->color : kDefaultLook;
  inst.color[0] = c.r;
  inst.color[1] = c.g;
  inst.color[2] = c.b;
  inst.color[3] = c.a;
  const bool glow = m && m->hasEmission;
  inst.emission[0] = glow ? m->emission.r : 0.0f;
  inst.emission[1] = glow ? m->emission.g : 0.0f;
  inst.emission[2] = glow ? m->emission.b : 0.0f;
  inst.capsuleExtension = 0;
}

// The margin below 1 keeps rounding in a colour from pushing an opaque material into the sorted
// translucent lists. No material counts as opaque.
bool Translucent(const engine::Material* m) { return m && m->color.a < 0.999f; }

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Mixes the bits so that neighbouring inputs give unrelated outputs. It has no state, which lets
// AddParticles work out the same direction for a particle again in each frame.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// Uses the low 24 bits, which a float holds exactly, so the result is at least 0 and stays below
// 1.
float Unit(std::uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / 16777216.0f; }

constexpr float kNoUv[4] = {0, 0, 1, 1};

// Entry distance of the segment from `o` along unit `d` (length `len`) into the world box of a
// unit cube under `model`; negative when it misses or starts inside.
float SegmentEntry(const Mat4& model, Vector3 o, Vector3 d, float len) {
  const Vector3 c = model.MultiplyPoint({0, 0, 0});
  float tMin = 0, tMax = len;
  for (int axis = 0; axis < 3; ++axis) {
    // Half the width of the rotated cube's world box on this axis. A cube of side 2 turned 45
    // degrees about y has row entries of about 1.41, 0 and 1.41 for x, so e is about 1.41, not 1.
    const float e = 0.5f * (std::fabs(model.at(axis, 0)) + std::fabs(model.at(axis, 1)) + std::fabs(model.at(axis, 2)));
    const float lo = c[axis] - e, hi = c[axis] + e;
    // The segment runs parallel to this pair of faces: dividing would blow up, and it either lies
    // between them all along or misses the box.
    if (std::fabs(d[axis]) < 1e-8f) {
      if (o[axis] < lo || o[axis] > hi) return -1;
      continue;
    }
    float t0 = (lo - o[axis]) / d[axis], t1 = (hi - o[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    // Narrows the stretch that lies inside all axes seen so far. It is empty once entry passes
    // exit; a box wholly behind the start ends here too, as its exit is negative while tMin starts
    // at 0.
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return -1;
  }
  return tMin > 0 ? tMin : -1;
}

}  // namespace

// Uses the camera stored by Build, so it is valid only after that has been set. Larger values are
// farther away, which is why the back-to-front sorts are descending.
float FrameBuilder::ViewDepth(Vector3 p) const { return camera_.view.MultiplyPoint(p).z; }

void FrameBuilder::Build(engine::Scene& scene, int width, int height, DrawLists& out) {
  out.Clear();
  const auto* ui = engine::Engine::HasCurrent() ? engine::Engine::Current().Find<engine::UiSystem>() : nullptr;
  // The canvas size comes from the UI system, with a portrait default when there is none. The
  // `width` and `height` arguments serve only for the camera's aspect ratio.
  const engine::Vector2 screen = ui ? ui->screenSize() : engine::Vector2{1080.0f, 1920.0f};
  out.screenWidth = static_cast<int>(screen.x);
  out.screenHeight = static_cast<int>(screen.y);
  camera_ = {};
  if (engine::Camera* cam = engine::Camera::main().Get()) {
    const engine::Transform& t = cam->transform();
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    // The limits keep the projection from dividing by zero: near is at least 0.01 and far at least
    // 0.1 beyond it, whatever the camera holds.
    const float nearZ = std::max(cam->nearClipPlane, 0.01f);
    const float farZ = std::max(cam->farClipPlane, nearZ + 0.1f);
    camera_.valid = true;
    camera_.position = t.position();
    camera_.right = t.right();
    camera_.up = t.up();
    camera_.forward = t.forward();
    camera_.view = Mat4::View(t.position(), t.rotation());
    if (cam->orthographic) {
      // The size is half the view's height: with size 5 and aspect 0.5 the view is 10 high and 5
      // wide.
      const float s = std::max(cam->orthographicSize, 0.01f);
      camera_.projection = Mat4::Orthographic(-s * aspect, s * aspect, -s, s, nearZ, farZ);
    } else {
      camera_.projection = Mat4::Perspective(std::clamp(cam->fieldOfView, 1.0f, 179.0f), aspect, nearZ, farZ);
    }
    camera_.viewProjection = camera_.projection * camera_.view;
    const Color& bg = cam->backgroundColor;
    camera_.background[0] = bg.r;
    camera_.background[1] = bg.g;
    camera_.background[2] = bg.b;
    camera_.background[3] = 1.0f;
  }
  out.camera = camera_;

  if (camera_.valid) {
    // Empties the buckets but keeps them and their capacity, so a scene with the same shapes and
    // materials doesn't allocate them again.
    for (Bucket& b : buckets_) b.items.clear();
    for (engine::Transform* root : scene.Roots()) Walk(*root, false, Pose{}, out);
    FlushBuckets(out);
    for (const DebugLine& l : options.debugLines) AddStrip(l.a, l.b, 0.06f, l.color, out);
    // Opaque meshes first, translucent ones (the view fans) back to front after them.
    std::stable_partition(out.meshes.begin(), out.meshes.end(), [](const MeshDraw& d) { return !d.translucent; });
    // Without translucent meshes this is end(), and the sort gets an empty range.
    auto firstClear = std::find_if(out.meshes.begin(), out.meshes.end(), [](const MeshDraw& d) { return d.translucent; });
    std::sort(firstClear, out.meshes.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
  }
  BuildCanvases(out);
}

// Visits parents before children; an inactive object hides its whole subtree. The pose is copied
// at each level, so what one child does to it can't reach its siblings.
void FrameBuilder::Walk(engine::Transform& t, bool underCanvas, const Pose& parentPose, DrawLists& out) {
  engine::GameObject& go = t.gameObject();
  if (!go.activeSelf()) return;
  Pose pose = parentPose;
  if (pose.posed) {
    // Depth counts levels below the animated object. A direct child is a body part and gets its
    // own part pose; deeper objects inherit it and only extend `relative`, so a hat on a head
    // follows the nod.
    ++pose.depth;
    pose.relative = parentPose.relative * LocalOf(t);
    if (pose.depth == 1)
      pose.partPose = PartPoseMatrix(static_cast<BodyMotion>(pose.motion), pose.seconds, go.name(), t.localPosition());
  }
  bool canvasHere = false;
  for (const auto& c : go.components()) {
    if (auto* an = dynamic_cast<engine::Animator*>(c.get())) {
      // An animator that is off or has no controller leaves the inherited pose as it is.
      if (!an->isActiveAndEnabled() || !an->runtimeAnimatorController()) continue;
      const engine::AnimatorStateInfo info = an->GetCurrentAnimatorStateInfo(0);
      const BodyMotion motion = MotionOfState(info.name());
      pose = {};
      pose.posed = true;
      pose.motion = static_cast<int>(motion);
      // Turns a position counted in clip lengths into seconds: 1.5 in a 2 s clip gives 3 s.
      pose.seconds = info.normalizedTime * info.length;
      // An animated object inside another posed body starts from where its parent is drawn, not
      // from its scene transform, so it moves along with the outer body.
      const Mat4 world = parentPose.posed ? parentPose.bodyWorld * parentPose.partPose * parentPose.relative * LocalOf(t)
                                          : WorldOf(t);
      pose.bodyWorld = world * BodyPoseMatrix(motion, pose.seconds);
      // Takes the matrix without the body pose, so the shadow stays at the feet while the body
      // bobs or falls over.
      AddShadow(world, out);
    } else if (dynamic_cast<engine::Canvas*>(c.get())) {
      canvasHere = true;
    }
  }
  // Read right to left: the object is placed in the body's space, the part pose swings it there,
  // and the posed body carries it into the world.
  const Mat4 world = pose.posed ? pose.bodyWorld * pose.partPose * pose.relative : WorldOf(t);
  underCanvas = underCanvas || canvasHere;
  if (!underCanvas) {
    // A second pass is needed because an Animator or Canvas later in the component list still
    // changes the matrix or takes the object out of the world drawing. Shape and mesh are only
    // flagged, so each is added once after the loop.
    bool hasPrimitive = false, hasMesh = false;
    for (const auto& c : go.components()) {
      engine::Component* p = c.get();
      if (dynamic_cast<engine::Primitive*>(p)) hasPrimitive = true;
      else if (dynamic_cast<engine::MeshFilter*>(p)) hasMesh = true;
      else if (auto* line = dynamic_cast<engine::LineRenderer*>(p); line && line->isActiveAndEnabled()) AddLine(go, out);
      else if (auto* ps = dynamic_cast<engine::ParticleSystem*>(p); ps && ps->isActiveAndEnabled()) AddParticles(go, out);
      else if (auto* im = dynamic_cast<engine::Image*>(p); im && im->isActiveAndEnabled()) AddBillboard(go, *im, out);
      else if (auto* col = dynamic_cast<engine::Collider*>(p); col && (options.drawColliders || options.drawTriggers))
        AddCollider(go, out);
    }
    if (hasPrimitive) AddPrimitive(go, world);
    if (hasMesh) AddMesh(go, world, out);
  }
  for (engine::Transform* child : t.children()) Walk(*child, underCanvas, pose, out);
}

// Expects a Primitive on the object, which Walk has checked. A MeshRenderer beside it takes over:
// its material replaces the primitive's, and switching it off hides the shape.
void FrameBuilder::AddPrimitive(const engine::GameObject& go, const Mat4& world) {
  engine::Ref<engine::Primitive> prim = go.GetComponent<engine::Primitive>();
  if (!prim->isActiveAndEnabled()) return;
  const engine::Material* material = prim->material.get();
  if (engine::Ref<engine::MeshRenderer> mr = go.GetComponent<engine::MeshRenderer>()) {
    if (!mr->isActiveAndEnabled()) return;
    material = mr->sharedMaterial().get();
  }
  const Vector3 s = prim->size;
  Mat4 shape;
  float ext = 0;
  switch (prim->shape) {
    case engine::PrimitiveShape::Box: shape = Mat4::Scale(s); break;
    case engine::PrimitiveShape::Sphere: shape = Mat4::Scale({s.x, s.x, s.x}); break;
    case engine::PrimitiveShape::Capsule:
      shape = Mat4::Scale({s.x, s.x, s.x});
      // Size x is the width and y the full height. Width 0.5 and height 2 give (4 - 1) * 0.5 = 1.5
      // in units of the unscaled mesh. A capsule no taller than wide gets 0, and a width near zero
      // avoids the division.
      ext = s.x > 1e-6f ? std::max(s.y / s.x - 1.0f, 0.0f) * 0.5f : 0.0f;
      break;
    case engine::PrimitiveShape::Cylinder: shape = Mat4::Scale({s.x, s.y, s.x}); break;
    case engine::PrimitiveShape::Plane: shape = Mat4::Scale({s.x, 1.0f, s.z}); break;
  }
  // The size is applied first, then the centre, then the object's matrix, so the centre offset
  // isn't stretched by the size.
  const Mat4 model = world * Mat4::Translate(prim->center) * shape;
  const int shapeIndex = std::clamp(static_cast<int>(prim->shape), 0, 4);
  // A shape between the camera and what it looks at (the level's near wall) is drawn as a ghost,
  // so the runners behind it stay in view. Shapes met near the look point (the floor) are not.
  const bool ghost = options.fadeOccluders && SegmentEntry(model, camera_.position, camera_.forward, kLookDistance) > 0 &&
                     SegmentEntry(model, camera_.position, camera_.forward, kLookDistance) < kLookDistance * 0.8f;
  // A ghost goes to the translucent list even when its material is opaque, because its alpha is
  // lowered below.
  const bool clear = ghost || Translucent(material);
  Bucket* bucket = nullptr;
  for (Bucket& b : buckets_)
    if (b.shape == shapeIndex && b.material == material && b.translucent == clear) bucket = &b;
  // Ghosts share their material's translucent bucket; instance colours keep them apart.
  if (!bucket) {
    buckets_.push_back({shapeIndex, material, clear, 0, {}});
    // The pointer is taken after push_back, which may move the buckets, and isn't kept beyond this
    // call.
    bucket = &buckets_.back();
  }
  // A bucket reused from an earlier frame still holds the old depth; the very low start lets the
  // first instance set it.
  if (bucket->items.empty()) bucket->depth = -1e30f;
  LitInstance inst;
  SetLook(inst, model, material);
  inst.capsuleExtension = ext;
  if (ghost) inst.color[3] *= kGhostAlpha;
  bucket->items.push_back(inst);
  // The batch is sorted by its farthest instance. Instances inside one batch keep the order in
  // which the tree was walked.
  if (clear) bucket->depth = std::max(bucket->depth, ViewDepth(model.MultiplyPoint({0, 0, 0})));
}

// Joins the buckets into one instance array. Buckets of 3 and 2 items give batches (first 0, count
// 3) and (first 3, count 2). The later sorts move the batches alone, so these ranges stay valid.
void FrameBuilder::FlushBuckets(DrawLists& out) {
  for (const Bucket& b : buckets_) {
    if (b.items.empty()) continue;
    // `first` is the array's size before this bucket is added, so the batch must be made ahead of
    // the insert.
    LitBatch batch{b.shape, b.material, static_cast<int>(out.instances.size()), static_cast<int>(b.items.size()),
                   b.translucent, b.depth};
    out.instances.insert(out.instances.end(), b.items.begin(), b.items.end());
    (b.translucent ? out.translucent : out.opaque).push_back(batch);
  }
  std::sort(out.opaque.begin(), out.opaque.end(), [](const LitBatch& a, const LitBatch& b) {
    // Materials are ordered by address, just to bring equal ones together; std::less gives a total
    // order for unrelated pointers, which a bare < doesn't promise.
    return a.shape != b.shape ? a.shape < b.shape : std::less<const engine::Material*>()(a.material, b.material);
  });
  std::sort(out.translucent.begin(), out.translucent.end(), [](const LitBatch& a, const LitBatch& b) { return a.depth > b.depth; });
}

void FrameBuilder::AddMesh(const engine::GameObject& go, const Mat4& world, DrawLists& out) {
  engine::Ref<engine::MeshFilter> mf = go.GetComponent<engine::MeshFilter>();
  engine::Ref<engine::MeshRenderer> mr = go.GetComponent<engine::MeshRenderer>();
  // A Primitive on the same object wins, so the object isn't drawn twice.
  if (!mr || !mr->isActiveAndEnabled() || go.GetComponent<engine::Primitive>()) return;
  const std::shared_ptr<engine::Mesh>& mesh = mf->sharedMesh();
  if (!mesh || mesh->triangles().empty()) return;
  MeshDraw d;
  d.mesh = mesh;
  const engine::Material* material = mr->sharedMaterial().get();
  SetLook(d.look, world, material);
  d.translucent = Translucent(material);
  // Depth is taken at the centre of the mesh's bounds, as the object's origin can lie at the edge
  // of the mesh.
  d.depth = ViewDepth(world.MultiplyPoint(mesh->bounds().center));
  out.meshes.push_back(std::move(d));
}

void FrameBuilder::AddShadow(const Mat4& bodyWorld, DrawLists& out) {
  const Vector3 feet = bodyWorld.MultiplyPoint({0, 0, 0});
  const float r = 0.55f;
  // Lifted 3 cm so that the quad doesn't coincide with a floor at foot height. It lies level
  // whatever the body's rotation.
  const float y = feet.y + 0.03f;
  const Vector3 corners[4] = {{feet.x - r, y, feet.z - r}, {feet.x + r, y, feet.z - r}, {feet.x + r, y, feet.z + r},
                              {feet.x - r, y, feet.z + r}};
  PushQuad(out.world, corners, kNoUv, Color(0, 0, 0, 0.45f), QuadMode::SoftDisc);
}

void FrameBuilder::AddLine(const engine::GameObject& go, DrawLists& out) {
  engine::Ref<engine::LineRenderer> line = go.GetComponent<engine::LineRenderer>();
  const auto& pts = line->positions();
  const std::size_t n = pts.size();
  if (n < 2) return;
  const Color tint = line->material ? line->material->color : Color::white();
  const engine::Transform& t = go.transform();
  // The index wraps, so in a loop of 4 points the fourth segment runs from point 3 back to point
  // 0. An open line stops one segment earlier and doesn't wrap.
  auto point = [&](std::size_t i) { return line->useWorldSpace ? pts[i % n] : t.TransformPoint(pts[i % n]); };
  const std::size_t segments = line->loop ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const float f0 = static_cast<float>(i) / static_cast<float>(segments);
    const float f1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector3 a = point(i), b = point(i + 1);
    const Vector3 dir = b - a;
    // The cross product is at right angles to both the segment and the direction to the camera,
    // which turns the strip's flat side to the viewer. A segment of no length or aimed at the
    // camera gives none, so the camera's right is used.
    Vector3 side = Vector3::Cross(dir, camera_.position - (a + b) * 0.5f);
    if (side.magnitude() < 1e-6f) side = camera_.right;
    side = side.normalized();
    // Width runs by segment index, not by length. From 0.4 to 0.2 over two segments the half
    // widths are 0.2, 0.15 and 0.1. Colour is constant within a segment, taken at its middle.
    const float wa = (line->startWidth + (line->endWidth - line->startWidth) * f0) * 0.5f;
    const float wb = (line->startWidth + (line->endWidth - line->startWidth) * f1) * 0.5f;
    const Vector3 corners[4] = {a - side * wa, a + side * wa, b + side * wb, b - side * wb};
    const Color c = Multiply(Lerp(line->startColor, line->endColor, (f0 + f1) * 0.5f), tint);
    PushQuad(out.world, corners, kNoUv, c, QuadMode::Flat);
  }
}

// Stores no particles: number k is born at k / rate, and its place, size and fade follow from its
// age. With rate 10, lifetime 2 and time 3, k runs from 10 to 30; number 10 has just expired,
// which leaves 20 to draw.
void FrameBuilder::AddParticles(const engine::GameObject& go, DrawLists& out) {
  engine::Ref<engine::ParticleSystem> ps = go.GetComponent<engine::ParticleSystem>();
  if (ps->isStopped()) return;
  const float t = ps->time();
  const float rate = std::clamp(ps->rate, 0.0f, 1000.0f);
  const float life = std::clamp(ps->startLifetime, 0.0f, 60.0f);
  // Must precede the casts below, since converting a NaN or infinite value to an integer is
  // undefined; it also rules out division by a zero rate or lifetime.
  if (rate <= 0 || life <= 0 || !std::isfinite(t)) return;
  // A system that doesn't loop stops emitting at its duration, but particles already born live on
  // until their age runs out.
  const float emitEnd = ps->loop ? t : std::min(t, ps->duration);
  long long kMax = static_cast<long long>(std::floor(emitEnd * rate));
  long long kMin = static_cast<long long>(std::ceil((t - life) * rate));
  // A looping system may use negative numbers, so it appears to have been running already at time
  // 0. One that doesn't loop starts with particle 0.
  if (!ps->loop) kMin = std::max(kMin, 0LL);
  // The range includes both ends, so this allows 256 particles and keeps the newest.
  kMin = std::max(kMin, kMax - 255);  // a bounded number of billboards per system
  const Color look = Multiply(ps->startColor, ps->material ? ps->material->color : Color::white());
  const Vector3 origin = go.transform().position();
  // The object's address stays the same while it lives, so its particles keep their directions
  // between frames, while systems on different objects differ.
  const auto seed = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&go) >> 4);
  for (long long k = kMin; k <= kMax; ++k) {
    const float age = t - static_cast<float>(k) / rate;
    if (age < 0 || age >= life) continue;
    const float f = age / life;
    const std::uint32_t h = Hash(static_cast<std::uint32_t>(k) * 2654435761U ^ seed);
    // Sideways parts lie between -1 and 1, the upward part between 0.4 and 1.4, so particles rise
    // and the vector can't be zero when normalized.
    Vector3 dir{Unit(h) * 2 - 1, 0.4f + Unit(Hash(h)), Unit(Hash(h + 1)) * 2 - 1};
    dir = dir.normalized();
    // Drag grows with age: a particle of speed 2 and lifetime 1 gets about 1.1 metres far, not 2.
    // Meanwhile it grows from 0.45 to 1.05 of the start size and fades linearly.
    const Vector3 p = origin + dir * (ps->startSpeed * age * (1.0f - 0.45f * f));
    const float half = ps->startSize * (0.45f + 0.6f * f) * 0.5f;
    const Vector3 r = camera_.right * half, u = camera_.up * half;
    const Vector3 corners[4] = {p - r - u, p + r - u, p + r + u, p - r + u};
    Color c = look;
    c.a *= (1.0f - f);
    PushQuad(out.world, corners, kNoUv, c, QuadMode::SoftDisc);
  }
}

void FrameBuilder::AddBillboard(const engine::GameObject& go, const engine::Image& image, DrawLists& out) {
  const engine::Transform& t = go.transform();
  // The height in world units. With a RectTransform, 100 units at scale 1 make 1; without one it
  // is 0.9 times the scale, reduced to about 0.56 when the parent has an Image too, so the inner
  // picture is smaller than the outer one.
  float size = 0.9f * t.lossyScale().x;
  if (engine::Ref<engine::RectTransform> rt = go.GetComponent<engine::RectTransform>())
    size = rt->sizeDelta.y * 0.01f * t.lossyScale().y;
  else if (t.parent() && t.parent()->gameObject().GetComponent<engine::Image>())
    size *= 0.62f;
  // No sprite name, or a name that isn't found, falls back to the white sprite, which leaves a
  // plain rectangle in the image's colour.
  const SpriteInfo* s = image.sprite.empty() ? &sprites_.white() : sprites_.Find(image.sprite);
  if (!s) s = &sprites_.white();
  const float aspect = s->height > 0 ? static_cast<float>(s->width) / static_cast<float>(s->height) : 1.0f;
  const Vector3 p = t.position();
  const Vector3 r = camera_.right * (size * 0.5f * aspect), u = camera_.up * (size * 0.5f);
  const Vector3 corners[4] = {p - r - u, p + r - u, p + r + u, p - r + u};
  const float uv[4] = {s->u0, s->v0, s->u1, s->v1};
  PushQuad(out.world, corners, uv, image.color, QuadMode::Sprite);
}

void FrameBuilder::AddStrip(Vector3 a, Vector3 b, float halfWidth, const Color& c, DrawLists& out) {
  Vector3 side = Vector3::Cross(b - a, camera_.position - (a + b) * 0.5f);
  // Unlike AddLine, a strip of no length or aimed at the camera is dropped; seen end-on it would
  // show nothing useful.
  if (side.magnitude() < 1e-6f) return;
  side = side.normalized() * halfWidth;
  const Vector3 corners[4] = {a - side, a + side, b + side, b - side};
  PushQuad(out.world, corners, kNoUv, c, QuadMode::Flat);
}

void FrameBuilder::AddCollider(const engine::GameObject& go, DrawLists& out) {
  for (const auto& c : go.components()) {
    auto* col = dynamic_cast<engine::Collider*>(c.get());
    if (!col || !col->isActiveAndEnabled()) continue;
    // Triggers and solid colliders each follow their own option, so either kind can be shown
    // alone.
    if (col->isTrigger() ? !options.drawTriggers : !options.drawColliders) continue;
    const auto box = col->bounds();
    const Vector3 lo = box.min, hi = box.max;
    const Color colour = col->isTrigger() ? Color(1, 0.85f, 0.1f, 0.8f) : Color(0.2f, 1, 0.4f, 0.8f);
    // The world box's twelve edges as thin camera-facing strips.
    const Vector3 v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                          {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Corner pairs: four edges of the bottom, four of the top, then the four uprights that join
    // corner i to i + 4.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) AddStrip(v[e[0]], v[e[1]], 0.03f, colour, out);
  }
}

void FrameBuilder::BuildCanvases(DrawLists& out) {
  if (!engine::Engine::HasCurrent()) return;
  auto* ui = engine::Engine::Current().Find<engine::UiSystem>();
  if (!ui) return;
  canvasOrder_.clear();
  for (const auto& ref : ui->canvases()) {
    const engine::Canvas* c = ref.Get();
    // Nested canvases are left out because DrawWidget reaches them through their root; listing
    // them here would draw them twice.
    if (c && c->isActiveAndEnabled() && c->isRootCanvas()) canvasOrder_.push_back(c);
  }
  // Insertion sort keeps enable order among equal sorting orders, without a temporary buffer.
  for (std::size_t i = 1; i < canvasOrder_.size(); ++i)
    for (std::size_t j = i; j > 0 && canvasOrder_[j - 1]->sortingOrder > canvasOrder_[j]->sortingOrder; --j)
      std::swap(canvasOrder_[j - 1], canvasOrder_[j]);
  for (const engine::Canvas* c : canvasOrder_) DrawWidget(c->transform(), out);
}

// Draws an object before its children and children in order, so later widgets cover earlier ones.
// An inactive object or a disabled canvas hides everything below it.
void FrameBuilder::DrawWidget(engine::Transform& t, DrawLists& out) {
  engine::GameObject& go = t.gameObject();
  if (!go.activeSelf()) return;
  const engine::Outline* outline = nullptr;
  // The outline is looked up in a pass of its own, so it works wherever it stands in the component
  // list. With several enabled, the last one counts.
  for (const auto& c : go.components()) {
    if (auto* canvas = dynamic_cast<engine::Canvas*>(c.get()); canvas && !canvas->enabled()) return;
    if (auto* o = dynamic_cast<engine::Outline*>(c.get()); o && o->enabled()) outline = o;
  }
  engine::ScreenFrame frame;
  const bool placed = engine::RectTransform::FrameOf(go, frame);
  // An object without a frame draws nothing itself, but its children are still visited.
  if (placed) {
    const engine::Rect r = frame.ScreenRect();
    const float scale = std::fabs(frame.scale.y);
    for (const auto& c : go.components()) {
      if (auto* text = dynamic_cast<engine::Text*>(c.get())) {
        if (!text->enabled() || text->text.empty()) continue;
        if (outline) {
          // The outline's reach in screen pixels. Effect distance 1, font size 40 and scale 1 give
          // max(1.5, 1.5) + 1.4 = 2.9.
          const float spread = std::max(1.5f, std::max(std::fabs(outline->effectDistance.x), std::fabs(outline->effectDistance.y)) *
                                                   scale * 1.5f) + static_cast<float>(text->fontSize) * scale * 0.035f;
          TextStyle style;
          style.pixelSize = static_cast<float>(text->fontSize) * scale;
          style.alignment = text->alignment;
          style.color = outline->effectColor;
          style.color.a *= text->color.a;
          const float atlasPx = spread * font_.pixelHeight / std::max(style.pixelSize, 1.0f);
          // Turns the reach into a lower threshold of the distance field. A reach of 2 atlas
          // pixels with a field spread of 8 gives 0.5 - 2 * 16 / 255, about 0.37. The lower limit
          // keeps the threshold above the field's zero, where the whole glyph box would fill.
          style.edge = std::clamp(0.5f - atlasPx * (128.0f / font_.sdfSpread) / 255.0f, 0.06f, 0.5f);
          style.offset = {outline->effectDistance.x * scale * 0.5f, outline->effectDistance.y * scale * 0.5f};
          // The outline goes into the list before the text, so the text lies on top.
          LayoutText(font_, text->text, r, style, out.screen);
        }
        DrawText(*text, r, scale, out);
      } else if (auto* image = dynamic_cast<engine::Image*>(c.get())) {
        if (!image->enabled()) continue;
        if (outline) {
          const engine::Vector2 d{outline->effectDistance.x * scale, outline->effectDistance.y * scale};
          Color oc = outline->effectColor;
          oc.a *= image->color.a;
          // Four tinted copies, one towards each diagonal: distance (2, -1) gives (2, -1), (-2,
          // -1), (2, 1) and (-2, 1). The image drawn after them leaves just their rims in view.
          // Their alpha follows the image's, so both fade together.
          for (engine::Vector2 o : {d, engine::Vector2{-d.x, d.y}, engine::Vector2{d.x, -d.y}, engine::Vector2{-d.x, -d.y}})
            DrawImage(*image, r, oc, o, scale, out);
        }
        DrawImage(*image, r, image->color, {0, 0}, scale, out);
      }
    }
  }
  for (engine::Transform* child : t.children()) DrawWidget(*child, out);
}

void FrameBuilder::DrawImage(const engine::Image& image, const engine::Rect& r, const Color& tint, engine::Vector2 offset,
                             float scale, DrawLists& out) {
  // Stops empty or fully transparent images early, so they add no vertices.
  if (r.width <= 0 || r.height <= 0 || tint.a <= 0.0f) return;
  const SpriteInfo* s = image.sprite.empty() ? &sprites_.white() : sprites_.Find(image.sprite);
  if (!s) s = &sprites_.white();
  const float x0 = r.x + offset.x, y0 = r.y + offset.y, x1 = r.xMax() + offset.x, y1 = r.yMax() + offset.y;
  if (s->border <= 0) {
    const float uv[4] = {s->u0, s->v0, s->u1, s->v1};
    PushRect(out.screen, x0, y0, x1, y1, uv, tint, QuadMode::Sprite);
    return;
  }
  // Nine-slice: corners keep their size (one sprite pixel per canvas unit), edges and middle stretch.
  const float b = std::min({s->border * scale, r.width * 0.5f, r.height * 0.5f});
  // The border as a share of the sprite's atlas range: 16 of 64 pixels across a range of 0.25
  // gives 0.0625. The uncapped border is used here, so a corner squeezed by a small rectangle
  // still shows its whole picture.
  const float bu = (s->u1 - s->u0) * s->border / static_cast<float>(s->width);
  const float bv = (s->v1 - s->v0) * s->border / static_cast<float>(s->height);
  // Four cut lines per axis make three columns and rows. On a rectangle 20 wide with a border of
  // 16 at scale 1, b is held to 10, so the corners meet and the middle has no width instead of
  // overlapping.
  const float xs[4] = {x0, x0 + b, x1 - b, x1};
  const float ys[4] = {y0, y0 + b, y1 - b, y1};
  const float us[4] = {s->u0, s->u0 + bu, s->u1 - bu, s->u1};
  const float vs[4] = {s->v1, s->v1 - bv, s->v0 + bv, s->v0};  // bottom to top
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // Screen rows run upwards while the v values run from v1 to v0, so the row's upper line
      // supplies the first v, the same order as in the case without a border.
      const float uv[4] = {us[col], vs[row + 1], us[col + 1], vs[row]};
      PushRect(out.screen, xs[col], ys[row], xs[col + 1], ys[row + 1], uv, tint, QuadMode::Sprite);
    }
}

// Lays out the text's own face with the style's default edge and offset; DrawWidget adds an
// outline before calling it.
void FrameBuilder::DrawText(const engine::Text& text, const engine::Rect& r, float scale, DrawLists& out) {
  TextStyle style;
  style.pixelSize = static_cast<float>(text.fontSize) * scale;
  style.alignment = text.alignment;
  style.color = text.color;
  LayoutText(font_, text.text, r, style, out.screen);
}

}  // namespace platform
