// Trigger reports over physics steps: enter, stay every step, exit, and what happens when
// objects are deactivated, colliders disabled or things destroyed while reports are running.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using Log = std::vector<std::string>;

// Records every trigger report as "<own object> <kind> <other object>".
class Recorder : public Behaviour {
 public:
  Log* log = nullptr;
  // Optional hook that lets a test interfere in the middle of a report, for instance by destroying
  // the other object or throwing. When it is empty, reports are only logged.
  std::function<void(Recorder&, const std::string& kind, Collider& other)> onReport;

  void OnTriggerEnter(Collider& other) override { Record("enter", other); }
  void OnTriggerStay(Collider& other) override { Record("stay", other); }
  void OnTriggerExit(Collider& other) override { Record("exit", other); }

 private:
  void Record(const std::string& kind, Collider& other) {
    // The entry is written before the hook runs, because the hook may destroy the other object or
    // throw. Such a report still shows in the log, and both names are read while the objects
    // exist.
    log->push_back(gameObject().name() + " " + kind + " " + other.gameObject().name());
    if (onReport) onReport(*this, kind, other);
  }
};

// Every Recorder added through Listen appends to the one log_, so the log keeps the order of
// delivery across objects and the tests compare it as an exact sequence. StepLog empties it first,
// which limits a result to its own steps.
class TriggerTest : public PhysicsTest {
 protected:
  // Each call adds another Recorder, even to an object that has one. Zone and Runner already call
  // it, so a further call makes that object log each report twice while both are enabled.
  Recorder& Listen(GameObject& go) {
    auto& r = go.AddComponent<Recorder>();
    r.log = &log_;
    return r;
  }
  BoxCollider& Zone(const std::string& name, Vector3 position, Vector3 size = {2, 2, 2}) {
    BoxCollider& z = Box(name, position, size);
    z.SetIsTrigger(true);
    Listen(z.gameObject());
    return z;
  }
  CharacterController& Runner(const std::string& name, Vector3 position) {
    CharacterController& r = Controller(name, position);
    Listen(r.gameObject());
    return r;
  }
  // Runs one physics step and returns what it reported.
  Log StepLog(int steps = 1) {
    log_.clear();
    Step(steps);
    return log_;
  }

  Log log_;
};

// The rows run in order on one scene, so each expectation depends on the row before. The capsule
// reaches 0.5 to each side: at 1.4 its near edge is 0.9, inside the zone's edge at 1; at 1.6 it is
// 1.1 and the pair has parted. The repeated 1.6 row checks that exit comes only once.
TEST_F(TriggerTest, EnterStayExitSequence) {
  Zone("Zone", {0, 0, 0});  // spans -1..1
  CharacterController& runner = Runner("Runner", {-5, 0, 0});
  struct StepCase {
    float runnerX;
    Log expected;
  } steps[] = {
      {-5, {}},
      {0, {"Zone enter Runner", "Runner enter Zone"}},
      {0.5f, {"Zone stay Runner", "Runner stay Zone"}},
      {1.4f, {"Zone stay Runner", "Runner stay Zone"}},  // the capsule still reaches x = 0.9
      {1.6f, {"Zone exit Runner", "Runner exit Zone"}},
      {1.6f, {}},
      {-0.5f, {"Zone enter Runner", "Runner enter Zone"}},
  };
  for (const auto& s : steps) {
    runner.transform().SetPosition({s.runnerX, 0, 0});
    EXPECT_EQ(StepLog(), s.expected) << "runner at " << s.runnerX;
  }
}

TEST_F(TriggerTest, StayIsReportedOnEveryFixedStepOfAFrame) {
  Zone("Zone", {});
  Runner("Runner", {});
  EXPECT_EQ(StepLog().size(), 2u);
  // Tick does not go through StepLog, so the log is emptied by hand. Three steps with two sides
  // each give the six entries.
  log_.clear();
  engine_.Tick(0.06f);  // three fixed steps
  EXPECT_EQ(log_, (Log{"Zone stay Runner", "Runner stay Zone", "Zone stay Runner", "Runner stay Zone",
                       "Zone stay Runner", "Runner stay Zone"}));
}

