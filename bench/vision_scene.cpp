#include "bench/vision_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"

namespace bench {
namespace {

using namespace engine;

constexpr int kObstacleLayer = 9, kRunnerLayer = 8, kTriggerLayer = 10;
constexpr int kViewMask = (1 << kObstacleLayer) | (1 << kRunnerLayer);  // what guards' rays test
constexpr float kViewRadius = 15;

// What a trigger volume's game component costs at the least: a call per report.
class ReportCounter : public Behaviour {
 public:
  void OnTriggerEnter(Collider&) override { ++*reports; }
  void OnTriggerStay(Collider&) override { ++*reports; }
  void OnTriggerExit(Collider&) override { ++*reports; }
  long* reports = nullptr;
};

}  // namespace

VisionScene::VisionScene() {
  RandomStream rng(4242);
  Scene& s = engine_.scene();
  auto box = [&](const std::string& name, Vector3 pos, Vector3 size, float yaw, int layer, bool trigger) {
    GameObject& go = s.CreateGameObject(name);
    go.transform().SetPosition(pos);
    go.transform().SetEulerAngles({0, yaw, 0});
    go.SetLayer(layer);
    auto& c = go.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetIsTrigger(trigger);
    if (trigger) go.AddComponent<ReportCounter>().reports = &reports_;
  };
  // Side walls in 2-unit segments: 2 x 100.
  for (int i = 0; i < 100; ++i)
    for (float z : {-4.0f, 4.0f})
      box("Wall", {1.0f + 2.0f * static_cast<float>(i), 1.5f, z}, {2, 3, 0.4f}, 0, kObstacleLayer, false);
  // Crates: 150, turned at random, along the corridor.
  for (int i = 0; i < 150; ++i) {
    float size = rng.Range(0.5f, 1.5f);
    box("Crate", {rng.Range(0.0f, 200.0f), size * 0.5f, rng.Range(-3.2f, 3.2f)}, {size, size, size},
        rng.Range(0.0f, 90.0f), kObstacleLayer, false);
  }
  // Low partition walls across part of the corridor: 20.
  for (int i = 0; i < 20; ++i)
    box("Partition", {5.0f + 10.0f * static_cast<float>(i), 1.0f, i % 2 ? 2.5f : -2.5f}, {0.3f, 2, 3}, 0,
        kObstacleLayer, false);
  // Trigger volumes (route corners, hide spots, tripwires): 30, on a layer the rays skip.
  for (int i = 0; i < 30; ++i)
    box("Trigger", {3.0f + 6.6f * static_cast<float>(i), 1.0f, 0}, {1.5f, 2, 6}, 0, kTriggerLayer, true);
  // Capsules: 60 upright pillars and pipes by the walls, 40 lying barrels.
  for (int i = 0; i < 100; ++i) {
    GameObject& go = s.CreateGameObject("Capsule");
    bool lying = i >= 60;
    go.transform().SetPosition({rng.Range(0.0f, 200.0f), lying ? 0.4f : 1.5f,
                                lying ? rng.Range(-3.0f, 3.0f) : (i % 2 ? -3.4f : 3.4f)});
    go.transform().SetEulerAngles({0, rng.Range(0.0f, 180.0f), lying ? 90.0f : 0.0f});
    go.SetLayer(kObstacleLayer);
    auto& c = go.AddComponent<CapsuleCollider>();
    c.SetRadius(lying ? 0.4f : 0.3f);
    c.SetHeight(lying ? 1.6f : 3.0f);
  }
  // Runners: a character controller each, with a body collider on a child for the view rays;
  // each stands in a trigger volume, as runners in hide spots or on tripwires do.
  for (int i = 0; i < kRunners; ++i) {
    GameObject& go = s.CreateGameObject("Runner" + std::to_string(i));
    go.transform().SetPosition({3.0f + 6.6f * static_cast<float>(3 * i + 2) + 0.3f, 0, rng.Range(-1.0f, 1.0f)});
    go.SetLayer(kRunnerLayer);
    auto& cc = go.AddComponent<CharacterController>();
    cc.SetCenter({0, 0.9f, 0});
    cc.SetRadius(0.35f);
    cc.SetHeight(1.8f);
    GameObject& ray = s.CreateGameObject("OverlapRay", &go.transform());
    ray.SetLayer(kRunnerLayer);
    ray.AddComponent<BoxCollider>().SetSize({0.6f, 1.8f, 0.6f});
    ray.transform().SetLocalPosition({0, 0.9f, 0});
    runners_.push_back(&go.transform());
  }
  // Guards: view fans of 90 rays over 90 degrees, from the corridor's sides and middle.
  for (int g = 0; g < kGuards; ++g) {
    Vector3 eye{10.0f + 25.0f * static_cast<float>(g), 1.2f, g % 2 ? 2.5f : -2.5f};
    float heading = (g % 2 ? 180.0f : 0.0f) + rng.Range(-60.0f, 60.0f);
    for (int i = 0; i < kRaysPerFan; ++i) {
      float a = (heading - 45.0f + 90.0f * static_cast<float>(i) / (kRaysPerFan - 1)) * Mathf::Deg2Rad;
      rays_.push_back({eye, {std::sin(a), 0, std::cos(a)}});
      directions_.push_back(rays_.back().direction);
    }
  }
  for (int i = 0; i < kOverlaps; ++i) spheres_.push_back({rng.Range(0.0f, 200.0f), 1, rng.Range(-3.0f, 3.0f)});
  for (GameObject* go : AllObjects())
    for (const auto& c : go->components())
      if (auto* col = dynamic_cast<Collider*>(c.get())) colliders_.push_back(col);
  Step();  // settle: first sync and tree builds
  Verify();
}

std::vector<GameObject*> VisionScene::AllObjects() {
  std::vector<GameObject*> out;
  for (Transform* root : engine_.scene().Roots()) {
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      out.push_back(&t->gameObject());
      for (Transform* c : t->children()) stack.push_back(c);
    }
  }
  return out;
}

