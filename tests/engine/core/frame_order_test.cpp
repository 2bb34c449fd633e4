#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/engine.h"
#include "engine/core/engine_ref.h"

using namespace engine;

namespace {

// Stand-ins for the modules' subsystems, one per slot, writing every hook they get to one log.
struct Recording : Subsystem {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void Note(const char* hook) { log->push_back(name + "." + hook); }
  void FrameBegin() override { Note("FrameBegin"); }
  void PhysicsStep() override { Note("PhysicsStep"); }
  void AfterUpdate() override { Note("AfterUpdate"); }
  void Animate() override { Note("Animate"); }
  void AfterLateUpdate() override { Note("AfterLateUpdate"); }
  void SceneCleared() override { Note("SceneCleared"); }
};
template <SubsystemSlot S>
struct In : Recording {
  static constexpr SubsystemSlot kSlot = S;
};

class Behaviours : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void FixedUpdate() override { log->push_back("FixedUpdate"); }
  void Update() override { log->push_back("Update"); }
  void LateUpdate() override { log->push_back("LateUpdate"); }
  void OnDestroy() override { log->push_back("OnDestroy"); }
};

class Sink : public RenderSink {
 public:
  std::vector<std::string>* log = nullptr;
  void RenderFrame(Scene& scene) override { log->push_back("Render " + std::to_string(scene.ObjectCount())); }
};

template <SubsystemSlot S>
void Add(Engine& e, std::vector<std::string>& log, const char* name) {
  auto& s = e.Get<In<S>>();
  s.log = &log;
  s.name = name;
}

TEST(FrameOrder, PhasesCallTheTableNotTheCreationOrder) {
  std::vector<std::string> log;
  auto sink = std::make_shared<Sink>();
  sink->log = &log;
  Engine engine(EngineDef{.renderSink = sink});
  // Made last to first: the table, not this order, decides.
  Add<SubsystemSlot::Cameras>(engine, log, "cameras");
  Add<SubsystemSlot::Ui>(engine, log, "ui");
  Add<SubsystemSlot::Animators>(engine, log, "animators");
  Add<SubsystemSlot::Tweens>(engine, log, "tweens");
  Add<SubsystemSlot::Physics>(engine, log, "physics");
  Add<SubsystemSlot::Input>(engine, log, "input");
  GameObject& go = engine.scene().CreateGameObject("b");
  go.AddComponent<Behaviours>().log = &log;
  GameObject& doomed = engine.scene().CreateGameObject("doomed");
  doomed.AddComponent<Behaviours>().log = &log;
  engine.Tick(0.0f);  // Start
  engine.scene().Destroy(doomed);
  log.clear();

  engine.Tick(0.02f);  // one fixed step
  const std::vector<std::string> frame = {
      "input.FrameBegin", "FixedUpdate", "FixedUpdate", "physics.PhysicsStep", "Update", "Update",
      "tweens.AfterUpdate", "animators.Animate", "LateUpdate", "LateUpdate", "OnDestroy", "Render 1"};
  EXPECT_EQ(log, frame);

  log.clear();
  engine.UnloadScene();
  const std::vector<std::string> cleared = {"OnDestroy",           "input.SceneCleared", "physics.SceneCleared",
                                            "tweens.SceneCleared", "animators.SceneCleared", "ui.SceneCleared",
                                            "cameras.SceneCleared"};
  EXPECT_EQ(log, cleared);
}

TEST(FrameOrder, EverySlotIsClearedAndEachPhaseNamesKnownSlots) {
  for (const PhaseRow& row : kFrameOrder)
    for (SubsystemSlot s : row.slots) EXPECT_LT(static_cast<std::size_t>(s), kSubsystemSlots);
  const PhaseRow& cleared = kFrameOrder.back();
  ASSERT_EQ(cleared.phase, FramePhase::SceneCleared);
  EXPECT_EQ(cleared.slots.size(), kSubsystemSlots) << "a scene load must reach every subsystem";
}

