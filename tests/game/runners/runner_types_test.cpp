/*
 * Loads a runner template, makes an instance and compares its fields with the values the template
 * holds, which proves that each name is registered and reaches the right member. It then runs Init
 * to show that a runner built from a template behaves like one built in code. The checks have to
 * run in that order, because Init overwrites some of the loaded values, such as the touch state.
 */
#include <gtest/gtest.h>

#include "engine/physics/register.h"
#include "engine/ui/register.h"
#include "game/runners/AnimationEventData.h"
#include "game/runners/PlayerAnimationEvent.h"
#include "tests/game/runners/runner_scene.h"

// Every name a runner template sets, read back from a template instance.
TEST(RunnerTypesTest, TemplateSetsTheRegisteredFields) {
  RunnerScene s;
  // The scene registers only game, animation and runner types. The template also uses physics and
  // UI components, so these must be known before it is loaded.
  engine::RegisterPhysicsTypes(engine::TypeRegistry::Instance());
  engine::RegisterUiTypes(engine::TypeRegistry::Instance());
  engine::Ref<engine::GameObject> go = engine::Instantiate(engine::Resources::Load("Role/TestMainPlayer"));
  // On failure the last log entry is printed, which usually names the fault.
  ASSERT_TRUE(go) << (engine::Debug::Sink().Entries().empty() ? "" : engine::Debug::Sink().Entries().back().text);

  Player& p = *go->GetComponent<Player>();
  engine::Transform& t = go->transform();
  EXPECT_EQ(p.m_speed, 6.5f);
  EXPECT_EQ(p.m_kPlayerType, PlayerType::ROLE);
  EXPECT_EQ(p.m_iBodyId, 1);
  ASSERT_EQ(p.m_Bodys.size(), 2u);
  // References in the template must point into the new instance, so they are compared with objects
  // found under this root.
  EXPECT_EQ(p.m_Bodys[1], engine::Ref<engine::GameObject>(t.Find("Bodies/Body1")->gameObject()));
  EXPECT_EQ(p.m_sRoleName, "Me");
  EXPECT_EQ(p.m_kNewPlayerAnimator, t.Find("Bodies/Body0")->gameObject().GetComponent<engine::Animator>());
  EXPECT_EQ(p.m_kNewAnimationClipType, Player::AnimationClipType::LOOKROUND);
  EXPECT_EQ(p.m_kPreRoleExcuteState, RoleExcuteState::RUN);
  // Read before Init, so this is the template's value and not one worked out from a route.
  EXPECT_EQ(p.m_kWalkForwardType, WalkForwardType::Down);
  EXPECT_EQ(p.m_kCatchEffect, t.Find("Cage"));
  EXPECT_EQ(p.m_kJobPoliceCreatePoint, t.Find("JobCreate"));
  EXPECT_EQ(p.m_kJobPoliceTargetPoint, t.Find("JobTarget"));
  EXPECT_EQ(p.m_fHideCatchTime, 3.5f);
  EXPECT_EQ(p.m_MaxHideBoxCount, 2);
  EXPECT_EQ(p.m_iThingkSeed, 30);
  EXPECT_EQ(p.m_iSeedMaxRangeCount, 4);
  EXPECT_EQ(p.m_iSeedMinRangeCount, 6);
  EXPECT_EQ(p.m_fAiThinkInverTime, 1.5f);
  EXPECT_EQ(p.m_fAiRunInverTime, 2.5f);
  // The wake step found the children.
  EXPECT_EQ(p.m_followTarget, t.Find("Follow"));
  // Instantiate has already run the wake step; no Init has been called on this runner yet.
  EXPECT_EQ(p.m_OverLapColler, engine::Ref<engine::GameObject>(t.Find("OverlapRay")->gameObject()));
  ASSERT_TRUE(p.m_kMainPlayerEmotion);
  EXPECT_EQ(p.m_kMainPlayerEmotion->m_Player, engine::Ref<Player>(p));

  TouchControl& touch = *go->GetComponent<TouchControl>();
  EXPECT_EQ(touch.m_kPlayer, engine::Ref<Player>(p));
  // Still the template's value here; the Init at the end puts it to NULL.
  EXPECT_EQ(touch.m_kTouchState, TouchControl::TouchState::REAPTING);

  Emoticon& e = *p.m_kMainPlayerEmotion;
  EXPECT_EQ(e.WinGameSprite, (std::vector<std::string>{"w1", "w2"}));
  EXPECT_EQ(e.EmojiDisplayTime, 1.5f);
  EXPECT_EQ(e.NextUpdateTime, 0.25f);
  EXPECT_TRUE(e.Emoji);
  EXPECT_EQ(e.Frame, engine::Ref<engine::GameObject>(t.Find("Emoticon/Frame")->gameObject()));

  engine::GameObject& body0 = t.Find("Bodies/Body0")->gameObject();
  // Components on a child body refer back up to the runner on the root, so links between levels of
  // the tree are covered too.
  EXPECT_EQ(body0.GetComponent<PlayerAnimationEvent>()->m_kPlayer, engine::Ref<Player>(p));
  EXPECT_EQ(body0.GetComponent<AnimationEventData>()->m_AnimationName, "Logged");
  EXPECT_EQ(body0.GetComponent<AnimationEventData>()->m_EventKeyTime, 0.25f);

  // Init on the template: body 1 comes up, Cage is the template's capture effect.
  s.SetRoute({{0, 0, 0}});
  // The game controller belongs to the scene and not to the template, so it is linked by hand
  // before Init.
  p.m_kGameEntrance = s.game;
  p.Init();
  // The template sets m_iBodyId to 1, so Init activates Body1 and takes its animator, even though
  // Body0 has one as well.
  EXPECT_TRUE(t.Find("Bodies/Body1")->gameObject().activeSelf());
  EXPECT_EQ(p.m_kPlayerAnmator, t.Find("Bodies/Body1")->gameObject().GetComponent<engine::Animator>());
  EXPECT_EQ(touch.m_kTouchState, TouchControl::TouchState::NULL);
}
