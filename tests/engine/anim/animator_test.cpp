#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/anim/register.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"

using namespace engine;

namespace {

// Records the events of the fixture controller, registered in Awake before the Animator exists.
class Receiver : public Behaviour {
 public:
  struct Call {
    std::string function;
    std::string parameter;
    long frame;
  };
  std::vector<Call> calls;
  void Awake() override {
    for (const char* name : {"Step", "Grip", "Top", "Kick", "Flap", "AnimationEvent"})
      AnimationEvents::Register(*this, name, [this](const AnimationEvent& e) {
        calls.push_back({e.functionName, e.stringParameter, Time::frameCount()});
      });
  }
  int Count(const std::string& fn) const {
    int n = 0;
    for (const auto& c : calls) n += c.function == fn;
    return n;
  }
  std::vector<long> Frames(const std::string& fn) const {
    std::vector<long> out;
    for (const auto& c : calls)
      if (c.function == fn) out.push_back(c.frame);
    return out;
  }
};

// Plays a state from its Update every frame, as the runner's animation step does.
class Replayer : public Behaviour {
 public:
  Ref<Animator> animator;
  std::string state;
  bool withTime = false;
  float normalizedTime = 0;
  std::vector<float> seen;  // normalised time read before playing, each frame
  void Update() override {
    seen.push_back(animator->GetCurrentAnimatorStateInfo(0).normalizedTime);
    if (withTime) animator->Play(state, "Base Layer", normalizedTime);
    else animator->Play(state);
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAnimTypes(TypeRegistry::Instance()); }
  void SetUp() override {
    Application::SetAssetsPath(std::string(LD_TEST_FIXTURES) + "/anim");
    Resources::ClearCache();
    Debug::Sink().Clear();
    controller = Resources::LoadAsset<AnimatorController>("Anim/Runner");
    ASSERT_TRUE(controller);
  }

  struct Body {
    GameObject* go;
    Receiver* receiver;
    Animator* animator;
  };
  Body MakeBody(const std::string& name = "Body") {
    GameObject& go = engine.scene().CreateGameObject(name);
    Receiver& r = go.AddComponent<Receiver>();
    Animator& a = go.AddComponent<Animator>();
    a.SetController(controller);
    return {&go, &r, &a};
  }
  static std::string StateOf(const Animator& a, int layer = 0) {
    return std::string(a.GetCurrentAnimatorStateInfo(layer).name());
  }
  static float TimeOf(const Animator& a) { return a.GetCurrentAnimatorStateInfo(0).normalizedTime; }

  Engine engine;
  std::shared_ptr<const AnimatorController> controller;
};

}  // namespace

TEST_F(AnimatorTest, TransitionsFromAStateAndFromAnyState) {
  Body b = MakeBody();
  struct Step {
    const char* parameter;  // null: no change this frame
    bool value;
    const char* expect;
  };
  const Step steps[] = {
      {nullptr, false, "Idle"},     // the default state
      {"run", true, "Running"},     // Idle -> Running
      {"run", false, "Idle"},       // Running -> Idle
      {"run", true, "Running"},
      {"becatch", true, "Caught"},  // from any state
      {"run", false, "Caught"},     // Caught leaves only on becatch
      {"becatch", false, "Idle"},
      {"becatch", true, "Caught"},  // any state again, this time from Idle
  };
  for (const Step& s : steps) {
    if (s.parameter) b.animator->SetBool(s.parameter, s.value);
    engine.Tick(0.05f);
    EXPECT_EQ(StateOf(*b.animator), s.expect) << "after " << (s.parameter ? s.parameter : "nothing");
  }
  AnimatorStateInfo info = b.animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Base Layer.Caught"));
  EXPECT_FALSE(info.IsName("Face.Caught"));
  EXPECT_FALSE(info.IsName("Idle"));
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartTheStateItEnters) {
  Body b = MakeBody();
  b.animator->SetBool("becatch", true);
  engine.Tick(0.1f);
  ASSERT_EQ(StateOf(*b.animator), "Caught");
  float last = TimeOf(*b.animator);
  for (int i = 0; i < 20; ++i) {
    engine.Tick(0.1f);
    const float now = TimeOf(*b.animator);
    EXPECT_GT(now, last) << "frame " << i;
    last = now;
  }
  EXPECT_NEAR(last, 2.1f / 1.5f, 1e-4f);  // 21 frames of 0.1 s on a 1.5 s loop
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheEndOfTheState) {
  Body b = MakeBody();
  b.animator->Play("Land");  // 0.5 s, leaves for Idle at normalised time 1
  const char* expect[] = {"Land", "Land", "Land", "Land", "Idle"};
  for (const char* e : expect) {
    engine.Tick(0.15f);
    EXPECT_EQ(StateOf(*b.animator), e);
  }
}