TEST(FrameOrder, FindNeverCreatesAndGetKeepsOneInstance) {
  Engine engine;
  EXPECT_EQ(engine.Find<In<SubsystemSlot::Physics>>(), nullptr);
  engine.Tick(0.1f);
  EXPECT_EQ(engine.Find<In<SubsystemSlot::Physics>>(), nullptr);
  auto& made = engine.Get<In<SubsystemSlot::Physics>>();
  std::vector<std::string> log;
  made.log = &log;
  made.name = "p";
  EXPECT_EQ(&engine.Get<In<SubsystemSlot::Physics>>(), &made);
  EXPECT_EQ(engine.Find<In<SubsystemSlot::Physics>>(), &made);
}

// Each engine owns its own state: objects, faults and services of one never show in another.
struct Counter final : EngineService {
  int n = 0;
};

TEST(EngineState, TwoEnginesShareNothing) {
  Engine a;
  a.Service<Counter>().n = 7;
  Ref<GameObject> inA(a.scene().CreateGameObject("a"));
  ReportFaultOnce("site", "fault in a");
  {
    Engine b;
    EXPECT_EQ(b.Service<Counter>().n, 0);
    EXPECT_FALSE(inA) << "a handle resolves only in its own engine";
    EXPECT_FALSE(b.faults().Seen("site"));
    GameObject& inB = b.scene().CreateGameObject("b");
    EXPECT_EQ(inB.handle().index, inA.handle().index) << "slots are per engine";
  }
  EXPECT_TRUE(inA);
  EXPECT_EQ(a.Service<Counter>().n, 7);
  EXPECT_EQ(a.objects().live(), 2u);  // the object and its Transform
}

struct Singleton : Behaviour {
  static EngineRef<Singleton> Instance;
};
EngineRef<Singleton> Singleton::Instance;

TEST(EngineState, AStaticSingletonRefBelongsToTheCurrentEngine) {
  EXPECT_FALSE(Singleton::Instance) << "no engine: null";
  Handle first;
  {
    Engine a;
    Singleton& s = a.scene().CreateGameObject("one").AddComponent<Singleton>();
    Singleton::Instance = s;
    first = s.handle();
    EXPECT_EQ(Singleton::Instance.Get(), &s);
  }
  Engine b;
  EXPECT_FALSE(Singleton::Instance) << "a new engine starts with none";
  // The same slot in the new engine holds another object: a plain static Ref would reach it.
  b.scene().CreateGameObject("other");
  b.scene().CreateGameObject("more").AddComponent<Singleton>();
  EXPECT_NE(b.objects().Resolve(first), nullptr);
  EXPECT_EQ(Singleton::Instance.Get(), nullptr);
  EXPECT_THROW(Singleton::Instance->enabled(), MissingReference);
}

// Services are keyed by type: two of the same layout, or one local to this file, never share.
struct OtherCounter final : EngineService {
  int n = 0;
};

TEST(EngineState, EachServiceTypeHasItsOwnInstance) {
  struct Local final : EngineService {
    int n = 0;
  };
  Engine e;
  EXPECT_EQ(e.FindService<Counter>(), nullptr) << "finding makes none";
  e.Service<Counter>().n = 1;
  e.Service<OtherCounter>().n = 2;
  e.Service<Local>().n = 3;
  EXPECT_EQ(e.Service<Counter>().n, 1);
  EXPECT_EQ(e.Service<OtherCounter>().n, 2);
  EXPECT_EQ(e.Service<Local>().n, 3);
  EXPECT_EQ(e.FindService<OtherCounter>(), &e.Service<OtherCounter>());
}

// More service types than the lookup cache has slots: each still finds its own, whichever was
// asked for last.
template <int N>
struct Numbered final : EngineService {
  int n = N;
};

template <int... N>
void ExpectEachNumberedService(Engine& e, std::integer_sequence<int, N...>) {
  (void)(e.Service<Numbered<N>>(), ...);
  for (int round = 0; round < 2; ++round) {
    (
        [&e] {
          EXPECT_EQ(e.Service<Numbered<N>>().n, N);
          EXPECT_EQ(e.FindService<Numbered<N>>(), &e.Service<Numbered<N>>());
        }(),
        ...);
  }
}

