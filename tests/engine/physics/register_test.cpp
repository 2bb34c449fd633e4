// The physics components as templates name them: type names and fields.
#include "engine/physics/register.h"

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physics_test {
namespace {

// Holds a registry for each test, filled in SetUp, so every component here is made through its
// registered type name and field table.
class RegisterTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    RegisterPhysicsTypes(registry_);
  }
  // Adds the named component inside a template build and sets its fields, as the loader does,
  // then wakes the object.
  Component& Build(GameObject& go, const std::string& type, const Json& fields) {
    const ComponentType* t = registry_.Find(type);
    EXPECT_NE(t, nullptr) << type;
    scene().BeginBuild();
    Component& comp = go.AddComponent(t->create());
    DecodeContext ctx;
    ctx.file = "test";
    ctx.owner = &go;
    ctx.root = &go;
    // Each JSON key is looked up in the type's field table, so a misspelled field name shows up as
    // a failure that names the type and key.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      auto f = t->fields.find(it.key());
      EXPECT_NE(f, t->fields.end()) << type << "." << it.key();
      // EXPECT_NE reports but does not stop the test, so the end iterator has to be kept from
      // being dereferenced here.
      if (f != t->fields.end()) f->second.apply(comp, *it, ctx);
    }
    scene().EndBuild();
    // The wake comes after the last field is applied, so a component that its template disables
    // already carries that flag when it is woken.
    scene().WakeSubtree(go);
    return comp;
  }
  TypeRegistry registry_;
};

TEST_F(RegisterTest, ColliderFieldsFromATemplate) {
  auto& box = static_cast<BoxCollider&>(
      Build(Make("Wall", {{5, 0, 0}}), "BoxCollider", Json::parse(R"({"center": [0, 0, 1], "size": [2, 3, 4], "isTrigger": true})")));
  EXPECT_EQ(box.center(), Vector3(0, 0, 1));
  EXPECT_EQ(box.size(), Vector3(2, 3, 4));
  EXPECT_TRUE(box.isTrigger());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 1}, {1, 0, 0}, hit));
  // The wall stands at x = 5 and is 2 wide, so its near face is at x = 4. The ray runs at z = 1,
  // through the offset centre.
  EXPECT_NEAR(hit.distance, 4, 1e-5f);

  auto& sphere = static_cast<SphereCollider&>(
      Build(Make("Ball"), "SphereCollider", Json::parse(R"({"center": [1, 2, 3], "radius": 0.25})")));
  EXPECT_EQ(sphere.center(), Vector3(1, 2, 3));
  EXPECT_EQ(sphere.radius(), 0.25f);

  auto& capsule = static_cast<CapsuleCollider&>(Build(
      Make("Pill"), "CapsuleCollider", Json::parse(R"({"center": [0, 1, 0], "radius": 0.3, "height": 1.8, "direction": 2})")));
  EXPECT_EQ(capsule.radius(), 0.3f);
  EXPECT_EQ(capsule.height(), 1.8f);
  EXPECT_EQ(capsule.direction(), 2);

  auto& cc = static_cast<CharacterController&>(
      Build(Make("Runner"), "CharacterController", Json::parse(R"({"center": [0, 0.9, 0], "radius": 0.35, "height": 1.8})")));
  EXPECT_EQ(cc.center(), Vector3(0, 0.9f, 0));
  EXPECT_EQ(cc.radius(), 0.35f);
  EXPECT_EQ(cc.height(), 1.8f);

  auto& rb = static_cast<Rigidbody&>(Build(Make("Cart"), "Rigidbody", Json::parse(R"({"isKinematic": true, "useGravity": false})")));
  EXPECT_TRUE(rb.isKinematic);
  EXPECT_FALSE(rb.useGravity);
}

TEST_F(RegisterTest, DisabledInTheTemplateStaysOutOfQueries) {
  auto& box = static_cast<BoxCollider&>(Build(Make("Wall", {{5, 0, 0}}), "BoxCollider", Json::parse(R"({"enabled": false})")));
  EXPECT_FALSE(box.enabled());
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
  // No step runs between enabling the box and the next ray, so the change must reach queries at
  // once.
  box.SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
}

TEST_F(RegisterTest, WrongValueTypesAreTemplateFaults) {
  const ComponentType* t = registry_.Find("CapsuleCollider");
  ASSERT_NE(t, nullptr);
  DecodeContext ctx;
  ctx.file = "Level/Level0";
  // No component is built in this test; validate takes just the JSON value and the context.
  ctx.validateOnly = true;
  EXPECT_THROW(t->fields.at("radius").validate(Json("wide"), ctx), TemplateError);
  // A fractional number is refused for direction, while the whole number 0 below is accepted.
  EXPECT_THROW(t->fields.at("direction").validate(Json(1.5), ctx), TemplateError);
  EXPECT_NO_THROW(t->fields.at("direction").validate(Json(0), ctx));
}

}  // namespace
}  // namespace physics_test