int VisionScene::CastAll() {
  int hits = 0;
  RaycastHit hit;
  for (const Ray& r : rays_) hits += Physics::Raycast(r.origin, r.direction, hit, kViewRadius, kViewMask);
  return hits;
}

int VisionScene::CastFans() {
  int hits = 0;
  for (int g = 0; g < kGuards; ++g) {
    const auto first = static_cast<std::size_t>(g * kRaysPerFan);
    hits += Physics::RaycastFan(rays_[first].origin, std::span(directions_).subspan(first, kRaysPerFan), fanHits_,
                                kViewRadius, kViewMask);
  }
  return hits;
}

int VisionScene::CastAllBruteForce() {
  int hits = 0;
  for (const Ray& r : rays_) {
    RaycastHit h;
    hits += BruteForce(r, h);
  }
  return hits;
}

int VisionScene::OverlapAll() {
  int total = 0;
  for (Vector3 c : spheres_) total += Physics::OverlapSphereNonAlloc(c, 5, buffer_, Physics::AllLayers);
  return total;
}

void VisionScene::MoveRunners(float dx) {
  for (Transform* t : runners_) t->Translate({dx, 0, 0}, Space::World);
}

void VisionScene::Step() { PhysicsWorld::Current().PhysicsStep(); }

PhysicsWorld::Stats VisionScene::stats() const { return PhysicsWorld::Current().stats(); }

bool VisionScene::BruteForce(const Ray& r, RaycastHit& best) {
  bool found = false;
  for (Collider* c : colliders_) {
    if (!((kViewMask >> c->gameObject().layer()) & 1)) continue;
    RaycastHit h;
    if (c->Raycast(r.origin, r.direction, h, kViewRadius) && (!found || h.distance < best.distance)) {
      best = h;
      found = true;
    }
  }
  return found;
}

void VisionScene::Verify() {
  int hits = 0;
  for (std::size_t i = 0; i < rays_.size(); ++i) {
    RaycastHit expected, got;
    bool e = BruteForce(rays_[i], expected);
    bool g = Physics::Raycast(rays_[i].origin, rays_[i].direction, got, kViewRadius, kViewMask);
    // A hit must also name the collider brute force finds nearest (or one at the same
    // distance): a near miss by another collider is as wrong as a far one.
    bool other = e && g && got.collider.Get() != expected.collider.Get() && got.distance != expected.distance;
    if (e && g) worst_ = std::max(worst_, static_cast<double>(std::fabs(got.distance - expected.distance)));
    if (e != g || other || (e && std::fabs(got.distance - expected.distance) > 1e-4f)) {
      std::fprintf(stderr, "ray %zu differs from brute force: %d/%d, %f vs %f\n", i, g, e, got.distance,
                   expected.distance);
      std::abort();
    }
    hits += g;
  }
  hits_ = hits;
  // The fan query must give every ray exactly what its own Raycast gives.
  for (int f = 0; f < kGuards; ++f) {
    const auto first = static_cast<std::size_t>(f * kRaysPerFan);
    Physics::RaycastFan(rays_[first].origin, std::span(directions_).subspan(first, kRaysPerFan), fanHits_,
                        kViewRadius, kViewMask);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRaysPerFan); ++i) {
      RaycastHit one;
      const bool g = Physics::Raycast(rays_[first + i].origin, rays_[first + i].direction, one, kViewRadius, kViewMask);
      const RaycastHit& fan = fanHits_[i];
      if (g != static_cast<bool>(fan.collider) ||
          (g && (fan.collider.Get() != one.collider.Get() || fan.distance != one.distance || fan.point != one.point ||
                 fan.normal != one.normal))) {
        std::fprintf(stderr, "fan ray %zu differs from its own ray cast\n", first + i);
        std::abort();
      }
    }
  }
}

}  // namespace bench