TEST_F(AnimatorTest, EventFiresOncePerPassOverFramesOfOddSizes) {
  Body b = MakeBody();
  b.animator->SetBool("run", true);
  // Running time after each frame: 0.27 0.58 0.77 1.10 1.39 1.72 2.05 2.17 2.5001 2.8101;
  // the event at 0.5 s is passed in frames 2, 6 and 9.
  const float frames[] = {0.27f, 0.31f, 0.19f, 0.33f, 0.29f, 0.33f, 0.33f, 0.12f, 0.3301f, 0.31f};
  for (float dt : frames) engine.Tick(dt);
  EXPECT_EQ(b.receiver->Frames("Step"), (std::vector<long>{2, 6, 9}));
  ASSERT_FALSE(b.receiver->calls.empty());
  EXPECT_EQ(b.receiver->calls.front().parameter, "left");
  EXPECT_NEAR(TimeOf(*b.animator), 2.8101f, 1e-3f);  // loops counted, not wrapped
}

TEST_F(AnimatorTest, EventJumpedOverSeveralTimesInOneFrameFiresForEachPass) {
  Body b = MakeBody();
  b.animator->Play("Flutter");  // 0.1 s loop, event at 0.05 s
  engine.Tick(0.3333f);         // passes 0.05, 0.15 and 0.25
  EXPECT_EQ(b.receiver->Count("Flap"), 3);
  engine.Tick(0.05f);  // 0.3833 passes 0.35
  EXPECT_EQ(b.receiver->Count("Flap"), 4);
}

// A handler that adds events to the clip whose events are firing: the step still fires all it
// found, the added ones fire from the next step on.
TEST_F(AnimatorTest, EventsAddedByAHandlerFireFromTheNextStep) {
  Body b = MakeBody();
  int flaps = 0;
  AnimationEvents::Register(*b.receiver, "Flap", [&](const AnimationEvent&) {
    if (flaps++ < 2) b.animator->AddEvent("Flutter", 0.07f, "Grip");
  });
  b.animator->Play("Flutter");  // 0.1 s loop, event at 0.05 s
  engine.Tick(0.3333f);         // passes 0.05, 0.15 and 0.25
  EXPECT_EQ(flaps, 3);
  EXPECT_EQ(b.receiver->Count("Grip"), 0);
  engine.Tick(0.1f);  // 0.4333 passes 0.35, and 0.37 twice
  EXPECT_EQ(flaps, 4);
  EXPECT_EQ(b.receiver->Count("Grip"), 2);
}

TEST_F(AnimatorTest, PlayAtNormalisedTimeSkipsTheEventsBeforeIt) {
  struct Case {
    float start;
    int frames;
    float dt;
    int steps;  // events expected
    float normalized;
  };
  const Case cases[] = {
      {0.6f, 3, 0.25f, 0, 1.35f},   // 0.5 is behind; 1.5 not reached yet
      {0.6f, 4, 0.25f, 1, 1.6f},    // 1.5 passed
      {0.5f, 2, 0.25f, 0, 1.0f},    // starting exactly on an event does not fire it
      {0.4f, 1, 0.25f, 1, 0.65f},
      {2.45f, 1, 0.1f, 1, 2.55f},   // loops counted from the start time
  };
  for (const Case& c : cases) {
    Body b = MakeBody();
    b.animator->SetBool("run", true);  // keeps Running from leaving for Idle
    b.animator->Play("Running", 0, c.start);
    for (int i = 0; i < c.frames; ++i) engine.Tick(c.dt);
    EXPECT_EQ(b.receiver->Count("Step"), c.steps) << "start " << c.start << ", " << c.frames << " frames";
    EXPECT_NEAR(TimeOf(*b.animator), c.normalized, 1e-4f) << "start " << c.start;
    engine.scene().DestroyImmediate(b.go);
  }
}

TEST_F(AnimatorTest, ClimbingPoseHeldByReplayingAtTheClipLength) {
  Body b = MakeBody();
  Replayer& r = b.go->AddComponent<Replayer>();
  r.animator = *b.animator;
  r.state = "Climbing Up Wall";
  r.withTime = true;
  r.normalizedTime = controller->GetClipLength("Climbing Up Wall");  // 2: past the end, clamped
  for (int i = 0; i < 30; ++i) engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Climbing Up Wall");
  ASSERT_EQ(r.seen.size(), 30u);
  for (std::size_t i = 1; i < r.seen.size(); ++i) EXPECT_FLOAT_EQ(r.seen[i], 1.0f) << "frame " << i;
  EXPECT_EQ(b.receiver->Count("Grip"), 0);
  EXPECT_EQ(b.receiver->Count("Top"), 0);  // the event at the clip's very end neither
}