// A pair that ends because one side was switched off is forgotten silently, unlike one that ends
// by moving apart, so its return counts as new. Each case restores what it dropped and finishes in
// the stay state from which the next one starts.
TEST_F(TriggerTest, DroppedPairsGiveNoExitAndComeBackWithEnter) {
  BoxCollider& zone = Zone("Zone", {});
  CharacterController& runner = Runner("Runner", {});
  GameObject& runnerObject = runner.gameObject();
  struct Case {
    const char* name;
    std::function<void()> drop, restore;
  } cases[] = {
      {"runner deactivated", [&] { runnerObject.SetActive(false); }, [&] { runnerObject.SetActive(true); }},
      {"zone deactivated", [&] { zone.gameObject().SetActive(false); }, [&] { zone.gameObject().SetActive(true); }},
      {"zone collider disabled", [&] { zone.SetEnabled(false); }, [&] { zone.SetEnabled(true); }},
      {"controller disabled", [&] { runner.SetEnabled(false); }, [&] { runner.SetEnabled(true); }},
  };
  EXPECT_EQ(StepLog().size(), 2u);
  for (const auto& c : cases) {
    c.drop();
    EXPECT_EQ(StepLog(), Log{}) << c.name;
    EXPECT_EQ(StepLog(), Log{}) << c.name;
    c.restore();
    EXPECT_EQ(StepLog(), (Log{"Zone enter Runner", "Runner enter Zone"})) << c.name;
    EXPECT_EQ(StepLog(), (Log{"Zone stay Runner", "Runner stay Zone"})) << c.name;
  }
}

// An overlap with the zone is reported only for a collider that has a Rigidbody on its own object
// or above it. Crate listens and overlaps, yet logs nothing. Wall has no Recorder, but a report
// about it would still show as a line from Zone.
TEST_F(TriggerTest, OnlyBodiesAreReported) {
  Zone("Zone", {});
  Listen(Box("Crate", {0.5f, 0, 0}).gameObject());                       // static, not a body
  Listen(AddBox(Make("Ball", {{-0.5f, 0, 0}})).gameObject()).gameObject().AddComponent<Rigidbody>();
  GameObject& cart = Make("Cart", {{0, 0.5f, 0}});
  cart.AddComponent<Rigidbody>();
  Listen(AddBox(Make("Load", {}, &cart.transform())).gameObject());  // under the cart's Rigidbody
  Box("Wall", {0, -0.5f, 0});
  EXPECT_EQ(StepLog(), (Log{"Zone enter Ball", "Ball enter Zone", "Zone enter Load", "Load enter Zone"}));
}

// The crate stays inside the zone throughout and only its parent changes. Losing the Rigidbody
// above it ends the pair with a real exit, in contrast to the silent drop when a collider is
// disabled.
TEST_F(TriggerTest, ReparentingUnderARigidbodyMakesABody) {
  Zone("Zone", {});
  GameObject& cart = Make("Cart", {{0, 0, 0}});
  cart.AddComponent<Rigidbody>();
  BoxCollider& crate = Box("Crate", {0.5f, 0, 0});
  Listen(crate.gameObject());
  EXPECT_EQ(StepLog(), Log{});
  crate.transform().SetParent(&cart.transform());
  EXPECT_EQ(StepLog(), (Log{"Zone enter Crate", "Crate enter Zone"}));
  crate.transform().SetParent(nullptr);
  EXPECT_EQ(StepLog(), (Log{"Zone exit Crate", "Crate exit Zone"}));
  cart.AddComponent<Rigidbody>();  // a second one elsewhere changes nothing for the crate
  EXPECT_EQ(StepLog(), Log{});
}

// A covers x from -1.5 to 0.5 and B from -0.5 to 1.5. With its reach of 0.5 the runner touches
// only A at -1.2 (right edge -0.7), both at 0, and only B at 1.5 (left edge 1.0).
TEST_F(TriggerTest, TwoOverlappingVolumesReportSeparately) {
  Zone("A", {-0.5f, 0, 0});
  Zone("B", {0.5f, 0, 0});
  CharacterController& runner = Runner("Runner", {-1.2f, 0, 0});
  EXPECT_EQ(StepLog(), (Log{"A enter Runner", "Runner enter A"}));
  runner.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(StepLog(), (Log{"A stay Runner", "Runner stay A", "B enter Runner", "Runner enter B"}));
  runner.transform().SetPosition({1.5f, 0, 0});
  EXPECT_EQ(StepLog(), (Log{"A exit Runner", "Runner exit A", "B stay Runner", "Runner stay B"}));
}

