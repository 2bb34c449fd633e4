/*
 * Checks small scene props one at a time: an escape car, a cover, a rubbish cart, a timed effect,
 * a push and a label that turns with the camera. SetUp registers the component types and points
 * resource loading at the fixtures, so that Spawn can build the car and the cover from templates;
 * the other props are put together in code. Each test then ticks the engine in 0.02 s frames,
 * since timers, tweens and animators advance only there, and reads back transforms, active flags
 * or animator state.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/register.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/register.h"
#include "game/flow/GameEnums.h"
#include "game/props/AddForce.h"
#include "game/props/CarAnimation.h"
#include "game/props/CoverAi.h"
#include "game/props/EffectAction.h"
#include "game/props/LookAtCamera.h"
#include "game/props/PropTypes.h"
#include "game/props/RubishCar.h"
#include "game/triggers/TriggleBase.h"

using engine::Vector3;

namespace {

constexpr float kFrame = 0.02f;

class PropsTest : public ::testing::Test {
 protected:
  // Runs before each test, after the engine member has been built. The types must be registered
  // before a template that uses them is loaded, and the cache and log are cleared so that nothing
  // from an earlier test is found.
  void SetUp() override {
    auto& r = engine::TypeRegistry::Instance();
    RegisterGameEnums(r);
    engine::RegisterAnimTypes(r);
    engine::RegisterRenderTypes(r);
    RegisterPropTypes(r);
    engine::Application::SetAssetsPath(std::string(LD_TEST_FIXTURES) + "/game/triggers");
    engine::Resources::ClearCache();
    engine::Debug::Sink().Clear();
  }

  engine::GameObject& Spawn(const std::string& path) {
    engine::Ref<engine::GameObject> go = engine::Instantiate(engine::Resources::Load(path));
    // Throwing here ends the test with the template's path, where going on would dereference an
    // empty reference.
    if (!go) throw std::runtime_error("fixture template " + path + " did not build");
    return *go;
  }
  void Run(float seconds) {
    // Rounds to the nearest whole frame, so 1.9 s is 95 frames even if the float quotient comes
    // out slightly under.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) engine.Tick(kFrame);
  }

  engine::Engine engine;
};

// --- escape car ---

using CarState = CarAnimation::CarStatueType;

TEST_F(PropsTest, CarTemplateFieldsAndStartFindAnimator) {
  CarAnimation& car = *Spawn("Role/Car").GetComponent<CarAnimation>();
  EXPECT_EQ(car.m_fCarSpeed, 5.0f);
  EXPECT_TRUE(car.OpenDoor);
  // The car looks up its animator in Start, which runs with the first frame; before that tick
  // m_CarAnimator can't be relied on.
  engine.Tick(kFrame);
  ASSERT_TRUE(car.m_CarAnimator);
  EXPECT_EQ(car.m_CarAnimator->gameObject().name(), "Car_anima");
  EXPECT_EQ(car.m_kCarSTatueType, CarState::Wait);
}

TEST_F(PropsTest, CarStatesSetTheJumpAndOpenBools) {
  struct Case {
    std::vector<CarState> sequence;
    bool jump, open;
  };
  // JumpIn and OpenDor each set their own bool and clear the other's, and Drive clears both. The
  // two-step cases show that the bool from the first state does not linger.
  const Case cases[] = {
      {{CarState::OpenDor}, false, true},
      {{CarState::JumpIn}, true, false},
      {{CarState::JumpIn, CarState::OpenDor}, false, true},
      {{CarState::OpenDor, CarState::JumpIn}, true, false},
      {{CarState::OpenDor, CarState::Drive}, false, false},
      {{CarState::JumpIn, CarState::Drive}, false, false},
  };
  for (const Case& c : cases) {
    CarAnimation& car = *Spawn("Role/Car").GetComponent<CarAnimation>();
    engine.Tick(kFrame);
    for (CarState s : c.sequence) car.SetCarAnimationType(s);
    SCOPED_TRACE(::testing::Message() << "last state " << static_cast<int>(c.sequence.back()));
    EXPECT_EQ(car.m_kCarSTatueType, c.sequence.back());
    EXPECT_EQ(car.m_CarAnimator->GetBool("Jump"), c.jump);
    EXPECT_EQ(car.m_CarAnimator->GetBool("Open"), c.open);
  }
}

TEST_F(PropsTest, CarDrivesAlongItsOwnForwardOnlyWhileDriveTimeRemains) {
  engine::GameObject& go = Spawn("Role/Car");
  go.transform().SetEulerAngles({0, 90, 0});  // forward is world +x
  CarAnimation& car = *go.GetComponent<CarAnimation>();
  engine.Tick(kFrame);

  // Drive before any landing: no drive time, no movement.
  car.SetCarAnimationType(CarState::Drive);
  // A second of driving with an empty timer must leave the car at x 0.
  Run(1.0f);
  EXPECT_NEAR(go.transform().position().x, 0.0f, 1e-5f);

  car.SetCarAnimationType(CarState::JumpIn);
  EXPECT_EQ(car.RemainingDriveTime(), 4.0f);
  Run(1.0f);  // not driving: the timer does not run down
  EXPECT_EQ(car.RemainingDriveTime(), 4.0f);
  EXPECT_NEAR(go.transform().position().x, 0.0f, 1e-5f);

  car.SetCarAnimationType(CarState::Drive);
  Run(2.0f);
  // 2 s at speed 5 is 10 units. The tolerance allows one frame's travel, 5 × 0.02 = 0.1, plus a
  // little rounding.
  EXPECT_NEAR(go.transform().position().x, 10.0f, 0.11f);
  // A landing while driving gives the full 4 s again.
  car.SetCarAnimationType(CarState::JumpIn);
  EXPECT_EQ(car.RemainingDriveTime(), 4.0f);
  car.SetCarAnimationType(CarState::Drive);
  // The landing set the timer back to 4 s and did not add to the 2 s left, so only 4 of these 6 s
  // move the car: 10 + 4 × 5 = 30. Adding would have ended at 40.
  Run(6.0f);
  Vector3 p = go.transform().position();
  EXPECT_NEAR(p.x, 30.0f, 0.11f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  // Running out of drive time stops the movement but leaves the state at Drive.
  EXPECT_EQ(car.m_kCarSTatueType, CarState::Drive);
}

TEST_F(PropsTest, CarWithoutAnimatorChildIsATemplateFault) {
  CarAnimation& car = *Spawn("Role/CarWithoutBody").GetComponent<CarAnimation>();
  engine.Tick(kFrame);
  EXPECT_TRUE(engine::Debug::Sink().Contains("Car_anima"));
  // Start only logs the missing child; the throw comes later, when a state change needs the
  // animator. The animator is used before the timer is loaded, so the drive time below stays 0.
  EXPECT_THROW(car.SetCarAnimationType(CarState::JumpIn), engine::MissingReference);
  // The operation stopped at the missing controller: no drive time was loaded.
  EXPECT_EQ(car.RemainingDriveTime(), 0.0f);
}

// --- cover ---

TEST_F(PropsTest, CoverPlaysTheStateOfItsStatue) {
  struct Case {
    std::vector<CoverStatue> sequence;
    const char* state;
  };
  const Case cases[] = {
      {{CoverStatue::OPEN}, "open_2"},
      {{CoverStatue::OPEN, CoverStatue::CLOSE}, "Close"},
      {{CoverStatue::OPEN, CoverStatue::OPEN}, "open_2"},
      {{CoverStatue::CLOSE, CoverStatue::OPEN}, "open_2"},
  };
  for (const Case& c : cases) {
    CoverAi& cover = *Spawn("Role/Cover").GetComponent<CoverAi>();
    // Already set before the first frame, unlike the car's animator, so PlayAnimation can be
    // called straight after spawning.
    ASSERT_TRUE(cover.m_CoverAnimator);
    for (CoverStatue s : c.sequence) cover.PlayAnimation(s);
    // The animator's current state is read after a tick. When several calls come before it, the
    // last one decides: OPEN then CLOSE shows "Close".
    engine.Tick(kFrame);
    SCOPED_TRACE(c.state);
    EXPECT_EQ(cover.m_CoverStatue, c.sequence.back());
    EXPECT_TRUE(cover.m_CoverAnimator->GetCurrentAnimatorStateInfo(0).IsName(c.state));
  }
}

// --- rubbish cart ---

TEST_F(PropsTest, CartCarriesVolumeAndHideColliderAlongXOnly) {
  engine::Scene& scene = engine.scene();
  engine::GameObject& cart = scene.CreateGameObject("Cart");
  engine::GameObject& volume = scene.CreateGameObject("CartTriggle");
  engine::GameObject& hide = scene.CreateGameObject("CartHide");
  // The volume starts at x 3 and the hide collider at x -4 while the cart is at 0. From the first
  // frame both must have the cart's own x, so these starting offsets are not kept, while y and z
  // stay as set here.
  volume.transform().SetPosition({3, 1.5f, -2});
  hide.transform().SetPosition({-4, 0.25f, 7});
  TriggleBase& trig = volume.AddComponent<TriggleBase>();
  RubishCar& rc = cart.AddComponent<RubishCar>();
  rc.m_kTriggleMoveTarget = &trig;
  rc.m_kHideCollder = &hide.transform();
  rc.MoveX = -12;

  rc.SetMoveRubishCar();
  // 600 frames are 12 s, 2 s more than the roll, so the loop also covers the cart standing at its
  // end.
  for (int frame = 0; frame < 600; ++frame) {
    engine.Tick(kFrame);
    float x = cart.transform().position().x;
    ASSERT_EQ(volume.transform().position().x, x);
    ASSERT_EQ(hide.transform().position().x, x);
    ASSERT_EQ(volume.transform().position().y, 1.5f);
    ASSERT_EQ(volume.transform().position().z, -2.0f);
    ASSERT_EQ(hide.transform().position().y, 0.25f);
    ASSERT_EQ(hide.transform().position().z, 7.0f);
    // Frame 249 is the 250th tick, 5 s in and halfway through the roll; a roll that took half the
    // time would already be at -12.
    if (frame == 249) {
      EXPECT_GT(x, -12.0f) << "the roll lasts 10 s";
    }
  }
  EXPECT_EQ(cart.transform().position().x, -12.0f);
}

// --- effect ---

TEST_F(PropsTest, EffectSwitchesOffAfterItsTimeAndSetShowRestartsIt) {
  engine::Scene& scene = engine.scene();
  engine::GameObject& holder = scene.CreateGameObject("EffectHolder");
  engine::GameObject& fx = scene.CreateGameObject("Smoke", &holder.transform());
  engine::ParticleSystem& ps = fx.AddComponent<engine::ParticleSystem>();
  EffectAction& effect = fx.AddComponent<EffectAction>();
  EXPECT_EQ(effect.m_fActiveTime, 2.0f);

  Run(1.9f);
  EXPECT_TRUE(fx.activeSelf());
  // Brings the total to 2.1 s, past the 2 s limit. The effect switches its parent off along with
  // itself.
  Run(0.2f);
  EXPECT_FALSE(fx.activeSelf());
  EXPECT_FALSE(holder.activeSelf());

  // The owner brings the holder back; SetShow switches the effect itself on for another 2 s.
  holder.SetActive(true);
  effect.SetShow();
  EXPECT_TRUE(fx.activeInHierarchy());
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(effect.m_fActiveTime, 2.0f);
  Run(1.9f);
  EXPECT_TRUE(fx.activeSelf());
  Run(0.2f);
  EXPECT_FALSE(fx.activeSelf());
  EXPECT_FALSE(holder.activeSelf());
}

TEST_F(PropsTest, EffectWithoutParentSwitchesItselfOffAndReportsTheFault) {
  engine::GameObject& fx = engine.scene().CreateGameObject("LoneSmoke");
  // The time is shortened after the component is added but before the first frame, so the 0.2 s
  // run below covers the whole 0.1 s.
  fx.AddComponent<EffectAction>().m_fActiveTime = 0.1f;
  Run(0.2f);
  EXPECT_FALSE(fx.activeSelf());
  EXPECT_TRUE(engine::Debug::Sink().Contains("LoneSmoke"));
}

// --- push ---

TEST_F(PropsTest, PushMovesThirtyUnitsPerSecondAlongLocalMinusX) {
  struct Case {
    float time;
    float distance;
  };
  // Distance is 30 × time, so 0.5 s moves the object from z 3 to z 18, and a time of 0 leaves it
  // in place.
  const Case cases[] = {{1.0f, 30.0f}, {0.5f, 15.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    engine::GameObject& go = engine.scene().CreateGameObject("Pushed");
    go.transform().SetPosition({1, 2, 3});
    go.transform().SetEulerAngles({0, 90, 0});  // local -x is world +z
    go.AddComponent<AddForce>().m_time = c.time;
    // Runs longer than the longest push, so an object that failed to stop would be too far. One
    // frame covers 0.6 units, so the 0.001 tolerance also rules out an extra frame of movement.
    Run(2.0f);
    SCOPED_TRACE(c.time);
    Vector3 p = go.transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, 3.0f + c.distance, 1e-3f);
    engine.scene().DestroyImmediate(&go);
  }
}

TEST_F(PropsTest, PingPongAlternatesLocalXEveryLegWithoutEnd) {
  engine::GameObject& parent = engine.scene().CreateGameObject("Rail");
  parent.transform().SetPosition({100, 0, 0});
  engine::GameObject& go = engine.scene().CreateGameObject("Paddle", &parent.transform());
  AddForce& push = go.AddComponent<AddForce>();
  // Turns off the push, which also moves along local x and would disturb the positions checked
  // below.
  push.m_time = 0;
  push.wodepingpong(0.0f, 2.0f);
  // A frame is longer than one 0.01 s leg, so every frame ends one leg and starts the next.
  for (int frame = 0; frame < 200; ++frame) {
    engine.Tick(kFrame);
    // The first leg ends at 2 and the next at 0, so even frames read 2 and odd ones 0. The parent
    // at x 100 would show up here if the legs were run in world space.
    ASSERT_EQ(go.transform().localPosition().x, frame % 2 == 0 ? 2.0f : 0.0f) << "frame " << frame;
  }
}

// --- facing the camera ---

TEST_F(PropsTest, LookAtCameraTakesTheMainCameraRotation) {
  engine::GameObject& cam = engine.scene().CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  cam.transform().SetEulerAngles({25, -140, 10});
  engine::GameObject& label = engine.scene().CreateGameObject("Label");
  label.transform().SetPosition({4, 1, -3});
  label.AddComponent<LookAtCamera>();
  engine.Tick(kFrame);
  // The label copies the camera's rotation, roll included, and does not turn to point at the
  // camera's position; its own position must not change.
  EXPECT_LT(engine::Quaternion::Angle(label.transform().rotation(), cam.transform().rotation()), 0.05f);
  EXPECT_EQ(label.transform().position(), Vector3(4, 1, -3));
}

}  // namespace