TEST_F(AnimatorTest, RepeatedPlayWithoutTimeDoesNotRestart) {
  struct Case {
    bool withTime;
    float normalizedAfter;
    int kicks;
  };
  // Kicking Out: 0.8 s, not looping, event at 0.4 s. Ten frames of 0.1 s.
  const Case cases[] = {{false, 1.0f, 1}, {true, 0.125f, 0}};
  for (const Case& c : cases) {
    Body b = MakeBody();
    Replayer& r = b.go->AddComponent<Replayer>();
    r.animator = *b.animator;
    r.state = "Kicking Out";
    r.withTime = c.withTime;
    for (int i = 0; i < 10; ++i) engine.Tick(0.1f);
    EXPECT_NEAR(TimeOf(*b.animator), c.normalizedAfter, 1e-4f) << "with time " << c.withTime;
    EXPECT_EQ(b.receiver->Count("Kick"), c.kicks) << "with time " << c.withTime;
    engine.scene().DestroyImmediate(b.go);
  }
}

TEST_F(AnimatorTest, NormalisedTimeCountsLoopsAndClampsOtherwise) {
  struct Case {
    const char* state;
    float animatorSpeed;
    int frames;  // of 0.25 s
    float normalized;
  };
  // Only Running leaves for Idle when "run" is false, and only Idle leaves when it is true.
  const Case cases[] = {
      {"Running", 1.0f, 10, 2.5f},           // 1 s loop
      {"Climbing Up Wall", 1.0f, 12, 1.0f},  // 2 s, not looping: stays at 1
      {"Sprint", 1.0f, 2, 1.0f},             // state speed 2 on the 1 s clip
      {"Idle", 0.5f, 4, 0.25f},              // animator speed 0.5 on the 2 s loop
      {"Wait", 1.0f, 2, 0.5f},               // an empty state lasts 1 s
  };
  for (const Case& c : cases) {
    Body b = MakeBody();
    b.animator->SetBool("run", std::string(c.state) == "Running");
    b.animator->SetSpeed(c.animatorSpeed);
    b.animator->Play(c.state);
    for (int i = 0; i < c.frames; ++i) engine.Tick(0.25f);
    AnimatorStateInfo info = b.animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName(c.state)) << c.state;
    EXPECT_NEAR(info.normalizedTime, c.normalized, 1e-4f) << c.state;
    engine.scene().DestroyImmediate(b.go);
  }
}

TEST_F(AnimatorTest, SpeedZeroFreezesTimeAndEvents) {
  Body b = MakeBody();
  b.animator->SetBool("run", true);
  engine.Tick(0.3f);
  ASSERT_EQ(StateOf(*b.animator), "Running");
  b.animator->SetSpeed(0);
  for (int i = 0; i < 10; ++i) engine.Tick(0.3f);
  EXPECT_NEAR(TimeOf(*b.animator), 0.3f, 1e-5f);
  EXPECT_EQ(b.receiver->Count("Step"), 0);
  b.animator->SetBool("run", false);  // transitions still follow the bools while frozen
  engine.Tick(0.3f);
  EXPECT_EQ(StateOf(*b.animator), "Idle");
  EXPECT_NEAR(TimeOf(*b.animator), 0.0f, 1e-6f);

  b.animator->SetBool("run", true);
  b.animator->SetSpeed(1);
  engine.Tick(0.3f);
  engine.Tick(0.3f);
  EXPECT_NEAR(TimeOf(*b.animator), 0.6f, 1e-5f);
  EXPECT_EQ(b.receiver->Count("Step"), 1);
}

TEST_F(AnimatorTest, UnsupportedSpeedsPlayAsZero) {
  Body b = MakeBody();
  for (float s : {-1.0f, std::nanf(""), INFINITY}) {
    b.animator->SetSpeed(s);
    EXPECT_TRUE(b.animator->speed() >= 0 && b.animator->speed() <= 1e4f) << s;
  }
  b.animator->SetSpeed(-2.0f);
  engine.Tick(0.2f);
  EXPECT_EQ(TimeOf(*b.animator), 0.0f);
}