// Both spheres are trigger and body at once, so the pair could be found from either side. The
// exact log checks that it still counts as one pair, with one line for each sphere.
TEST_F(TriggerTest, TriggerBodiesMeetingEachOtherReportOncePerStep) {
  for (const char* name : {"P", "Q"}) {
    SphereCollider& s = Sphere(name, {name[0] == 'P' ? -0.3f : 0.3f, 0, 0});
    s.SetIsTrigger(true);
    s.gameObject().AddComponent<Rigidbody>();
    Listen(s.gameObject());
  }
  EXPECT_EQ(StepLog(), (Log{"P enter Q", "Q enter P"}));
  EXPECT_EQ(StepLog(), (Log{"P stay Q", "Q stay P"}));
}

TEST_F(TriggerTest, PartsOfOneBodyDoNotReportEachOther) {
  CharacterController& runner = Runner("Runner", {});
  AddBox(runner.gameObject()).SetIsTrigger(true);  // a trigger on the body's own object
  EXPECT_EQ(StepLog(), Log{});
}

// The turned zone's faces lie 1 unit from its centre along the diagonals. At (1.2, 1.2) the
// runner's axis is 2.4 / sqrt(2) = 1.70 out, which leaves 0.70 to the face, more than its radius
// of 0.5. At (0.8, 0.8) it is 1.13 out, a gap of 0.13, so the shapes meet.
TEST_F(TriggerTest, OverlapIsExactNotJustBoundingBoxes) {
  BoxCollider& zone = Zone("Zone", {});
  zone.transform().SetLocalEulerAngles({0, 45, 0});  // a diamond reaching sqrt(2) along x and z
  CharacterController& runner = Runner("Runner", {1.2f, 0, 1.2f});  // inside the boxes' bounds only
  EXPECT_EQ(StepLog(), Log{});
  runner.transform().SetPosition({0.8f, 0, 0.8f});
  EXPECT_EQ(StepLog(), (Log{"Zone enter Runner", "Runner enter Zone"}));
}

TEST_F(TriggerTest, MovingTriggerSweepsOverAStandingBody) {
  BoxCollider& zone = Zone("Zone", {-5, 0, 0});
  Runner("Runner", {0, 0, 0});
  EXPECT_EQ(StepLog(), Log{});
  zone.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(StepLog(), (Log{"Zone enter Runner", "Runner enter Zone"}));
  zone.transform().SetPosition({5, 0, 0});
  EXPECT_EQ(StepLog(), (Log{"Zone exit Runner", "Runner exit Zone"}));
}

TEST_F(TriggerTest, OnlyActiveEnabledBehavioursReceive) {
  BoxCollider& zone = Zone("Zone", {});
  Recorder& second = Listen(zone.gameObject());
  second.SetEnabled(false);
  Runner("Runner", {});
  EXPECT_EQ(StepLog(), (Log{"Zone enter Runner", "Runner enter Zone"}));
  // The second Recorder starts with a stay and never gets an enter, since the pair's state belongs
  // to the colliders and not to each listener.
  second.SetEnabled(true);
  EXPECT_EQ(StepLog(), (Log{"Zone stay Runner", "Zone stay Runner", "Runner stay Zone"}));
}

TEST_F(TriggerTest, MissingReferenceInAHandlerIsLoggedAndOthersStillRun) {
  BoxCollider& zone = Zone("Zone", {});
  Recorder& faulty = *zone.gameObject().GetComponent<Recorder>();
  faulty.onReport = [](Recorder&, const std::string&, Collider&) {
    Ref<GameObject> gone;
    (void)gone->name();  // throws MissingReference
  };
  Listen(zone.gameObject());
  Runner("Runner", {});
  // The faulty Recorder logs its line before its hook throws, so Zone appears twice. The throw
  // ends only that one call; the zone's second Recorder and the runner are still served.
  EXPECT_EQ(StepLog(), (Log{"Zone enter Runner", "Zone enter Runner", "Runner enter Zone"}));
  EXPECT_TRUE(Debug::Sink().Contains("MissingReference in Recorder.OnTriggerEnter"));
}