TEST(EngineState, ManyServicesEachFindTheirOwn) {
  Engine e;
  ExpectEachNumberedService(e, std::make_integer_sequence<int, 40>{});
}

// Services are also asked for from other threads (an SDK's reward callback): with more types
// than the lookup cache has slots, some share one, and threads that keep evicting each other
// must still each get their own type's service.
template <int... N>
int WrongServicesFromThreads(Engine& e, std::integer_sequence<int, N...>) {
  (void)(e.Service<Numbered<N>>(), ...);  // all made first, on this thread
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&e, &wrong] {
      for (int round = 0; round < 20000; ++round)
        (void)((e.Service<Numbered<N>>().n == N ? 0 : ++wrong), ...);
    });
  for (auto& t : threads) t.join();
  return wrong;
}

TEST(EngineState, ServicesAskedForFromSeveralThreadsAreEachTheirOwn) {
  Engine e;
  EXPECT_EQ(WrongServicesFromThreads(e, std::make_integer_sequence<int, 40>{}), 0);
}

// A service that reaches another from its destructor, after that one has gone (the last made
// goes first), gets a new one, which goes in turn.
struct Late final : EngineService {
  int* made = nullptr;
  int* gone = nullptr;
  ~Late() override { ++*gone; }
};
struct Early final : EngineService {
  int* lateMade = nullptr;
  int* lateGone = nullptr;
  ~Early() override {
    Late& late = Engine::Current().Service<Late>();
    if (!late.gone) {
      late.gone = lateGone;
      ++*lateMade;
    }
  }
};

TEST(EngineState, ServiceReachedAfterItWentIsMadeAgainAtTeardown) {
  int lateMade = 0, lateGone = 0;
  {
    Engine e;
    Early& early = e.Service<Early>();
    early.lateMade = &lateMade;
    early.lateGone = &lateGone;
    Late& late = e.Service<Late>();
    late.gone = &lateGone;
    ++lateMade;
  }
  EXPECT_EQ(lateMade, 2);
  EXPECT_EQ(lateGone, 2);
}

// Components found by a final type are matched by exact type; a base still finds every
// component derived from it, in order.
struct Base : Behaviour {};
struct Derived final : Base {};
struct Leaf final : Behaviour {};

TEST(EngineState, ComponentsAreFoundByExactFinalTypeAndByBase) {
  Engine e;
  GameObject& go = e.scene().CreateGameObject("go");
  Base& base = go.AddComponent<Base>();
  Derived& derived = go.AddComponent<Derived>();
  Leaf& leaf = go.AddComponent<Leaf>();
  GameObject& child = e.scene().CreateGameObject("child", &go.transform());
  Leaf& childLeaf = child.AddComponent<Leaf>();
  EXPECT_EQ(go.GetComponent<Derived>().Get(), &derived);
  EXPECT_EQ(go.GetComponent<Leaf>().Get(), &leaf);
  EXPECT_EQ(go.GetComponent<Base>().Get(), &base);
  EXPECT_EQ(go.GetComponent<Transform>().Get(), &go.transform());
  EXPECT_EQ(go.GetComponents<Base>(), (std::vector<Ref<Base>>{base, derived}));
  EXPECT_EQ(go.GetComponentsInChildren<Leaf>(), (std::vector<Ref<Leaf>>{leaf, childLeaf}));
  EXPECT_EQ(child.GetComponentInParent<Derived>().Get(), &derived);
  EXPECT_FALSE(child.GetComponent<Derived>());
}

TEST(EngineState, SeamsDefaultToInMemoryOnes) {
  Engine engine;
  EXPECT_NE(dynamic_cast<MemoryStorage*>(&engine.storage()), nullptr);
  EXPECT_EQ(engine.clock().UnixMillis(), 0);
  EXPECT_EQ(engine.renderSink(), nullptr);
  engine.Tick(0.1f);  // no sink: nothing to call
}

}  // namespace