TEST_F(AnimatorTest, UnknownNamesAreIgnoredWithOneWarningEach) {
  Body b = MakeBody();
  Body other = MakeBody("Other");
  struct Case {
    const char* needle;
    void (*act)(Animator&);
  };
  const Case cases[] = {
      {"parameter 'nope'", [](Animator& a) { a.SetBool("nope", true); }},
      {"parameter 'ghost'", [](Animator& a) { EXPECT_FALSE(a.GetBool("ghost")); }},
      {"state ''", [](Animator& a) { a.Play(""); }},  // the car's Drive
      {"state 'Nowhere'", [](Animator& a) { a.Play("Nowhere", 0, 0.5f); }},
      {"no layer 7", [](Animator& a) { a.Play("Idle", 7); }},
      {"no layer 'Legs'", [](Animator& a) { a.Play("Idle", "Legs", 0.0f); }},
      {"no clip 'NoClip'", [](Animator& a) { a.AddEvent("NoClip", 0, "X"); }},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) c.act(*b.animator);
    c.act(*other.animator);  // the same controller: still one warning
    EXPECT_EQ(Debug::Sink().Count(c.needle), 1u) << c.needle;
  }
  engine.Tick(0.1f);
  EXPECT_EQ(StateOf(*b.animator), "Idle");  // nothing above changed the state
  EXPECT_TRUE(b.animator->GetBool("idle"));
}

TEST_F(AnimatorTest, EventWithoutHandlerWarnsOnce) {
  Body b = MakeBody();
  b.animator->AddEvent("Idle", 0.1f, "Unheard");
  for (int i = 0; i < 20; ++i) engine.Tick(0.25f);  // two and a half loops of Idle
  EXPECT_EQ(Debug::Sink().Count("no handler for animation event 'Unheard'"), 1u);
}

TEST_F(AnimatorTest, WithoutControllerEveryCallIsHarmless) {
  GameObject& go = engine.scene().CreateGameObject("Car_anima");
  Animator& a = go.AddComponent<Animator>();
  a.SetBool("Open", true);
  EXPECT_FALSE(a.GetBool("Open"));
  a.Play("");
  a.Play("Drive", "Base Layer", 0.5f);
  a.AddEvent("x", 0, "y");
  AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_FALSE(info.IsName(""));
  EXPECT_EQ(info.normalizedTime, 0.0f);
  EXPECT_EQ(a.layerCount(), 0);
  EXPECT_EQ(a.runtimeAnimatorController(), nullptr);
  engine.Tick(0.1f);
  EXPECT_EQ(Debug::Sink().Count("has no controller"), 1u);
}

TEST_F(AnimatorTest, HandlersDieWithTheirOwnerAndSkipItWhileDisabled) {
  Body b = MakeBody();
  b.animator->SetBool("run", true);
  engine.Tick(0.3f);
  engine.Tick(0.3f);  // passes 0.5
  ASSERT_EQ(b.receiver->Count("Step"), 1);

  b.receiver->SetEnabled(false);
  for (int i = 0; i < 4; ++i) engine.Tick(0.25f);  // passes 1.5
  EXPECT_EQ(b.receiver->Count("Step"), 1);
  EXPECT_EQ(Debug::Sink().Count("no handler"), 0u);  // registered, only disabled

  b.receiver->SetEnabled(true);
  for (int i = 0; i < 4; ++i) engine.Tick(0.25f);  // passes 2.5
  EXPECT_EQ(b.receiver->Count("Step"), 2);

  engine.scene().Destroy(b.receiver);
  for (int i = 0; i < 8; ++i) engine.Tick(0.25f);  // passes 3.5 and 4.5: nobody to call
  EXPECT_EQ(Debug::Sink().Count("no handler for animation event 'Step'"), 1u);
}

TEST_F(AnimatorTest, BehaviourRegistersOnTheAnimatorOfAnotherObject) {
  // The arrest guard's component sits on its root, the animator on the model below it.
  struct Guard : Behaviour {
    Ref<Animator> model;
    int attacks = 0;
    void Awake() override {
      model->RegisterEvent(*this, "Kick", [this](const AnimationEvent&) {
        ++attacks;
        model->SetBool("becatch", true);  // handlers may drive the animator that fired
      });
    }
  };
  // Built as a template is: references set before anything wakes.
  Scene& scene = engine.scene();
  scene.BeginBuild();
  GameObject& root = scene.CreateGameObject("LightPolice");
  GameObject& modelGo = scene.CreateGameObject("Model", &root.transform());
  Guard& g = root.AddComponent<Guard>();
  Animator& model = modelGo.AddComponent<Animator>();
  model.SetController(controller);
  g.model = model;
  scene.EndBuild();
  scene.WakeSubtree(root);
  model.Play("Kicking Out");
  for (int i = 0; i < 5; ++i) engine.Tick(0.1f);
  EXPECT_EQ(g.attacks, 1);
  engine.Tick(0.1f);
  EXPECT_EQ(StateOf(model), "Caught");
}

