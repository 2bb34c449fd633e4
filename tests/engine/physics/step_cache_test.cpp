// The physics step keeps shapes, tree boxes, trigger candidates and pair tests from one step to
// the next. A world with those shortcuts switched off builds everything afresh each step; the
// same play must give the same reports, in the same order, and the same query answers, bit for
// bit, through every kind of change: moves by a parent, turns and scaling, teleports, colliders
// disabled and enabled, sizes and trigger flags changed, bodies made and destroyed, Rigidbodies
// added and removed, reparenting, and visits to a trigger that begin and end within one step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using Log = std::vector<std::string>;

class Reporter : public Behaviour {
 public:
  Log* log = nullptr;
  void OnTriggerEnter(Collider& o) override { Add("enter", o); }
  void OnTriggerStay(Collider& o) override { Add("stay", o); }
  void OnTriggerExit(Collider& o) override { Add("exit", o); }

 private:
  void Add(const char* kind, Collider& o) { log->push_back(gameObject().name() + " " + kind + " " + o.gameObject().name()); }
};

std::string Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return std::to_string(u);
}

// One play of a scripted, randomised scene in an engine of its own; returns every report and
// every query answer, step by step.
class Play {
 public:
  explicit Play(bool caches) {
    PhysicsWorld::Current().SetStepCaches(caches);
    for (int i = 0; i < 24; ++i) {
      GameObject& go = Object(Numbered("Zone", i), {Near(12), 0.5f, Near(12)});
      go.transform().SetLocalEulerAngles({0, rng_.Range(0.0f, 90.0f), 0});
      Collider* c;
      if (i % 4 == 0) {
        auto& s = go.AddComponent<SphereCollider>();
        s.SetRadius(rng_.Range(0.5f, 1.5f));
        c = &s;
      } else {
        auto& b = go.AddComponent<BoxCollider>();
        b.SetSize({rng_.Range(0.5f, 3.0f), 2, rng_.Range(0.5f, 3.0f)});
        c = &b;
      }
      c->SetIsTrigger(i % 6 != 5);  // a few solid ones among them
      all_.push_back(c);
    }
    for (int i = 0; i < 6; ++i) MakeRunner(Numbered("Runner", i));
    // A moving platform: a Rigidbody whose child boxes are one body, carried by the parent.
    GameObject& cart = Object("Cart", {0, 0.5f, 0});
    cart.AddComponent<Rigidbody>();
    cart_ = &cart.transform();
    for (int i = 0; i < 2; ++i) {
      GameObject& part = Object(Numbered("CartPart", i), {static_cast<float>(i) - 0.5f, 0, 0}, cart_);
      all_.push_back(&part.AddComponent<BoxCollider>());
    }
    // A trigger carried by a parent that is no body.
    GameObject& lamp = Object("Lamp", {3, 2, 3});
    lamp_ = &lamp.transform();
    auto& beam = Object("Beam", {0, -1.5f, 0}, lamp_).AddComponent<CapsuleCollider>();
    beam.SetIsTrigger(true);
    beam.SetRadius(0.8f);
    all_.push_back(&beam);
  }

  void Run(int steps) {
    for (int s = 0; s < steps; ++s) {
      Change(s);
      log_.push_back(Numbered("step ", s));
      engine_.Tick(engine_.time().fixedDeltaTime);
      Query();
    }
  }

  const Log& log() const { return log_; }

 private:
  float Near(float e) { return rng_.Range(-e, e); }

  GameObject& Object(const std::string& name, Vector3 at, Transform* parent = nullptr) {
    GameObject& go = engine_.scene().CreateGameObject(name, parent);
    go.transform().SetLocalPosition(at);
    go.AddComponent<Reporter>().log = &log_;
    return go;
  }

  void MakeRunner(const std::string& name) {
    GameObject& go = Object(name, {Near(12), 0, Near(12)});
    auto& cc = go.AddComponent<CharacterController>();
    cc.SetCenter({0, 0.9f, 0});
    cc.SetRadius(0.35f);
    cc.SetHeight(1.8f);
    auto& ray = Object(name + "Ray", {0, 0.9f, 0}, &go.transform()).AddComponent<CapsuleCollider>();
    ray.SetRadius(0.3f);
    runners_.push_back(&go.transform());
    all_.push_back(&cc);
    all_.push_back(&ray);
  }

