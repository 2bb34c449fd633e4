/*
 * Drives the UI controller through a built game scene and checks the results in panels, texts,
 * PlayerPrefs, log lines and analytics records. Nearly every test builds a FlowScene with a stored
 * level and, where it matters, a money amount, calls the controller's handlers directly as a
 * button would, and steps frames when a tween or an ad reward needs time. PlayerPrefs, the
 * AdsManager callback list and the debug sink are shared state, so a test that counts log lines
 * clears the sink first. The ad path needs a fixed order: the double button registers a callback,
 * the reward is delivered by hand, and the payment shows after a further frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_methods.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIDeBug.h"
#include "game/ui/UIbase.h"
#include "sdk/local_analytics.h"
#include "sdk/services.h"
#include "tests/game/flow/flow_scene.h"

using engine::Vector3;

namespace {

// The Animator's flag is separate from the panel's active state, so the tests check the two
// independently: a panel can be switched on without being told to show.
bool ShowFlag(const engine::Ref<engine::GameObject>& panel) {
  return panel->GetComponent<engine::Animator>()->GetBool("show");
}

struct RowView {
  std::string text;
  std::string sprite;
  engine::Color outline;
  engine::Color color;
};

// Copies the values out, so the result is a snapshot that later changes to the row do not touch.
// The sprite comes from the row's own object, while the outline sits on the object of the name
// text. The index must be below RankBase.size().
RowView Row(const UIcontrol& ui, std::size_t i) {
  const UIbase& row = *ui.RankBase[i];
  return {row.Name->text, row.gameObject().GetComponent<engine::Image>()->sprite,
          row.Name->gameObject().GetComponent<engine::Outline>()->effectColor, row.Name->color};
}

// The name colour expected on a row filled by a runner other than the main one. It is compared for
// equality, so the digits must match those the controller uses.
const engine::Color kOtherRow{0.3529412f, 0.38431373f, 0.40392157f, 1.0f};

// Analytics kept in memory in the scene's engine, which shuts it down when it goes; the ad SDK is
// the uninitialised stand-in, so no ad is ever ready and the reward is delivered by hand.
class MemoryAnalytics {
 public:
  static void Install() {
    sdk::LocalAnalytics::Options o;
    o.writeFile = false;
    sdk::Services::Install(nullptr, std::make_unique<sdk::LocalAnalytics>(std::move(o)));
  }

  // The level texts of the level-complete events, in order.
  static std::vector<std::string> Completed() {
    // Duplicates are kept and the order is that of logging, so a test can tell one completion from
    // two.
    std::vector<std::string> out;
    for (const auto& r : sdk::Services::LocalEvents()->Records()) {
      if (r.kind != sdk::AnalyticsRecord::Kind::Progression) continue;
      // Reading through a const json object cannot insert a missing key, so a progression line
      // must hold "status", and a complete one "level", before it is indexed here.
      const nlohmann::json j = nlohmann::json::parse(r.line);
      if (j["status"] == "complete") out.push_back(j["level"]);
    }
    return out;
  }
};

// The SDK's reward for the manager's own placement.
void Reward() {
  // The handler is called directly with the placement id the manager itself holds. The callers
  // then run one frame before they look at the money or the level.
  sdk::AdEventArgs e;
  e.placementId = AdsManager::Instance()->adsRewardedId;
  AdsManager::Instance()->onReward(sdk::Services::Ads(), e);
}

TEST(Screens, WakeReadsMoneyRowsAndHidesTheDangerOverlay) {
  FlowScene s(1, 250);
  EXPECT_EQ(UIcontrol::Instance, engine::Ref<UIcontrol>(s.ui));
  EXPECT_EQ(s.ui->m_kNowMoney, 250);
  EXPECT_EQ(s.ui->moneytext->text, "250");
  ASSERT_EQ(s.ui->RankBase.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(s.ui->RankBase[i]->gameObject().name(), "Row" + std::to_string(i));
  // The overlay is hidden by alpha alone: it keeps its full red, so the flash has just one channel
  // to animate.
  const engine::Color red = s.ui->m_redImage->color;
  EXPECT_EQ(red, engine::Color(1, 0, 0, 0));
}

TEST(Screens, NamePoolNeverRepeatsAndAnEmptyPoolIsSafe) {
  FlowScene s(1);
  UIcontrol& ui = *s.ui;
  ui.Init();
  std::set<std::string> drawn;
  // One draw for each entry of the list. With n distinct names, n draws give the full set only if
  // no name comes twice, and the pool must then be empty.
  for (std::size_t i = 0; i < ui.AI_Names.size(); ++i) drawn.insert(ui.GetRandomName());
  EXPECT_EQ(drawn, std::set<std::string>(ui.AI_Names.begin(), ui.AI_Names.end()));
  EXPECT_TRUE(ui.NowTurnAI_Name.empty());

  engine::Debug::Sink().Clear();
  // Drawing from the empty pool gives an empty string and one log line instead of failing. The
  // sink was cleared just before, so the count covers this call alone.
  EXPECT_EQ(ui.GetRandomName(), "");
  EXPECT_EQ(engine::Debug::Sink().Count("NowTurnAI_Name is empty"), 1u);

  ui.Init();
  // A second Init refills the pool with the whole list in its original order.
  EXPECT_EQ(ui.NowTurnAI_Name, ui.AI_Names);
}

TEST(Screens, ShowWinBackRanksRewardsAndFillsRows) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    int mainRow;  // -1: the main runner is not among the first four
    const char* reward;
    const char* doubled;
    std::size_t fillers;
  };
  // The place in the finishing order picks the reward: 200, 100, 50 or 10 for the first four, with
  // the second text at twice that. In "second of three" the main runner is at index 1, which gives
  // 100 and 200, and the fourth row is left over for one filler name.
  const Case cases[] = {
      {"alone", {"Me"}, 0, "200", "400", 3},
      {"second of three", {"Zed", "Me", "Yan"}, 1, "100", "200", 1},
      {"third", {"Zed", "Yan", "Me", "Xu"}, 2, "50", "100", 0},
      {"fourth", {"Zed", "Yan", "Xu", "Me"}, 3, "10", "20", 0},
      {"fifth of five", {"Zed", "Yan", "Xu", "Wu", "Me"}, -1, "7", "14", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlowScene s(1);
    UIcontrol& ui = *s.ui;
    // Marker texts that no rank produces. In the "fifth of five" case they must survive, which
    // shows that a main runner outside the four rows leaves both texts alone. In the other cases
    // they must be overwritten.
    ui.rewardtext->text = "7";
    ui.doubletext->text = "14";
    // Copied before the call, because drawing a filler name removes it from the pool and the name
    // could no longer be looked up there.
    const std::vector<std::string> poolBefore = ui.NowTurnAI_Name;

    ui.ShowWinBack("Me", c.names);
    EXPECT_TRUE(ui.endUI->activeSelf());
    EXPECT_TRUE(ui.winback->activeSelf());
    EXPECT_TRUE(ShowFlag(ui.winback));
    EXPECT_FALSE(ui.lostback->activeSelf());
    EXPECT_EQ(ui.rewardtext->text, c.reward);
    EXPECT_EQ(ui.doubletext->text, c.doubled);
    // This object in the first row is shown when the main runner won and hidden for any other
    // place.
    EXPECT_EQ(ui.RankBase[0]->GJobject->activeSelf(), c.mainRow == 0);

    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      const RowView row = Row(ui, i);
      if (i >= c.names.size()) {
        // Filler rows take a name from the pool and keep their look.
        EXPECT_NE(std::find(poolBefore.begin(), poolBefore.end(), row.text), poolBefore.end()) << row.text;
        EXPECT_EQ(row.sprite, "row");
        continue;
      }
      // Runners keep their finishing order from the top row down. A fifth name has no row and is
      // dropped.
      EXPECT_EQ(row.text, c.names[i]);
      if (static_cast<int>(i) == c.mainRow) {
        EXPECT_EQ(row.sprite, ui.ChangeImage);
        EXPECT_EQ(row.outline, engine::Color::black());
        EXPECT_EQ(row.color, engine::Color::white());
      } else {
        EXPECT_EQ(row.sprite, ui.NormalImage);
        EXPECT_EQ(row.outline, engine::Color::white());
        EXPECT_EQ(row.color, kOtherRow);
      }
    }
    // Filler names are used up: "alone" fills rows 1 to 3, so the pool must be three names
    // shorter.
    EXPECT_EQ(ui.NowTurnAI_Name.size(), poolBefore.size() - c.fillers);

    // "No thanks" is hidden at once and grows in from 3 s to 4 s.
    engine::Transform& noThanks = ui.NoThanks->transform();
    EXPECT_EQ(noThanks.localScale(), Vector3::zero());
    // A frame is 0.02 s, so 3 s is frame 150 and 4 s is frame 200. Checking at 145 and 205 leaves
    // five frames of slack on either side of the growth.
    s.Frames(145);  // 2.9 s
    EXPECT_EQ(noThanks.localScale(), Vector3::zero());
    s.Frames(60);  // 4.1 s
    EXPECT_EQ(noThanks.localScale(), Vector3::one());
  }
}

TEST(Screens, ShowLostBackShowsTheLostPanel) {
  FlowScene s(1);
  s.ui->ShowLostBack();
  EXPECT_TRUE(s.ui->endUI->activeSelf());
  EXPECT_TRUE(s.ui->lostback->activeSelf());
  EXPECT_TRUE(ShowFlag(s.ui->lostback));
  EXPECT_FALSE(s.ui->winback->activeSelf());
}

TEST(Screens, NextLevelStoresTheNextLevelAndRebuilds) {
  struct Case {
    int stored;
    int storedAfter;
    const char* builtRoot;
  };
  // The stored level wraps to 1 after 3, and a stored 4 also goes to 1. The root's name shows that
  // the newly stored level is the one built, not the old one.
  const Case cases[] = {{1, 2, "Level2"}, {2, 3, "Level3"}, {3, 1, "Level1"}, {4, 1, "Level1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    FlowScene s(c.stored, 120);
    UIcontrol& ui = *s.ui;
    // Opens both result panels, leaves the start screen and turns on the game UI, so the checks
    // below see real changes rather than the state the scene began with.
    ui.ShowWinBack("Me", {"Me"});
    ui.lostback->SetActive(true);
    ui.startgame();
    ui.GameUI->SetActive(true);
    // Written to the store behind the controller's back, after the scene began with 120. A money
    // text of 320 proves that NextLevel reads the stored amount again.
    engine::PlayerPrefs::SetInt("NowMoney", 320);

    ui.NextLevel();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NowLevel", 0), c.storedAfter);
    ASSERT_TRUE(s.game->m_kGameSceneLv);
    EXPECT_EQ(s.game->m_kGameSceneLv->gameObject().name(), c.builtRoot);
    EXPECT_FALSE(ui.endUI->activeSelf());
    EXPECT_FALSE(ui.winback->activeSelf());
    EXPECT_FALSE(ui.lostback->activeSelf());
    EXPECT_FALSE(ShowFlag(ui.winback));
    EXPECT_FALSE(ShowFlag(ui.lostback));
    EXPECT_TRUE(ui.startUI->activeSelf());
    EXPECT_FALSE(ui.GameUI->activeSelf());
    // The object that carries the doubled reward must be available again for the next win, while
    // "No thanks" goes back to zero scale so that it can grow in anew.
    EXPECT_TRUE(ui.doubletext->transform().parent()->gameObject().activeSelf());
    EXPECT_EQ(ui.NoThanks->transform().localScale(), Vector3::zero());
    EXPECT_EQ(ui.moneytext->text, "320");
  }
}

TEST(Screens, RewardsPayAndAdvanceTheLevel) {
  struct Case {
    const char* name;
    bool doubled;
    int money;
    const char* reward;  // text of rewardtext (single) or doubletext (double)
    int moneyAfter;
  };
  // The amount is read from the visible text, so the cases also cover texts that are no usable
  // number: they pay 0, yet the level still advances. Sums stop at the top of the int range:
  // INT32_MAX - 100 plus 200 gives INT32_MAX, not a wrapped negative.
  const Case cases[] = {
      {"single", false, 0, "200", 200},
      {"double", true, 0, "400", 400},
      {"single, near the top", false, INT32_MAX - 100, "200", INT32_MAX},
      {"double, at the top", true, INT32_MAX, "400", INT32_MAX},
      {"single, not a number", false, 50, "lots", 50},
      {"double, too large to read", true, 50, "99999999999", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlowScene s(1, c.money, FlowFixtures(), MemoryAnalytics::Install);
    UIcontrol& ui = *s.ui;
    // Has to come before the text is replaced, since it writes 200 and 400 into the two texts
    // itself.
    ui.ShowWinBack("Me", {"Me"});
    (c.doubled ? ui.doubletext : ui.rewardtext)->text = c.reward;
    const engine::Ref<GameSceneLevel> before = s.game->m_kGameSceneLv;

    if (c.doubled) {
      ui.DoubleClick();
      // Frames alone must change nothing: the click has registered one callback, and neither the
      // level nor the panel moves until the reward arrives.
      s.Frames(3);
      EXPECT_TRUE(ui.winback->activeSelf()) << "no reward yet: the win panel stays";
      EXPECT_EQ(engine::PlayerPrefs::GetInt("NowLevel", 0), 1);
      EXPECT_EQ(AdsManager::successCallback().size(), 1u);
      Reward();
      s.Frames(1);
    } else {
      ui.SingleClick();
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NowMoney", -1), c.moneyAfter);
    EXPECT_EQ(ui.moneytext->text, std::to_string(c.moneyAfter));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NowLevel", 0), 2);
    ASSERT_TRUE(s.game->m_kGameSceneLv);
    EXPECT_NE(s.game->m_kGameSceneLv, before) << "the next level was built";
    EXPECT_EQ(s.game->m_kGameSceneLv->gameObject().name(), "Level2");
    EXPECT_FALSE(ui.winback->activeSelf());
    EXPECT_TRUE(ui.startUI->activeSelf());
    EXPECT_TRUE(ui.doubletext->transform().parent()->gameObject().activeSelf());
    // Both ways of collecting log one completion, under the level just won and not the one built
    // afterwards.
    EXPECT_EQ(MemoryAnalytics::Completed(), std::vector<std::string>{"Level1"});
    // The callback is gone after paying, so a later reward cannot pay for this win again.
    EXPECT_EQ(AdsManager::successCallback().size(), 0u);
  }
}

TEST(Screens, PressingDoubleTwiceRegistersOnceAndLogsTwice) {
  FlowScene s(2, 10, FlowFixtures(), MemoryAnalytics::Install);
  UIcontrol& ui = *s.ui;
  ui.ShowWinBack("Me", {"Zed", "Me"});
  ASSERT_EQ(ui.doubletext->text, "200");
  ui.DoubleClick();
  ui.DoubleClick();
  // The second press finds the callback already registered and adds none, but the completion event
  // is logged at each press, before any reward.
  EXPECT_EQ(AdsManager::successCallback().size(), 1u);
  EXPECT_EQ(MemoryAnalytics::Completed(), (std::vector<std::string>{"Level2", "Level2"}));
  Reward();
  s.Frames(1);
  // The second place is worth 200 when doubled, so 10 becomes 210. Two registered callbacks would
  // have given 410.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NowMoney", 0), 210) << "paid once";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NowLevel", 0), 3);
  // Extra frames would bring out a payment still waiting in a queue.
  s.Frames(2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NowMoney", 0), 210);
}

TEST(Screens, RetryRebuildsTheSameLevelAndLogsNothing) {
  FlowScene s(2, 30, FlowFixtures(), MemoryAnalytics::Install);
  UIcontrol& ui = *s.ui;
  ui.startgame();
  ui.GameUI->SetActive(true);
  ui.ShowLostBack();
  // The rebuilt root is again called "Level2", so the name cannot show a rebuild. Comparing with
  // the scene level held from before the retry can.
  const engine::Ref<GameSceneLevel> before = s.game->m_kGameSceneLv;

  ui.resetgame();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NowLevel", 0), 2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NowMoney", 0), 30);
  ASSERT_TRUE(s.game->m_kGameSceneLv);
  EXPECT_NE(s.game->m_kGameSceneLv, before);
  EXPECT_EQ(s.game->m_kGameSceneLv->gameObject().name(), "Level2");
  EXPECT_FALSE(ui.endUI->activeSelf());
  EXPECT_FALSE(ui.lostback->activeSelf());
  EXPECT_FALSE(ShowFlag(ui.lostback));
  EXPECT_TRUE(ui.startUI->activeSelf());
  EXPECT_FALSE(ui.GameUI->activeSelf());
  EXPECT_TRUE(MemoryAnalytics::Completed().empty());
}

TEST(Screens, RewardTextsReadAsPlainIntegers) {
  struct Case {
    const char* text;
    int value;
  };
  // Spaces and tabs around the number and one leading sign are accepted. Anything else makes the
  // whole text worth 0, so "12abc" is not read as 12. The int limits themselves are read, while
  // one step past either limit gives 0 rather than the nearest limit.
  const Case cases[] = {{"200", 200},       {" 42\t", 42},          {"+7", 7},     {"-5", -5},
                        {"", 0},            {"  ", 0},               {"abc", 0},    {"12abc", 0},
                        {"1e3", 0},         {"0x10", 0},             {"+-1", 0},    {"+", 0},
                        {"2147483647", INT32_MAX}, {"2147483648", 0}, {"-2147483648", INT32_MIN},
                        {"-2147483649", 0}, {"99999999999999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(UIcontrol::RewardValue(c.text), c.value) << '"' << c.text << '"';

  // Adding clamps at both ends of the int range: INT32_MAX - 1 plus 400 stays at INT32_MAX, and
  // INT32_MIN minus 5 stays at INT32_MIN.
  EXPECT_EQ(UIcontrol::AddMoney(100, 400), 500);
  EXPECT_EQ(UIcontrol::AddMoney(INT32_MAX - 1, 400), INT32_MAX);
  EXPECT_EQ(UIcontrol::AddMoney(INT32_MIN, -5), INT32_MIN);
  EXPECT_EQ(UIcontrol::AddMoney(-10, 4), -6);
}

TEST(Screens, AiMarkersMoveAndBadMarkerIdsAreLoggedOnce) {
  FlowScene s(1);
  UIcontrol& ui = *s.ui;
  ui.UpdateAISlider(0.5f, 2);
  // The position is progress times the travel length, here 0.5 * 390 = 195, along x alone.
  EXPECT_EQ(s.Marker(2)->GetComponent<engine::RectTransform>()->anchoredPosition, engine::Vector2(195.0f, 0.0f));

  engine::Debug::Sink().Clear();
  // Five calls with three different bad ids must log three lines, since an id already reported
  // stays quiet. The semicolon in the searched text marks the end of the number.
  for (int id : {6, -1, 6, 1000, -1}) ui.UpdateAISlider(0.9f, id);
  EXPECT_EQ(engine::Debug::Sink().Count("no marker 6;"), 1u);
  EXPECT_EQ(engine::Debug::Sink().Count("no marker -1;"), 1u);
  EXPECT_EQ(engine::Debug::Sink().Count("no marker 1000;"), 1u);
  for (int k = 0; k < 6; ++k) {
    // Marker 2 was moved above on purpose. The other five must not have been shifted by the bad
    // ids.
    if (k == 2) continue;
    EXPECT_EQ(s.Marker(k)->GetComponent<engine::RectTransform>()->anchoredPosition, engine::Vector2::zero()) << k;
  }

  ui.UpdatePlayerSlider(0.75f);
  EXPECT_FLOAT_EQ(ui.ThisSlider->value(), 0.75f);
  // A reset puts the player's slider and the markers back to the start and also hides the markers.
  ui.ResetSlider();
  EXPECT_EQ(ui.ThisSlider->value(), 0.0f);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(s.Marker(k)->GetComponent<engine::RectTransform>()->anchoredPosition, engine::Vector2::zero()) << k;
    EXPECT_FALSE(s.Marker(k)->activeSelf()) << k;
  }
}

TEST(Screens, AiMarkersFollowTheBarsChildrenAsTheyChange) {
  FlowScene s(1);
  UIcontrol& ui = *s.ui;
  auto at = [&](const engine::Ref<engine::GameObject>& marker) {
    return marker->GetComponent<engine::RectTransform>()->anchoredPosition.x;
  };
  // Called before any change to the bar, so a list of children remembered from this call would be
  // out of date in the calls that follow.
  ui.UpdateAISlider(0.5f, 0);
  const engine::Ref<engine::GameObject> first = s.Marker(0), second = s.Marker(1);
  EXPECT_FLOAT_EQ(at(first), 0.5f * UIcontrol::kMarkerTravel);

  // Marker 0 leaves the bar: index 0 is the old marker 1 from now on.
  first->transform().SetParent(nullptr);
  ui.UpdateAISlider(0.25f, 0);
  EXPECT_FLOAT_EQ(at(second), 0.25f * UIcontrol::kMarkerTravel);
  EXPECT_FLOAT_EQ(at(first), 0.5f * UIcontrol::kMarkerTravel);

  // A marker added at the end is found; one without a RectTransform is a missing reference.
  const int count = ui.AIParentInSlider->transform().childCount();
  // Appended last, so its index equals the child count taken just before: five markers remain,
  // which makes this one 5 and the bare one below 6.
  engine::Ref<engine::GameObject> added = engine::GameObject::Create("Marker", &ui.AIParentInSlider->transform());
  added->AddComponent<engine::RectTransform>();
  engine::Debug::Sink().Clear();
  ui.UpdateAISlider(1.0f, count);
  EXPECT_FLOAT_EQ(at(added), UIcontrol::kMarkerTravel);
  EXPECT_EQ(engine::Debug::Sink().Count("no marker"), 0u);
  engine::GameObject::Create("Bare", &ui.AIParentInSlider->transform());
  // An index that exists but lacks the component throws, unlike an index out of range, which is
  // logged and ignored.
  EXPECT_THROW(ui.UpdateAISlider(0.5f, count + 1), engine::MissingReference);
}

TEST(Screens, DangerFlashStartsStopsAndStartsAgain) {
  FlowScene s(1);
  UIcontrol& ui = *s.ui;
  engine::Image& red = *ui.m_redImage;

  // The second round proves that stopping leaves nothing behind that would keep the flash from
  // starting again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ui.ShowDangerEffect(true);
    ASSERT_TRUE(ui.m_RoteTween.IsActive());
    // Keeps its own handle to the tween, so that the test can still ask about it after the
    // controller has stopped the flash.
    const engine::Tween flash = ui.m_RoteTween;
    s.Frames(15);  // 0.3 s: fully up
    EXPECT_NEAR(red.color.a, 0.5f, 1e-4f);
    ui.ShowDangerEffect(true);  // a running flash keeps running
    EXPECT_EQ(ui.m_RoteTween, flash);
    s.Frames(15);  // yoyo: back down
    EXPECT_NEAR(red.color.a, 0.0f, 0.05f);
    // Another 0.16 s is about halfway up the next 0.3 s rise, well clear of the threshold. A flash
    // that ended after one cycle would still be near 0.
    s.Frames(8);
    EXPECT_GT(red.color.a, 0.05f) << "the flash loops";
    EXPECT_EQ(red.color.r, 1.0f);

    ui.ShowDangerEffect(false);
    EXPECT_FALSE(flash.IsActive());
    EXPECT_EQ(red.color.a, 0.0f);
    s.Frames(10);
    EXPECT_EQ(red.color.a, 0.0f) << "stopped stays off";
  }
  ui.ShowDangerEffect(false);  // nothing remembered: nothing to do
  EXPECT_EQ(red.color.a, 0.0f);
}

TEST(Screens, SettingsPanelScalesAndBlocksItsButtonMeanwhile) {
  FlowScene s(1);
  UIcontrol& ui = *s.ui;
  engine::Transform& panel = ui.setback->transform();
  ASSERT_EQ(panel.localScale().y, 0.0f);

  ui.SetbackDo();
  EXPECT_FALSE(ui.setbutton->interactable);
  // Two frames land inside the scaling, and six in all are enough to finish it.
  s.Frames(2);
  const float midway = panel.localScale().y;
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 1.0f);
  // If this call were queued or reversed the scaling, the panel would not end at full height with
  // its button usable again.
  ui.SetbackDo();  // during the scaling: nothing
  s.Frames(4);
  EXPECT_EQ(panel.localScale().y, 1.0f);
  EXPECT_TRUE(ui.setbutton->interactable);

  // The same handler closes an open panel, choosing the direction from the state the panel is in.
  ui.SetbackDo();
  s.Frames(6);
  EXPECT_EQ(panel.localScale().y, 0.0f);
  EXPECT_TRUE(ui.setbutton->interactable);
}

TEST(Screens, TogglesFlipTheirMark) {
  FlowScene s(1);
  UIcontrol& ui = *s.ui;
  struct Case {
    // Member pointers let one loop test both buttons: the handler, the flag it flips and the
    // button whose first child is the mark.
    void (UIcontrol::*click)();
    bool UIcontrol::*flag;
    engine::Ref<engine::GameObject> UIcontrol::*button;
  };
  for (const Case c : {Case{&UIcontrol::bgmclick, &UIcontrol::banbgm, &UIcontrol::bgmbutton},
                       Case{&UIcontrol::shockclick, &UIcontrol::banshock, &UIcontrol::shockbutton}}) {
    engine::GameObject& mark = (ui.*c.button)->transform().GetChild(0)->gameObject();
    // Three clicks show a real toggle: setting the flag once would pass the first check but fail
    // the second.
    for (bool expected : {true, false, true}) {
      (ui.*c.click)();
      EXPECT_EQ(ui.*c.flag, expected);
      EXPECT_EQ(mark.activeSelf(), expected);
    }
  }
}

TEST(Screens, StartAndDebugPanelsClose) {
  FlowScene s(1);
  UIcontrol& ui = *s.ui;
  ui.startgame();
  EXPECT_FALSE(ui.startUI->activeSelf());

  ui.DEBUGUI->SetActive(true);
  ui.CloseDebugUIClikc();
  EXPECT_FALSE(ui.DEBUGUI->activeSelf());

  ui.DEBUGUI->SetActive(true);
  UIDeBug& debug = *ui.DEBUGUI->GetComponent<UIDeBug>();
  // These three handlers must leave the panel open. Only the close handler, called after them, may
  // hide it.
  debug.OnChangeRoleModeClick();
  debug.OnChangeCameraClick();
  debug.OnMatchRoleAndAIClick();
  EXPECT_TRUE(ui.DEBUGUI->activeSelf());
  debug.OnCloseDebugUIClick();
  EXPECT_FALSE(ui.DEBUGUI->activeSelf());
}

TEST(Screens, HandlersAreBoundByName) {
  // No FlowScene is built here, so the types have to be registered by hand before the lookup.
  // Handlers are found by their text name, so renaming a method without its registration would
  // show up here as an empty result.
  RegisterFlowSceneTypes();
  for (const char* name : {"UIcontrol.startgame", "UIcontrol.SetbackDo", "UIcontrol.bgmclick", "UIcontrol.shockclick",
                           "UIcontrol.NextLevel", "UIcontrol.resetgame", "UIcontrol.SingleClick", "UIcontrol.DoubleClick", "UIcontrol.CloseDebugUIClikc", "UIDeBug.OnCloseDebugUIClick",
                           "GameEntrance.UIStartGame", "GameEntrance.ChangeCameraView", "GameEntrance.CloseAIClick",
                           "GameEntrance.ChangeMainPlayerBody", "GameEntrance.MatchAiAndMainPlayerBody",
                           "GameEntrance.CreateJobPolice", "GameEntrance.ShowRedEffect"})
    EXPECT_FALSE(engine::UiMethodRegistry::Instance().Lookup(name).empty()) << name;
}

}  // namespace