TEST_F(AnimatorTest, FaultInAHandlerIsContainedAndOthersStillRun) {
  struct Faulty : Behaviour {
    Ref<Transform> missing;
    int calls = 0;
    void Awake() override {
      AnimationEvents::Register(*this, "Step", [this](const AnimationEvent&) {
        ++calls;
        missing->SetPosition({1, 2, 3});  // throws MissingReference
      });
    }
  };
  GameObject& go = engine.scene().CreateGameObject("Body");
  Faulty& f = go.AddComponent<Faulty>();
  Receiver& r = go.AddComponent<Receiver>();
  Animator& a = go.AddComponent<Animator>();
  a.SetController(controller);
  a.SetBool("run", true);
  for (int i = 0; i < 9; ++i) engine.Tick(0.25f);  // passes 0.5 and 1.5
  EXPECT_EQ(f.calls, 2);
  EXPECT_EQ(r.Count("Step"), 2);
  EXPECT_EQ(Debug::Sink().Count("MissingReference in Faulty.Step"), 1u);
}

TEST_F(AnimatorTest, AddedEventAtZeroFiresAtEveryStartOfItsClipOnThisAnimatorOnly) {
  Body b = MakeBody();
  Body other = MakeBody("Other");
  // The debugging component adds an event at 0 to every clip of its name.
  for (const AnimationClip& clip : b.animator->runtimeAnimatorController()->animationClips)
    if (clip.name == "AnimationEvent") b.animator->AddEvent(clip.name, 0, "AnimationEvent");
  b.animator->Play("Logged");
  other.animator->Play("Logged");
  const long first = Time::frameCount() + 1;
  for (int i = 0; i < 7; ++i) engine.Tick(0.3f);  // 0 .. 2.1 s on a 1 s loop
  EXPECT_EQ(b.receiver->Frames("AnimationEvent"), (std::vector<long>{first, first + 3, first + 6}));
  EXPECT_EQ(other.receiver->Count("AnimationEvent"), 0);
  EXPECT_TRUE(controller->animationClips[static_cast<std::size_t>(controller->FindClip("AnimationEvent"))]
                  .events.empty());
}

TEST_F(AnimatorTest, ReactivationStartsAgainFromTheDefaults) {
  Body b = MakeBody();
  b.animator->SetBool("run", true);
  b.animator->SetBool("idle", false);
  engine.Tick(0.1f);
  ASSERT_EQ(StateOf(*b.animator), "Running");
  b.go->SetActive(false);
  engine.Tick(0.1f);
  EXPECT_EQ(AnimatorSystem::Current().animatorCount(), 0u);
  b.go->SetActive(true);
  EXPECT_FALSE(b.animator->GetBool("run"));
  EXPECT_TRUE(b.animator->GetBool("idle"));
  EXPECT_EQ(StateOf(*b.animator), "Idle");
  EXPECT_EQ(AnimatorSystem::Current().animatorCount(), 1u);
}

TEST_F(AnimatorTest, LayersAreSeparateAndAddressedByIndexOrName) {
  Body b = MakeBody();
  EXPECT_EQ(b.animator->layerCount(), 2);
  EXPECT_EQ(b.animator->GetLayerIndex("Face"), 1);
  EXPECT_EQ(StateOf(*b.animator, 1), "Neutral");
  b.animator->Play("Smile", "Face", 0.5f);
  b.animator->Play("Running", 0, 0.0f);
  EXPECT_EQ(StateOf(*b.animator, 1), "Smile");
  EXPECT_EQ(StateOf(*b.animator, 0), "Running");
  EXPECT_NEAR(b.animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f, 1e-6f);
  EXPECT_FALSE(b.animator->HasState(1, "Running"));
  b.animator->Play("Smile");  // no layer given: the first layer that has the state
  EXPECT_EQ(StateOf(*b.animator, 0), "Running");
  AnimatorStateInfo none = b.animator->GetCurrentAnimatorStateInfo(5);
  EXPECT_FALSE(none.IsName("Idle"));
  EXPECT_EQ(none.length, 0.0f);
}

TEST_F(AnimatorTest, ClipListGivesNamesAndLengths) {
  EXPECT_FLOAT_EQ(controller->GetClipLength("Climbing Up Wall"), 2.0f);
  EXPECT_FLOAT_EQ(controller->GetClipLength("Kicking Out"), 0.8f);
  EXPECT_EQ(controller->GetClipLength("Climbing Down Wall"), 0.0f);
  ASSERT_EQ(controller->animationClips.size(), 8u);
  EXPECT_EQ(controller->animationClips[1].name, "Running");
  EXPECT_TRUE(controller->animationClips[1].loop);
  Body b = MakeBody();
  b.animator->Play("Kicking Out");
  EXPECT_FLOAT_EQ(b.animator->GetCurrentAnimatorStateInfo(0).length, 0.8f);
}