  Collider* AnyCollider() { return all_[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(all_.size())))]; }
  Transform* AnyRunner() { return runners_[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(runners_.size())))]; }

  void Change(int s) {
    // Runners walk a little every step, most of them along a heading.
    for (std::size_t i = 0; i < runners_.size(); ++i)
      if ((s + static_cast<int>(i)) % 5 != 0)
        runners_[i]->Translate({0.06f * static_cast<float>(i % 3) - 0.05f, 0, 0.07f}, Space::World);
    cart_->Translate({0.1f, 0, 0.02f}, Space::World);
    if (s % 9 == 0) cart_->Rotate({0, 15, 0}, Space::World);
    lamp_->SetPosition({3 + 4 * std::sin(0.1f * static_cast<float>(s)), 2, 3});
    if (s % 13 == 0) lamp_->SetLocalScale({1, 1.0f + 0.1f * static_cast<float>(s % 4), 1});
    switch (rng_.Range(0, 9)) {
      case 0: {  // a teleport, and sometimes back again before the step: no visit at all
        Transform* r = AnyRunner();
        const Vector3 was = r->position();
        r->SetPosition({Near(14), 0, Near(14)});
        if (rng_.Range(0, 2)) r->SetPosition(was);
        break;
      }
      case 1: {  // a visit to a zone that begins and ends between two steps
        Transform* r = AnyRunner();
        const Vector3 was = r->position();
        r->SetPosition(all_[static_cast<std::size_t>(rng_.Range(0, 24))]->transform().position());
        r->SetPosition(was);
        break;
      }
      case 2: {
        Collider* c = AnyCollider();
        if (rng_.Range(0, 2)) c->SetEnabled(!c->enabled());
        else c->gameObject().SetActive(!c->gameObject().activeSelf());
        break;
      }
      case 3:
        if (auto* b = dynamic_cast<BoxCollider*>(AnyCollider()))
          b->SetSize({rng_.Range(0.5f, 3.5f), rng_.Range(1.0f, 3.0f), rng_.Range(0.5f, 3.5f)});
        break;
      case 4: {
        Collider* c = AnyCollider();
        c->SetIsTrigger(!c->isTrigger());
        break;
      }
      case 5: {  // a runner destroyed, a new one made
        const std::size_t i = static_cast<std::size_t>(rng_.Range(0, static_cast<int>(runners_.size())));
        GameObject& go = runners_[i]->gameObject();
        std::erase_if(all_, [&go](Collider* c) { return &c->gameObject() == &go || c->transform().parent() == &go.transform(); });
        runners_.erase(runners_.begin() + static_cast<std::ptrdiff_t>(i));
        engine_.scene().DestroyImmediate(&go);
        MakeRunner(Numbered("Late", made_++));
        break;
      }
      case 6: {  // a zone becomes a body for a while, or stops being one
        GameObject& go = all_[static_cast<std::size_t>(rng_.Range(0, 24))]->gameObject();
        if (auto rb = go.GetComponent<Rigidbody>()) engine_.scene().DestroyImmediate(rb.Get());
        else go.AddComponent<Rigidbody>();
        break;
      }
      case 7: {  // a zone moves onto the cart, or off it
        Transform& t = all_[static_cast<std::size_t>(rng_.Range(0, 24))]->transform();
        t.SetParent(t.parent() ? nullptr : cart_);
        break;
      }
      default: {
        Transform& t = all_[static_cast<std::size_t>(rng_.Range(0, 24))]->transform();
        t.Translate({Near(1), 0, Near(1)}, Space::World);
        break;
      }
    }
  }

  void Query() {
    // Rays down onto every runner and across the scene; what they hit, and exactly where.
    std::vector<Vector3> from;
    for (Transform* r : runners_) from.push_back(r->position() + Vector3(0.1f, 6, 0.05f));
    for (int i = 0; i < 8; ++i) from.push_back({Near(14), rng_.Range(0.2f, 3.0f), Near(14)});
    for (std::size_t i = 0; i < from.size(); ++i) {
      const Vector3 dir = i < runners_.size() ? Vector3::down() : Vector3(Near(1), -0.1f, Near(1));
      RaycastHit hit;
      if (Physics::Raycast(from[i], dir, hit, 30)) {
        log_.push_back("ray " + hit.collider->gameObject().name() + " " + Bits(hit.distance) + " " +
                       Bits(hit.normal.x) + " " + Bits(hit.normal.y) + " " + Bits(hit.normal.z));
        // The world's stored shape and one built now from the transform agree to the bit.
        RaycastHit own;
        EXPECT_TRUE(hit.collider->Raycast(from[i], dir, own, 30));
        EXPECT_EQ(Bits(own.distance), Bits(hit.distance)) << hit.collider->gameObject().name();
      } else {
        log_.push_back("ray none");
      }
    }
    std::string near = "overlap";
    for (const auto& c : Physics::OverlapSphere({Near(10), 1, Near(10)}, 3)) near += " " + c->gameObject().name();
    log_.push_back(near);
  }

  Engine engine_;
  RandomStream rng_{777};
  Log log_;
  std::vector<Collider*> all_;
  std::vector<Transform*> runners_;
  Transform* cart_ = nullptr;
  Transform* lamp_ = nullptr;
  int made_ = 0;
};