TEST_F(TriggerTest, DestroyingABodyDuringAReportSkipsItsRemainingReports) {
  BoxCollider& zone = Zone("Zone", {});
  Runner("R1", {-0.3f, 0, 0});
  Runner("R2", {0.3f, 0, 0});
  zone.gameObject().GetComponent<Recorder>()->onReport = [this](Recorder&, const std::string& kind, Collider& other) {
    if (kind == "enter" && other.gameObject().name() == "R1") scene().DestroyImmediate(&other.gameObject());
  };
  EXPECT_EQ(StepLog(), (Log{"Zone enter R1", "Zone enter R2", "R2 enter Zone"}));
  EXPECT_EQ(StepLog(), (Log{"Zone stay R2", "R2 stay Zone"}));
}

TEST_F(TriggerTest, TriggerDisablingItselfDuringAReportDropsItsOtherPairs) {
  // A lit patch turns its own collider off when it catches someone.
  BoxCollider& zone = Zone("Zone", {});
  Runner("R1", {-0.3f, 0, 0});
  Runner("R2", {0.3f, 0, 0});
  zone.gameObject().GetComponent<Recorder>()->onReport = [&zone](Recorder&, const std::string&, Collider&) {
    zone.SetEnabled(false);
  };
  // R1's side is still told, since its pair was being delivered when the collider went off. The
  // pair with R2 had not been reported yet and is dropped for both sides.
  EXPECT_EQ(StepLog(), (Log{"Zone enter R1", "R1 enter Zone"}));
  EXPECT_EQ(StepLog(), Log{});
  // The hook has to go first, or the zone would switch itself off again at the first enter below.
  zone.gameObject().GetComponent<Recorder>()->onReport = nullptr;
  zone.SetEnabled(true);
  EXPECT_EQ(StepLog(), (Log{"Zone enter R1", "R1 enter Zone", "Zone enter R2", "R2 enter Zone"}));
}

TEST_F(TriggerTest, DeactivatingOrDeferredDestroyInAHandler) {
  BoxCollider& zone = Zone("Zone", {});
  CharacterController& r1 = Runner("R1", {});
  Runner("R2", {});
  zone.gameObject().GetComponent<Recorder>()->onReport = [&](Recorder&, const std::string& kind, Collider& other) {
    if (kind != "enter") return;
    if (&other == &r1) other.gameObject().SetActive(false);
    else scene().Destroy(&other.gameObject());
  };
  // R1 is inactive before its own behaviours are called; R2 lives until the end of the frame.
  EXPECT_EQ(StepLog(), (Log{"Zone enter R1", "Zone enter R2", "R2 enter Zone"}));
  EXPECT_EQ(StepLog(), Log{});
  r1.gameObject().SetActive(true);
  // The hook is still set, so R1 is deactivated again inside the zone's handler and its own line
  // is missing once more.
  EXPECT_EQ(StepLog(), (Log{"Zone enter R1"}));
}