TEST_F(AnimatorTest, TemplateSetsControllerAndSpeed) {
  Ref<GameObject> go = Instantiate(Resources::Load("Role/Body"));
  ASSERT_TRUE(go);
  Ref<Animator> a = go->GetComponent<Animator>();
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->runtimeAnimatorController());
  EXPECT_EQ(a->runtimeAnimatorController()->name, "TestRunner");
  EXPECT_EQ(a->runtimeAnimatorController(), controller);  // one shared asset
  EXPECT_FLOAT_EQ(a->speed(), 0.5f);

  Ref<GameObject> bare = Instantiate(Resources::Load("Role/Bare"));
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->GetComponent<Animator>()->enabled());
  engine.Tick(0.1f);
}

TEST(AnimatorControllerAsset, FaultsNameThePointerAndTheReason) {
  struct Case {
    const char* json;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"clips": [{"name": "a", "length": 0}]})", "at /clips/0: clip length must be a positive"},
      {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 2, "function": "f"}]}]})",
       "at /clips/0: event 'f'"},
      {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 0.5}]}]})",
       "at /clips/0/events/0: missing 'function'"},
      {R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
       "at /layers/0/transitions/0/to: layer 'L' has no state 'B'"},
      {R"({"layers": [{"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "x"}]}]}]})",
       "at /layers/0/transitions/0/conditions/0/parameter: no bool parameter 'x'"},
      {R"({"layers": [{"name": "L", "states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]}]})",
       "transition needs a condition or an exit time"},
      {R"({"layers": [{"name": "L", "stats": []}]})", "at /layers/0/stats: unknown key 'stats'"},
      {R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "none"}]}]})",
       "at /layers/0/states/0/clip: no clip named 'none'"},
      {R"({"layers": [{"name": "L", "states": [{"name": "A", "speed": -1}]}]})", "negative speed"},
      {R"({"layers": [{"name": "L", "defaultState": "Z", "states": [{"name": "A"}]}]})",
       "at /layers/0/defaultState: layer 'L' has no state 'Z'"},
      {R"({"parameters": [{"name": "f", "type": "float"}]})", "at /parameters/0/type: only bool parameters"},
      {R"({"parameters": ["a", "a"]})", "at /parameters/1: duplicate parameter 'a'"},
      {R"([1, 2])", "expected an object"},
  };
  for (const Case& c : cases) {
    DecodeContext ctx;
    ctx.file = "assets/Anim/Bad.json";
    try {
      AssetTraits<AnimatorController>::Parse(Json::parse(c.json), ctx);
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what() << "\nwanted: " << c.expect;
    }
  }
}

TEST(AnimatorControllerAsset, EventsAreSortedAndTheNameDefaultsToTheFile) {
  DecodeContext ctx;
  ctx.file = "assets/Anim/Car.json";
  auto c = AssetTraits<AnimatorController>::Parse(
      Json::parse(R"({"clips": [{"name": "drive", "length": 2, "events": [
                        {"time": 1.5, "function": "b"}, {"time": 0.5, "function": "a"}]}],
                     "layers": [{"name": "Base Layer", "states": [{"name": "Wait"}]}]})"),
      ctx);
  EXPECT_EQ(c->name, "assets/Anim/Car.json");
  ASSERT_EQ(c->animationClips[0].events.size(), 2u);
  EXPECT_EQ(c->animationClips[0].events[0].functionName, "a");
  EXPECT_EQ(c->layers[0].defaultState, 0);
  EXPECT_EQ(c->layers[0].FindState("Base Layer.Wait"), 0);
}

TEST_F(AnimatorTest, ControllerBuiltInCodeWithBrokenIndicesIsRefused) {
  struct Case {
    const char* what;
    void (*breakIt)(AnimatorController&);
  };
  const Case cases[] = {
      {"zero clip length", [](AnimatorController& c) { c.animationClips[0].length = 0; }},
      {"missing clip", [](AnimatorController& c) { c.layers[0].states[0].clip = 99; }},
      {"missing target state", [](AnimatorController& c) { c.layers[0].transitions[0].to = 42; }},
      {"missing parameter", [](AnimatorController& c) { c.layers[0].transitions[0].conditions[0].parameter = 7; }},
      {"default state", [](AnimatorController& c) { c.layers[0].defaultState = -3; }},
  };
  for (const Case& c : cases) {
    auto broken = std::make_shared<AnimatorController>(*controller);
    c.breakIt(*broken);
    Body b = MakeBody();
    Debug::Sink().Clear();
    b.animator->SetController(broken);
    EXPECT_EQ(b.animator->runtimeAnimatorController(), nullptr) << c.what;
    EXPECT_EQ(Debug::Sink().Count("refused"), 1u) << c.what;
    engine.Tick(0.1f);  // and nothing runs on it
    engine.scene().DestroyImmediate(b.go);
  }
}