// Each play's engine is the current one while it runs.
Log Played(bool caches) {
  Play play(caches);
  play.Run(400);
  return play.log();
}

TEST(StepCaches, ReportsAndQueriesMatchAWorldBuiltAfreshEachStep) {
  const Log a = Played(true);
  const Log b = Played(false);
  int reports = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    ASSERT_EQ(a[i], b[i]) << "entry " << i;
    reports += a[i].find(" enter ") != std::string::npos;
  }
  ASSERT_EQ(a.size(), b.size());
  EXPECT_GT(reports, 50) << "the play must cross plenty of zones to mean anything";
}

class StepCacheTest : public PhysicsTest {};

// The shortcuts at work: a body walking inside a zone neither rebuilds its shape nor looks for
// candidates again every step, yet enters, stays and leaves on time.
TEST_F(StepCacheTest, AWalkMovesShapesAndKeepsCandidates) {
  BoxCollider& zone = Box("Zone", {0, 0, 0}, {4, 2, 4});  // x from -2 to 2
  zone.SetIsTrigger(true);
  Log log;
  zone.gameObject().AddComponent<Reporter>().log = &log;
  CharacterController& runner = Controller("Runner", {-3, 0, 0});
  Step();
  const auto before = world().stats();
  std::vector<int> enters, exits;
  int firstIn = 0, firstOut = 0;
  for (int s = 1; s <= 60; ++s) {
    runner.transform().Translate({0.1f, 0, 0}, Space::World);  // to x = 3
    const bool in = physics::Overlap(zone.ComputeWorldShape(), runner.ComputeWorldShape());
    if (in && !firstIn) firstIn = s;
    if (!in && firstIn && !firstOut) firstOut = s;
    log.clear();
    Step();
    if (log == Log{"Zone enter Runner"}) enters.push_back(s);
    if (log == Log{"Zone exit Runner"}) exits.push_back(s);
  }
  const auto after = world().stats();
  EXPECT_EQ(after.shapeBuilds, before.shapeBuilds);
  EXPECT_GE(after.shapeMoves, before.shapeMoves + 60);
  EXPECT_LT(after.pairGathers - before.pairGathers, 20);
  EXPECT_EQ(enters, std::vector<int>{firstIn});
  EXPECT_EQ(exits, std::vector<int>{firstOut});
  // A turn builds the shape again.
  runner.transform().Rotate({0, 90, 0});
  Step();
  EXPECT_GT(world().stats().shapeBuilds, after.shapeBuilds);
}

// Reports go to the object's behaviours as they are at each step: one added since the last
// report receives, one removed does not, and one that takes a removed one's place receives.
TEST_F(StepCacheTest, ReportsFollowTheComponentsOfTheDay) {
  BoxCollider& zone = Box("Zone", {}, {4, 2, 4});
  zone.SetIsTrigger(true);
  Log a, b;
  auto& first = zone.gameObject().AddComponent<Reporter>();
  first.log = &a;
  Controller("Runner", {});
  Step();
  EXPECT_EQ(a, Log{"Zone enter Runner"});
  zone.gameObject().AddComponent<Reporter>().log = &b;
  a.clear();
  Step();
  EXPECT_EQ(a, Log{"Zone stay Runner"});
  EXPECT_EQ(b, Log{"Zone stay Runner"});
  Log c;
  zone.gameObject().AddComponent<Reporter>().log = &c;
  scene().DestroyImmediate(&first);  // as many components as at the last report
  a.clear();
  b.clear();
  Step();
  EXPECT_EQ(a, Log{});
  EXPECT_EQ(b, Log{"Zone stay Runner"});
  EXPECT_EQ(c, Log{"Zone stay Runner"});
}

}  // namespace
}  // namespace physics_test
