/*
 * Gives each physics test an engine of its own, held as a member, so the scene and its colliders
 * end with the test. Make creates a posed object, and the shape helpers add one collider to it and
 * return a reference through which the test can move, resize or disable it. Queries then go
 * through the static Physics calls, and Step advances the engine when a test needs simulation.
 */
#pragma once
// A fresh engine per test, and short-hands to put colliders into its scene.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace physics_test {

using namespace engine;

// "B" + std::to_string(i) trips a false -Wrestrict in GCC 12's optimiser; appending does not.
inline std::string Numbered(const char* prefix, int i) {
  std::string s = prefix;
  s += std::to_string(i);
  return s;
}

// Values are local to the parent. Trailing members may be left out, so {position} alone gives an
// unrotated object at scale 1.
struct Pose {
  Vector3 position{};
  Vector3 euler{};
  Vector3 scale{1, 1, 1};
};

class PhysicsTest : public ::testing::Test {
 protected:
  // The log sink is reached statically, not through engine_, so lines from an earlier test would
  // add to what a test counts.
  void SetUp() override { Debug::Sink().Clear(); }

  Scene& scene() { return engine_.scene(); }
  PhysicsWorld& world() { return PhysicsWorld::Current(); }

  GameObject& Make(const std::string& name, const Pose& pose = {}, Transform* parent = nullptr) {
    GameObject& go = scene().CreateGameObject(name, parent);
    go.transform().SetLocalPosition(pose.position);
    go.transform().SetLocalEulerAngles(pose.euler);
    go.transform().SetLocalScale(pose.scale);
    return go;
  }
  BoxCollider& AddBox(GameObject& go, Vector3 size = {1, 1, 1}, Vector3 center = {}) {
    auto& c = go.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetCenter(center);
    return c;
  }
  // The size goes to the collider and the object's scale stays 1, so a default box reaches 0.5
  // from its position on each side.
  BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}) {
    return AddBox(Make(name, {position}), size);
  }
  SphereCollider& Sphere(const std::string& name, Vector3 position, float radius = 0.5f) {
    auto& c = Make(name, {position}).AddComponent<SphereCollider>();
    c.SetRadius(radius);
    return c;
  }
  CharacterController& Controller(const std::string& name, Vector3 position) {
    return Make(name, {position}).AddComponent<CharacterController>();
  }

  // One frame of exactly one fixed step.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine_.Tick(engine_.time().fixedDeltaTime);
  }

  // References handed out by the helpers point into this engine, so they must not outlive the
  // test.
  Engine engine_;
};

}  // namespace physics_test