// Every parameter is found by its own name, whatever others share its lookup slot; near misses
// are unknown.
TEST_F(AnimatorTest, EachParameterIsFoundByItsOwnName) {
  auto many = std::make_shared<AnimatorController>(*controller);
  // Names alike in length and in their first and last bytes, short and past 16 bytes, where
  // only the middle tells them apart.
  for (const char* name : {"a", "b", "ab", "ba", "run2", "nur", "Run", "runs", "idle_", "_idle", "x", "xx", "xxx", "xyx",
                           "abcdefgh", "abcdXfgh", "param_one", "paramXone", "climb_up_the_wall", "climb_dn_the_wall",
                           "a_long_name_with_the_same_ends", "a_long_name_WITH_the_same_ends"})
    many->parameters.push_back({name, false});
  Body b = MakeBody();
  b.animator->SetController(many);
  const auto& params = many->parameters;
  for (std::size_t i = 0; i < params.size(); ++i) {
    b.animator->SetBool(params[i].name, true);
    for (std::size_t k = 0; k < params.size(); ++k)
      EXPECT_EQ(b.animator->GetBool(params[k].name), k == i) << params[i].name << " set, " << params[k].name << " read";
    b.animator->SetBool(params[i].name, false);
  }
  Debug::Sink().Clear();
  const std::vector<const char*> missing = {"", "r", "ru", "runn", "xxxx", "becatc", "xzx", "abcdYfgh",
                                            "climb_xx_the_wall", "a_long_name_with_THE_same_ends"};
  for (const char* name : missing) EXPECT_FALSE(b.animator->GetBool(name)) << name;
  EXPECT_EQ(Debug::Sink().Count("does not exist"), missing.size());
}

// A controller set while playing brings its own parameters and transitions: the names and
// the state lists of the old one are not used again.
TEST_F(AnimatorTest, NewControllerBringsItsOwnParametersAndTransitions) {
  auto swapped = std::make_shared<AnimatorController>(*controller);
  std::reverse(swapped->parameters.begin(), swapped->parameters.end());
  const int last = static_cast<int>(swapped->parameters.size()) - 1;
  for (AnimatorTransition& t : swapped->layers[0].transitions)
    for (AnimatorCondition& c : t.conditions) c.parameter = last - c.parameter;
  // No way into Caught any more; Running leaves for Caught's place only on its own condition.
  std::erase_if(swapped->layers[0].transitions,
                [](const AnimatorTransition& t) { return t.from == AnimatorTransition::kAnyState; });
  Body b = MakeBody();
  b.animator->SetBool("run", true);
  engine.Tick(0.05f);
  ASSERT_EQ(StateOf(*b.animator), "Running");
  b.animator->SetController(swapped);
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Idle") << "starts again from the defaults";
  b.animator->SetBool("run", true);
  b.animator->SetBool("becatch", true);
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Running");
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Running") << "the old controller's any-state transition is gone";
  EXPECT_TRUE(b.animator->GetBool("becatch"));
  b.animator->SetBool("run", false);
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Idle");
  b.animator->SetController(controller);
  b.animator->SetBool("becatch", true);
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Caught") << "and back on the first one";
}

// A state left alone tries no transition until something it depends on changes: a Play into
// another state, a parameter that changes value, a new start from the defaults.
TEST_F(AnimatorTest, TransitionsAreTriedAgainAfterAPlayOrAParameterChange) {
  Body b = MakeBody();
  for (int i = 0; i < 3; ++i) engine.Tick(0.05f);
  ASSERT_EQ(StateOf(*b.animator), "Idle");
  b.animator->Play("Running");  // run is false: Running leaves for Idle at the next step
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Idle");
  b.animator->SetBool("run", true);
  b.animator->SetBool("run", false);  // changed and back within the frame
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Idle");
  b.animator->SetBool("run", false);  // the value it has
  b.animator->SetBool("run", true);
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Running");
  b.go->SetActive(false);
  b.go->SetActive(true);  // starts again from the defaults: Idle with run false
  b.animator->SetBool("becatch", true);
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Caught");
  EXPECT_FALSE(b.animator->GetBool("run"));
}