TEST_F(TriggerTest, HandlersMayCreateCollidersDuringReports) {
  BoxCollider& zone = Zone("Zone", {});
  Runner("Runner", {});
  int made = 0;
  zone.gameObject().GetComponent<Recorder>()->onReport = [&](Recorder&, const std::string& kind, Collider&) {
    // Only an enter creates boxes, so the single step makes 64 of them. Together with the zone and
    // the runner that gives the 66 colliders expected below.
    if (kind != "enter") return;
    // Enough new colliders to move the world's storage.
    for (int i = 0; i < 64; ++i) Box(Numbered("Spawn", made++), {100.0f + static_cast<float>(i), 0, 0});
  };
  EXPECT_EQ(StepLog(), (Log{"Zone enter Runner", "Runner enter Zone"}));
  EXPECT_EQ(world().stats().colliders, 66);
  EXPECT_TRUE(Physics::Raycast({90, 0, 0}, {1, 0, 0}, 20));
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Counts reports per (own object, other object) pair.
class PairLog : public Behaviour {
 public:
  // Filled from both sides, since triggers and bodies alike carry a PairLog: one overlap of T3 and
  // B1 gives the keys "T3|B1" and "B1|T3".
  std::set<std::string>* inside = nullptr;  // "trigger|body" pairs currently reported inside
  std::vector<std::string>* faults = nullptr;
  int* enters = nullptr;
  void OnTriggerEnter(Collider& o) override {
    ++*enters;
    if (!inside->insert(Key(o)).second) faults->push_back("enter twice " + Key(o));
  }
  void OnTriggerStay(Collider& o) override {
    if (!inside->count(Key(o))) faults->push_back("stay without enter " + Key(o));
  }
  void OnTriggerExit(Collider& o) override {
    if (!inside->erase(Key(o))) faults->push_back("exit without enter " + Key(o));
  }

 private:
  std::string Key(Collider& o) const { return gameObject().name() + "|" + o.gameObject().name(); }
};

// Builds up a set of pairs from enter and exit reports and compares it after each step with a
// direct test of every trigger against every body. Triggers here have no Rigidbody and bodies are
// not triggers, so no other pairs can report.
TEST_F(TriggerTest, RandomSceneReportsMatchBruteForce) {
  RandomStream rng(321);
  std::set<std::string> inside;
  std::vector<std::string> faults;
  int enters = 0;
  std::vector<Collider*> triggers, bodies;
  auto listen = [&](GameObject& go) {
    auto& l = go.AddComponent<PairLog>();
    l.inside = &inside;
    l.faults = &faults;
    l.enters = &enters;
  };
  auto randomPoint = [&](float e) { return Vector3(rng.Range(-e, e), rng.Range(-1.0f, 1.0f), rng.Range(-e, e)); };
  for (int i = 0; i < 60; ++i) {
    GameObject& go = Make(Numbered("T", i), {randomPoint(20), {0, rng.Range(0.0f, 360.0f), 0}});
    Collider* c;
    if (i % 3 == 0) {
      auto& s = go.AddComponent<SphereCollider>();
      s.SetRadius(rng.Range(0.5f, 2.0f));
      c = &s;
    } else {
      c = &AddBox(go, {rng.Range(0.5f, 4.0f), 2, rng.Range(0.5f, 4.0f)});
    }
    c->SetIsTrigger(true);
    listen(go);
    triggers.push_back(c);
  }
  for (int i = 0; i < 12; ++i) {
    GameObject& go = Make(Numbered("B", i), {randomPoint(20)});
    Collider* c;
    if (i % 2 == 0) {
      c = &go.AddComponent<CharacterController>();
    } else {
      go.AddComponent<Rigidbody>();
      c = &AddBox(go, {1, 1, 1});
    }
    listen(go);
    bodies.push_back(c);
  }
  for (int step = 0; step < 300; ++step) {
    for (Collider* b : bodies) b->transform().Translate(randomPoint(1.0f) * 0.8f, Space::World);
    if (step % 10 == 0) triggers[static_cast<std::size_t>(rng.Range(0, 60))]->transform().Translate(randomPoint(2), Space::World);
    if (step % 7 == 0) {
      Collider* c = rng.Range(0, 2) ? bodies[static_cast<std::size_t>(rng.Range(0, 12))]
                                    : triggers[static_cast<std::size_t>(rng.Range(0, 60))];
      // A dropped pair forgets its reports: clear them from the expectation as the engine does.
      bool off = c->enabled();
      c->SetEnabled(!off);
      if (off) {
        const std::string& name = c->gameObject().name();
        // No exit comes for a disabled collider, so without this its keys would stay in the set
        // and the comparison below would fail. The collider may stand on either side of the bar.
        // Switching one on needs no such step: a fresh enter puts the keys back.
        std::erase_if(inside, [&](const std::string& key) {
          auto bar = key.find('|');
          return key.substr(0, bar) == name || key.substr(bar + 1) == name;
        });
      }
    }
    Step();
    std::set<std::string> expected;
    for (Collider* t : triggers)
      for (Collider* b : bodies)
        if (t->isActiveAndEnabled() && b->isActiveAndEnabled() &&
            physics::Overlap(t->ComputeWorldShape(), b->ComputeWorldShape())) {
          expected.insert(t->gameObject().name() + "|" + b->gameObject().name());
          expected.insert(b->gameObject().name() + "|" + t->gameObject().name());
        }
    ASSERT_EQ(inside, expected) << "step " << step;
    // The message is evaluated only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(faults.empty()) << faults.front();
  }
  EXPECT_GT(enters, 100) << "the walk must produce plenty of reports to compare";
}

}  // namespace
}  // namespace physics_test
