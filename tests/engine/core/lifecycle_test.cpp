/*
 * Steps engines by hand, through Tick and direct scene calls, and checks when behaviours get their
 * callbacks, when destroys land, how long timed tasks last and what moves the scene's structure
 * version. Recorder writes its callbacks to one shared log, which a test compares whole where
 * order matters and through Count where a number is enough. Where a test clears the log midway,
 * the next comparison covers only what followed. A deferred destroy leaves its target reachable
 * until the frame ends, so tests that look at a dead object afterwards hold a Ref or a Handle to
 * it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Recorder : public Behaviour {
 public:
  std::string id;
  // The id comes in through the constructor because Awake runs inside AddComponent on an active
  // object; set afterwards, it would miss the first two log entries.
  explicit Recorder(std::string i = "R") : id(std::move(i)) {}
  void Awake() override { g_log.push_back(id + ".Awake"); }
  void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
  void Start() override { g_log.push_back(id + ".Start"); }
  void FixedUpdate() override { g_log.push_back(id + ".FixedUpdate"); }
  void Update() override { g_log.push_back(id + ".Update"); }
  void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

class Counter : public Behaviour {
 public:
  int fixed = 0, updates = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
};

// Fails on every Update. The call is counted before the throw, so the count shows whether the
// engine keeps calling a behaviour that has thrown.
class Thrower : public Behaviour {
 public:
  Ref<Transform> missing;
  int calls = 0;
  void Update() override {
    ++calls;
    missing->SetPosition({1, 2, 3});  // throws: the reference was never set
  }
};

// Stands in for a module's subsystem in one slot of the frame.
struct Probe : Subsystem {
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Ui;
  int cleared = 0;
  void SceneCleared() override { ++cleared; }
};

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is a global that outlives each engine, so entries from an earlier test must go
    // before this one starts comparing.
    g_log.clear();
    Debug::Sink().Clear();
  }
  Engine engine;
  // Declared after the engine because its initialiser reads it; members are built in declaration
  // order.
  Scene& scene = engine.scene();
};

// Matches whole entries, so "N1.Awake" does not count "N15.Awake"; an entry that was never logged
// gives 0.
std::size_t Count(const std::string& entry) {
  std::size_t n = 0;
  for (auto& e : g_log) n += e == entry;
  return n;
}

}  // namespace

// Awake and OnEnable come from AddComponent itself, while Start waits for the first tick and runs
// once, ahead of that frame's FixedUpdate. A tick of 0.02 holds exactly one fixed step.
TEST_F(Fixture, FrameOrderOfOneFrame) {
  GameObject& go = scene.CreateGameObject("a");
  go.AddComponent<Recorder>("A");
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  g_log.clear();
  engine.Tick(0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  g_log.clear();
  engine.Tick(0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

// Awake and Start happen once in a behaviour's life, OnEnable at each activation: on, off, on
// gives one Awake, two OnEnable and one OnDisable.
TEST_F(Fixture, InactiveObjectWakesOnlyWhenActivated) {
  GameObject& go = scene.CreateGameObject("a");
  go.SetActive(false);
  go.AddComponent<Recorder>("A");
  engine.Tick(0.1f);
  EXPECT_TRUE(g_log.empty());
  go.SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_EQ(Count("A.Awake"), 1u);
  EXPECT_EQ(Count("A.OnEnable"), 2u);
  EXPECT_EQ(Count("A.OnDisable"), 1u);
  engine.Tick(0.02f);
  engine.Tick(0.02f);
  EXPECT_EQ(Count("A.Start"), 1u);
}

TEST_F(Fixture, ChildUnderInactiveParentFollowsTheParent) {
  GameObject& parent = scene.CreateGameObject("p");
  GameObject& child = scene.CreateGameObject("c", &parent.transform());
  child.AddComponent<Recorder>("C");
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(Count("C.OnDisable"), 1u);
  // The child is already inactive through its parent, so this changes only its own flag. That flag
  // is what keeps OnEnable at 1 when the parent comes back.
  child.SetActive(false);
  parent.SetActive(true);  // the child stays inactive itself
  EXPECT_EQ(Count("C.OnEnable"), 1u);
  child.SetActive(true);
  EXPECT_EQ(Count("C.OnEnable"), 2u);
}

TEST_F(Fixture, DisabledBehaviourGetsNoCallbacksButKeepsItsTasks) {
  GameObject& go = scene.CreateGameObject("a");
  auto& c = go.AddComponent<Counter>();
  int fired = 0;
  // The first run is due after 0.05 s and the last argument repeats it every 0.05 s.
  c.StartTask(0.05f, [&] { ++fired; }, 0.05f);
  c.SetEnabled(false);
  for (int i = 0; i < 6; ++i) engine.Tick(0.02f);
  EXPECT_EQ(c.updates, 0);
  EXPECT_EQ(fired, 2);  // 0.05 and 0.10 passed within 0.12 s
}

TEST_F(Fixture, FixedStepsPerFrame) {
  struct Case { float dt; int steps; };
  // One second would hold 50 steps of 0.02 s, but a long frame is capped at 16. The 0.06 case sits
  // right on the edge of its third step, where rounding down would give 2.
  const Case cases[] = {{0.05f, 2}, {1.0f, 16}, {0.02f, 1}, {0.01f, 0}, {1.0f / 60.0f, 0}, {0.06f, 3}, {0.0f, 0}};
  for (const auto& c : cases) {
    // A new engine for each case, so no leftover time from the one before adds a step.
    Engine e;
    auto& counter = e.scene().CreateGameObject("c").AddComponent<Counter>();
    e.Tick(c.dt);
    EXPECT_EQ(counter.fixed, c.steps) << "dt " << c.dt;
    EXPECT_EQ(counter.updates, 1);
  }
  // The remainder carries over: three frames of 1/60 s make 2 steps of 0.02 s (0.05 s).
  Engine e;
  auto& counter = e.scene().CreateGameObject("c").AddComponent<Counter>();
  // The first frame leaves 0.0167 s and no step, the second reaches 0.0333 and takes one, and the
  // third reaches 0.03 and takes another, leaving 0.01.
  for (int i = 0; i < 3; ++i) e.Tick(1.0f / 60.0f);
  EXPECT_EQ(counter.fixed, 2);
}

TEST_F(Fixture, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
  // Hides the subsystem of the same name above within this test. The fields start at -1 so that a
  // callback that never ran fails the comparison.
  struct Probe : Behaviour {
    float inFixed = -1, inUpdate = -1;
    void FixedUpdate() override { inFixed = Time::deltaTime(); }
    void Update() override { inUpdate = Time::deltaTime(); }
  };
  auto& p = scene.CreateGameObject("p").AddComponent<Probe>();
  engine.Tick(0.05f);
  EXPECT_FLOAT_EQ(p.inFixed, 0.02f);
  EXPECT_FLOAT_EQ(p.inUpdate, 0.05f);
  Time::SetTimeScale(0.5f);
  // At half speed 0.1 s of real time reaches Update as 0.05.
  engine.Tick(0.1f);
  EXPECT_FLOAT_EQ(p.inUpdate, 0.05f);
}

TEST_F(Fixture, DestroyTakesEffectAtTheEndOfTheFrame) {
  struct Killer : Behaviour {
    Ref<GameObject> victim;
    bool sawVictimAfterDestroy = false;
    void Update() override {
      if (!victim) return;
      gameObject().scene().Destroy(victim);
      // Read straight after the Destroy call: the handle must still resolve for the rest of this
      // frame.
      sawVictimAfterDestroy = static_cast<bool>(victim);
    }
  };
  GameObject& victim = scene.CreateGameObject("victim");
  victim.AddComponent<Recorder>("V");
  GameObject& child = scene.CreateGameObject("child", &victim.transform());
  // Taken before the tick, because the C++ references to both objects dangle once the frame has
  // ended. The child goes with its parent although only the parent is destroyed by name.
  Ref<GameObject> childRef(child);
  auto& k = scene.CreateGameObject("killer").AddComponent<Killer>();
  k.victim = Ref<GameObject>(victim);
  Ref<GameObject> victimRef(victim);
  engine.Tick(0.02f);
  EXPECT_TRUE(k.sawVictimAfterDestroy);
  EXPECT_FALSE(victimRef);
  EXPECT_TRUE(victimRef == nullptr);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(Count("V.OnDisable"), 1u);
  EXPECT_EQ(Count("V.OnDestroy"), 1u);
  // Dereferencing the dead handle throws instead of touching freed memory.
  EXPECT_THROW(victimRef->name(), MissingReference);
}

TEST_F(Fixture, ReusedSlotDoesNotReviveAnOldHandle) {
  GameObject& first = scene.CreateGameObject("old");
  Ref<GameObject> old(first);
  // Copied out now, since the object is gone after DestroyImmediate.
  const Handle oldObject = first.handle(), oldTransform = first.transform().handle();
  scene.DestroyImmediate(old.Get());
  GameObject& second = scene.CreateGameObject("fresh");
  Ref<GameObject> fresh(second);
  // The new object and its transform took the two freed slots back, under new generations.
  const std::set<std::uint32_t> freed{oldObject.index, oldTransform.index};
  // Compared as sets because the order in which freed slots are handed out does not matter: the
  // new object may sit where the old transform was.
  const std::set<std::uint32_t> taken{second.handle().index, second.transform().handle().index};
  ASSERT_EQ(taken, freed) << "the freed slots were not reused, so this case shows nothing";
  // For the same reason the new handle is checked against both old ones; with an equal index, only
  // the generation tells them apart.
  EXPECT_NE(second.handle(), oldObject);
  EXPECT_NE(second.handle(), oldTransform);
  EXPECT_FALSE(old);
  EXPECT_EQ(fresh->name(), "fresh");
  EXPECT_FALSE(old == fresh);
}

TEST_F(Fixture, MissingReferenceIsLoggedOncePerSiteAndOthersStillRun) {
  GameObject& go = scene.CreateGameObject("a");
  auto& t1 = go.AddComponent<Thrower>();
  auto& t2 = scene.CreateGameObject("b").AddComponent<Thrower>();
  auto& after = scene.CreateGameObject("c").AddComponent<Counter>();
  for (int i = 0; i < 5; ++i) engine.Tick(0.02f);
  EXPECT_EQ(t1.calls, 5);
  EXPECT_EQ(t2.calls, 5);
  EXPECT_EQ(after.updates, 5);
  // Two throwers over five frames throw ten times, yet one line is logged: the site is the type
  // and callback, not the object.
  EXPECT_EQ(Debug::Sink().Count("MissingReference in Thrower.Update"), 1u);
}

TEST_F(Fixture, OnDisableMayAddComponentsWhileTheObjectDeactivates) {
  // Enough additions to move the component list while deactivation walks it.
  struct Grower : Behaviour {
    bool grown = false;
    void OnDisable() override {
      // Without this guard a later deactivation would add another sixteen.
      if (grown) return;
      grown = true;
      for (int i = 0; i < 16; ++i) {
        std::string name(1, 'N');  // appended piecewise: GCC 12 misreports "N" + s (-Wrestrict)
        name += std::to_string(i);
        gameObject().AddComponent<Recorder>(std::move(name));
      }
    }
  };
  GameObject& go = scene.CreateGameObject("a");
  // Attached before the Recorder, so the list has already grown when the walk gets to A.
  go.AddComponent<Grower>();
  go.AddComponent<Recorder>("A");
  g_log.clear();
  go.SetActive(false);
  // The new components joined an inactive object: they wait to wake, the old one still got OnDisable.
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.OnDisable"}));
  g_log.clear();
  go.SetActive(true);
  EXPECT_EQ(Count("N0.Awake"), 1u);
  EXPECT_EQ(Count("N15.OnEnable"), 1u);
  EXPECT_EQ(Count("A.OnEnable"), 1u);
}

TEST_F(Fixture, TimedTasksStopOnDeactivationNotOnDisable) {
  GameObject& go = scene.CreateGameObject("a");
  auto& c = go.AddComponent<Counter>();
  int once = 0, repeating = 0;
  c.StartTask(0.1f, [&] { ++once; });
  c.StartTask(0.0f, [&] { ++repeating; }, 0.02f);
  engine.Tick(0.02f);
  EXPECT_EQ(repeating, 1);
  go.SetActive(false);
  go.SetActive(true);
  // These 0.2 s go past the 0.1 s delay, so the one-shot would have run by now had deactivation
  // not dropped it. Reactivating brings neither task back.
  for (int i = 0; i < 10; ++i) engine.Tick(0.02f);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(repeating, 1);
  // A task that stops itself from inside does not run again.
  TaskId id = 0;
  // The lambda holds id by reference and reads it only when it runs. That works because even a
  // task with no delay waits for a tick, by which time StartTask has returned and id is set.
  id = c.StartTask(0.0f, [&] { ++once; c.StopTask(id); }, 0.0f);
  engine.Tick(0.02f);
  engine.Tick(0.02f);
  EXPECT_EQ(once, 1);
}

// A destroyed behaviour's tasks never run again, whether it goes alone or with its object, and
// whatever their delay; the tasks of others run on.
TEST_F(Fixture, TasksGoWithTheirBehaviour) {
  GameObject& a = scene.CreateGameObject("a");
  GameObject& b = scene.CreateGameObject("b");
  GameObject& c = scene.CreateGameObject("c");
  auto& alone = a.AddComponent<Counter>();
  auto& withObject = b.AddComponent<Counter>();
  auto& stays = c.AddComponent<Counter>();
  int dead = 0, alive = 0;
  // One delay is due at once, one soon and one only after the destroys; all fall within the 1.2 s
  // ticked below.
  for (float delay : {0.0f, 0.05f, 1.0f}) {
    alone.StartTask(delay, [&] { ++dead; }, 0.02f);
    withObject.StartTask(delay, [&] { ++dead; }, 0.02f);
  }
  stays.StartTask(0.0f, [&] { ++alive; }, 0.02f);
  scene.Destroy(&alone);
  scene.Destroy(&b);
  engine.Tick(0.02f);  // the destroys take effect at the end of this frame, after its tasks
  // Tasks due in the first frame may still have run, so the later count is compared with this one
  // and not with zero.
  const int before = dead;
  for (int i = 0; i < 60; ++i) engine.Tick(0.02f);
  EXPECT_EQ(dead, before);
  // One run in the first frame and one in each of the 60 after it.
  EXPECT_EQ(alive, 61);
}

TEST_F(Fixture, BehaviourAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Behaviour {
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      gameObject().AddComponent<Recorder>("N");
    }
  };
  scene.CreateGameObject("s").AddComponent<Spawner>();
  engine.Tick(0.02f);
  // The newcomer wakes at once but gets neither Start nor LateUpdate in the frame that added it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"N.Awake", "N.OnEnable"}));
  g_log.clear();
  // A zero tick holds no fixed step, which is why FixedUpdate is missing from the next list.
  engine.Tick(0.0f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"N.Start", "N.Update", "N.LateUpdate"}));
}

TEST_F(Fixture, FindWithTagSkipsInactiveAndDontDestroyOnLoadSurvivesUnload) {
  GameObject& a = scene.CreateGameObject("a");
  a.SetTag("GameController");
  // The inactive object was created first, so a search that did not skip it could return it
  // instead of b.
  a.SetActive(false);
  GameObject& b = scene.CreateGameObject("b");
  b.SetTag("GameController");
  EXPECT_EQ(scene.FindWithTag("GameController").Get(), &b);
  EXPECT_FALSE(scene.FindWithTag("Nope"));
  scene.DontDestroyOnLoad(a);
  Ref<GameObject> ra(a), rb(b);
  // Get creates the subsystem, and it has to exist before the unload to be told of it.
  Probe& probe = engine.Get<Probe>();
  engine.UnloadScene();
  EXPECT_TRUE(ra);
  EXPECT_FALSE(rb);
  EXPECT_EQ(probe.cleared, 1);
}

TEST_F(Fixture, StructureVersionMovesWithWhatTheTreeHoldsOnly) {
  GameObject& a = scene.CreateGameObject("a");
  GameObject& b = scene.CreateGameObject("b", &a.transform());
  // Compares with the version seen at the previous call and then stores the current one, so each
  // check covers only the changes since the last.
  auto moved = [&, last = scene.structureVersion()](const char* what) mutable {
    const bool m = scene.structureVersion() != last;
    last = scene.structureVersion();
    return testing::AssertionResult(m) << what;
  };
  // Activation and poses leave the structure as it is.
  b.SetActive(false);
  b.SetActive(true);
  b.transform().SetPosition({1, 2, 3});
  EXPECT_FALSE(moved("activation or pose"));
  GameObject& c = scene.CreateGameObject("c");
  EXPECT_TRUE(moved("create"));
  c.transform().SetParent(&b.transform());
  EXPECT_TRUE(moved("reparent"));
  c.transform().SetParent(&b.transform());
  EXPECT_FALSE(moved("reparent to the same parent"));
  Counter& counter = c.AddComponent<Counter>();
  EXPECT_TRUE(moved("attach"));
  scene.Destroy(&counter);
  EXPECT_FALSE(moved("a deferred destroy before the frame ends"));
  // Applies the pending destroys without running a frame.
  scene.FlushDestroys();
  EXPECT_TRUE(moved("component destroyed"));
  // Takes c as well, which was moved under b above.
  scene.DestroyImmediate(&b);
  EXPECT_TRUE(moved("subtree destroyed"));
}