// The same past the 64th parameter.
TEST_F(AnimatorTest, TransitionOnALateParameterIsTriedWhenItChanges) {
  auto wide = std::make_shared<AnimatorController>(*controller);
  for (int i = 0; i < 70; ++i) {
    AnimatorParameter p{"p", false};
    p.name += std::to_string(i);
    wide->parameters.push_back(std::move(p));
  }
  const int late = static_cast<int>(wide->parameters.size()) - 1;
  for (AnimatorTransition& t : wide->layers[0].transitions)
    if (t.from == wide->layers[0].FindState("Idle")) t.conditions = {{late, true}};
  Body b = MakeBody();
  b.animator->SetController(wide);
  for (int i = 0; i < 3; ++i) engine.Tick(0.05f);
  ASSERT_EQ(StateOf(*b.animator), "Idle");
  b.animator->SetBool("run", true);
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Idle");
  b.animator->SetBool("p69", true);
  engine.Tick(0.05f);
  EXPECT_EQ(StateOf(*b.animator), "Running");
}

// A caller's mark of the values it left holds while nothing could have moved them: the same
// animator, no parameter changed since, the same name. FindBool reads without a warning.
TEST_F(AnimatorTest, MarkHoldsUntilAParameterChangesOrTheAnimatorStartsAgain) {
  Body b = MakeBody();
  Body other = MakeBody("Other");
  const TextKey run = KeyOf("run");
  struct Case {
    const char* what;
    std::function<void()> change;
    bool holds;
  };
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"a step", [&] { engine.Tick(0.05f); }, true},
      {"the value it has", [&] { b.animator->SetBool("run", true); }, true},
      {"another animator's parameter", [&] { other.animator->SetBool("becatch", true); }, true},
      {"an unknown parameter", [&] { b.animator->SetBool("nope", true); }, true},
      {"another parameter", [&] { b.animator->SetBool("becatch", !b.animator->GetBool("becatch")); }, false},
      {"changed and back", [&] { b.animator->SetBool("run", false); b.animator->SetBool("run", true); }, false},
      {"deactivated and back", [&] { b.go->SetActive(false); b.go->SetActive(true); }, false},
      {"the same controller again", [&] { b.animator->SetController(controller); }, false},
  };
  for (const Case& c : cases) {
    b.animator->SetBool("run", true);
    AnimatorMark mark;
    EXPECT_FALSE(mark.Holds(*b.animator, run)) << "an empty mark";
    mark.Set(*b.animator, run);
    c.change();
    EXPECT_EQ(mark.Holds(*b.animator, run), c.holds) << c.what;
    EXPECT_FALSE(mark.Holds(*b.animator, KeyOf("idle"))) << c.what;
    EXPECT_FALSE(mark.Holds(*other.animator, run)) << c.what;
  }
  engine.Tick(0.05f);
  Debug::Sink().Clear();
  bool value = true;
  EXPECT_FALSE(b.animator->FindBool("nope", &value));
  ASSERT_TRUE(b.animator->FindBool("idle", &value));
  EXPECT_TRUE(value);
  b.go->SetActive(false);
  EXPECT_FALSE(b.animator->FindBool("idle", &value)) << "not running: nothing to read";
  EXPECT_TRUE(Debug::Sink().Entries().empty());
}

// The per-frame state check answers as the snapshot does, for every way of naming a state, on
// both layers, past the end of a clip and on a layer that does not exist (warned about once).
TEST_F(AnimatorTest, CurrentStateCheckAnswersAsTheSnapshot) {
  Body b = MakeBody();
  b.animator->Play("Smile", "Face", 0.25f);
  const char* names[] = {"Idle", "Running", "Land", "Base Layer.Land", "Face.Land", "Smile", "Face.Smile",
                         "Base Layer.Smile", "Base Layer", "", "Lan", "Base Layer.Lan"};
  for (float t : {0.0f, 0.5f, 1.7f}) {
    b.animator->Play("Land", "Base Layer", t);  // 0.5 s, not looping: stays at 1 past the end
    for (int layer : {0, 1, 2}) {
      for (const char* name : names) {
        const AnimatorStateInfo info = b.animator->GetCurrentAnimatorStateInfo(layer);
        float n = -1;
        const bool is = b.animator->CurrentStateIs(layer, name, &n);
        EXPECT_EQ(is, info.IsName(name)) << layer << " " << name << " at " << t;
        if (is) EXPECT_EQ(n, info.normalizedTime) << layer << " " << name << " at " << t;
        else EXPECT_EQ(n, -1.0f) << "left as it was";
      }
    }
  }
  EXPECT_TRUE(b.animator->CurrentStateIs(0, "Land"));
  EXPECT_EQ(Debug::Sink().Count("has no layer 2"), 1u);
}
