/*
 * Runs the ad manager against the local ad and analytics SDKs in simulated time and checks what it
 * requests, logs and reports. The fixture builds an engine, installs the SDKs and creates one
 * manager; a frame is then an engine tick followed by an SDK pump, so an event raised in a pump
 * meets the manager's update one frame later. Results are read back from the SDK's call list, the
 * analytics records and the debug log. Reward actions pass through the static
 * AdsManager::successCallback(), which the frame update empties. Start has to come before frames
 * are advanced, because it installs the SDKs.
 */
#include "game/services/AdsManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "../../sdk/sdk_test_util.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/core.h"
#include "engine/core/engine.h"
#include "game/services/ServiceTypes.h"
#include "sdk/local_ad_mediation.h"
#include "sdk/local_analytics.h"
#include "sdk/services.h"

namespace {

using namespace sdktest;
using sdk::AdCall;
using sdk::AdFormat;

// An ad record cut down to the four fields the tests compare. The level is kept as text, as in the
// record, so level 3 is compared as "3".
struct AdEvent {
  std::string action, type, level, placement;
};

class AdsManagerTest : public ::testing::Test {
 protected:
  // One simulated frame at 60 per second. Both the engine and the SDK advance by this step, so no
  // test waits for real time.
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine_.emplace();  // first: the prefs and the SDKs below are the engine's own
    engine::Debug::Sink().Clear();
    // The store path moves into the temporary folder before DeleteAll, so the wipe applies to this
    // test's own prefs.
    engine::PlayerPrefs::SetStorePath((dir.path() / "prefs.json").string());
    engine::PlayerPrefs::DeleteAll();
  }
  // Takes things down in the order manager, SDKs, engine: the manager still needs the SDK to
  // unsubscribe from, and the SDKs still need the engine that holds them.
  void TearDown() override {
    engine_->ResetScene();  // the manager unsubscribes from the SDK it subscribed to
    sdk::Services::Shutdown();
    engine_.reset();
  }

  // Time is in seconds: a latency of 0.1 is about 6 frames. A fill of 1.0 lets loads succeed,
  // while 0.0 makes them fail with "no fill".
  static sdk::SimulationConfig Sim(double latency = 0.1, double fill = 1.0, double play = 2.0) {
    sdk::SimulationConfig c;
    c.adLatencySeconds = latency;
    c.fillRate = fill;
    c.adPlaySeconds = play;
    return c;
  }
  // The local SDKs with `sim`, initialised, and an engine that pumps them every frame as the
  // front ends do; then one ad manager, awake.
  void Start(sdk::SimulationConfig sim = Sim(), int nowLevel = 1) {
    // ASSERT_TRUE returns from the enclosing function on failure, which is why this helper has to
    // return void.
    ASSERT_TRUE(sdk::Services::InstallLocal(TestSettings(sim), dir.str()));
    sdk::Services::Ads().Init(kAppId, kAppKey);
    sdk::Services::Analytics().Initialize();
    // The level is stored before the manager exists, so the manager's first frame already finds
    // it.
    engine::PlayerPrefs::SetInt("NowLevel", nowLevel);
    manager = NewManager("Ads");
  }
  AdsManager* NewManager(const std::string& name) {
    return &engine_->scene().CreateGameObject(name).AddComponent<AdsManager>();
  }
  // Each frame as the front ends run it: the engine's tick, then the SDK pump.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The tick comes first. A reward raised by the pump below therefore waits for the next tick,
      // and the rewarded video test measures exactly that gap of one frame.
      engine_->Tick(kFrame);
      sdk::Services::Pump(kFrame);
    }
  }
  // Adding 0.5 rounds to the nearest frame. As a float, 1/60 is slightly too large, so 0.3 s
  // divides to just under 18 and would be cut to 17 without it.
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

  static sdk::LocalAdMediation& Ads() { return *sdk::Services::LocalAds(); }
  // Counts over the whole call list since the install, so tests compare before and after. A call
  // without a format compares unequal to any format and is left out.
  static std::size_t Calls(AdCall call, AdFormat format) {
    std::size_t n = 0;
    for (const auto& c : Ads().Calls())
      if (c.call == call && c.format == format) ++n;
    return n;
  }
  static std::vector<AdEvent> AdEvents() {
    std::vector<AdEvent> out;
    for (const auto& r : sdk::Services::LocalEvents()->Records()) {
      // The session start is recorded in the same list, so records of other kinds are skipped
      // before their fields are read.
      if (r.kind != sdk::AnalyticsRecord::Kind::Ad) continue;
      const nlohmann::json j = nlohmann::json::parse(r.line);
      out.push_back({j["action"], j["ad_type"], j["level"], j["placement"]});
    }
    return out;
  }
  static std::size_t AdEventCount(const std::string& action) {
    std::size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const AdEvent& e : AdEvents()) n += e.action == action;
    return n;
  }

  // Declared before the engine and so destroyed after it, because the engine's prefs file lies in
  // this folder.
  TempDir dir;
  std::optional<engine::Engine> engine_;
  // Not owned here: the manager is a component in the engine's scene and ends with ResetScene in
  // TearDown.
  AdsManager* manager = nullptr;
};

// Follows the manager from creation to a scene unload: the ids are set at once, the loads go out
// in the first frame, and a rival manager is removed in its own first frame.
TEST_F(AdsManagerTest, StartLoadsBothAdsAndTheInstanceSurvivesSceneLoads) {
  Start();
  EXPECT_EQ(AdsManager::Instance().Get(), manager);
  EXPECT_EQ(manager->adsRewardedId, kRewardedId);
  EXPECT_EQ(manager->adsInterstitialId, kInterstitialId);
  EXPECT_EQ(Ads().CallCount(AdCall::Load), 0u) << "loading waits for the start step";

  Frames(1);
  // 17 is 8 rewarded handlers plus 9 interstitial ones, the same set as the rows of the table in
  // the next test.
  EXPECT_EQ(Ads().HandlerCount(), 17u);
  std::vector<std::pair<AdFormat, std::string>> loads;
  for (const auto& c : Ads().Calls())
    if (c.call == AdCall::Load) {
      loads.emplace_back(*c.format, c.placementId);
      EXPECT_TRUE(c.extras.empty());
    }
  // The comparison includes order: the rewarded load goes out before the interstitial one.
  EXPECT_EQ(loads, (std::vector<std::pair<AdFormat, std::string>>{{AdFormat::RewardedVideo, kRewardedId},
                                                                   {AdFormat::Interstitial, kInterstitialId}}));
  // 0.2 s is 12 frames, enough for both answers at a latency of 0.1 s.
  Seconds(0.2);
  EXPECT_NE(LogIndexOf("Developer callback onAdLoad :" + kRewardedId), -1);
  EXPECT_NE(LogIndexOf("Developer callback onInterstitialAdLoad :" + kInterstitialId), -1);

  // A second manager gives way to the first.
  AdsManager* second = NewManager("Ads2");
  // A Ref turns false once its object is destroyed. The raw pointer could not be tested after that
  // frame.
  const engine::Ref<engine::GameObject> secondObject(&second->gameObject());
  Frames(1);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(AdsManager::Instance().Get(), manager);
  EXPECT_EQ(Ads().HandlerCount(), 17u) << "the second instance subscribed nothing";

  // An ordinary object serves as the control: it must go with the scene, which proves that the
  // unload took place and that the manager outlived it.
  engine::Ref<engine::GameObject> other(&engine_->scene().CreateGameObject("Level"));
  engine_->UnloadScene();
  EXPECT_FALSE(other);
  ASSERT_TRUE(AdsManager::Instance());
  EXPECT_EQ(AdsManager::Instance().Get(), manager);
}

// Calls each handler directly with the same arguments and compares its log line, its reload and
// its click event with a table row. A changed handler needs its row changed too.
TEST_F(AdsManagerTest, EveryHandlerWritesItsLineAndReloadsInItsOrder) {
  // Loads that never answer keep both ads loading, so every "load again" is a new Load call.
  Start(Sim(1000.0));
  // The order check below finds loads by their log lines, so the SDK's calls have to be logged.
  Ads().SetLogDebug(true);
  Frames(1);
  sdk::AdEventArgs e;
  e.placementId = "plc";
  e.callbackInfo = R"({"placement":"P","amount":1})";
  e.errorCode = 509;
  // The quotes tell two formats apart: the load failure lines carry this text as it is, while
  // onAdVideoPlayFail writes it as a quoted string with the inner quotes escaped.
  e.errorMessage = "no \"fill\"";

  // When a handler loads again relative to its own log line: not at all, before the line, or after
  // it.
  enum class Reload { None, First, After };
  using Handler = void (AdsManager::*)(sdk::AdMediation&, const sdk::AdEventArgs&);
  struct Case {
    Handler handler;
    const char* line;
    AdFormat format;
    Reload reload;
    const char* clickPlacement;  // analytics clicked event, else null
  };
  const AdFormat R = AdFormat::RewardedVideo, I = AdFormat::Interstitial;
  const Case cases[] = {
      {&AdsManager::onAdLoad, "Developer callback onAdLoad :plc", R, Reload::None, nullptr},
      {&AdsManager::onAdLoadFail, "Developer callback onAdLoadFail :plc--erg.code:509--msg:no \"fill\"", R,
       Reload::First, nullptr},
      {&AdsManager::onAdVideoStartEvent, R"(Developer onAdVideoStartEvent------->{"placement":"P","amount":1})", R,
       Reload::First, nullptr},
      {&AdsManager::onAdVideoEndEvent, R"(Developer onAdVideoEndEvent------->{"placement":"P","amount":1})", R,
       Reload::After, nullptr},
      {&AdsManager::onAdVideoPlayFail, R"(Developer onAdVideoClosedEvent------->"no \"fill\"")", R, Reload::First,
       nullptr},
      {&AdsManager::onAdClick, "Developer callback onAdClick :plc", R, Reload::First, "Reward_Onclick"},
      {&AdsManager::onReward, R"(Developer onReward------->{"placement":"P","amount":1})", R, Reload::None, nullptr},
      {&AdsManager::onAdVideoClosedEvent, R"(Developer onAdVideoClosedEvent------->{"placement":"P","amount":1})", R,
       Reload::None, nullptr},
      {&AdsManager::onAdLoadInterstitial, "Developer callback onInterstitialAdLoad :plc", I, Reload::None, nullptr},
      {&AdsManager::onAdLoadFailInterstitial,
       "Developer callback onInterstitialAdLoadFail :plc--erg.code:509--msg:no \"fill\"", I, Reload::None, nullptr},
      {&AdsManager::onShowInterstitial, "Developer callback onInterstitialAdShow :plc", I, Reload::None, nullptr},
      {&AdsManager::onAdClickInterstitial, "Developer callback onInterstitialAdClick :plc", I, Reload::None,
       "Interstitial_Onclick"},
      {&AdsManager::onAdCloseInterstitial, "Developer callback onInterstitialAdClose :plc", I, Reload::First, nullptr},
      {&AdsManager::failVideoShowbackInterstitial, "Developer callback onInterstitialAdFailedToShow :plc", I,
       Reload::First, nullptr},
      {&AdsManager::startVideoPlaybackInterstitial, "Developer callback onInterstitialAdStartPlayingVideo :plc", I,
       Reload::None, nullptr},
      {&AdsManager::endVideoPlaybackInterstitial, "Developer callback onInterstitialAdEndPlayingVideo :plc", I,
       Reload::First, nullptr},
      {&AdsManager::failVideoPlaybackInterstitial, "Developer callback onInterstitialAdFailedToPlayVideo :plc", I,
       Reload::First, nullptr},
  };
  // The level differs from the starting level 1, so the "3" expected in the click events shows
  // that the current value is used.
  engine::PlayerPrefs::SetInt("NowLevel", 3);
  Frames(1);
  AdsManager& m = *manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Clearing the log per row makes the indexes below belong to this handler alone. The SDK's
    // call list is not cleared, hence the counts taken before the call.
    engine::Debug::Sink().Clear();
    const std::size_t loadsBefore = Calls(AdCall::Load, c.format);
    const std::size_t clicksBefore = AdEventCount("clicked");
    (m.*c.handler)(Ads(), e);

    const auto& log = engine::Debug::Sink().Entries();
    ASSERT_FALSE(log.empty());
    long lineAt = -1, loadAt = -1;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].text.rfind("Developer", 0) == 0) {
        EXPECT_EQ(log[i].text, c.line);
        EXPECT_EQ(lineAt, -1) << "one line per event";
        lineAt = static_cast<long>(i);
      }
      // The SDK's own line for a load holds the format name followed by " load". Its index is set
      // against the handler's line to tell First from After.
      if (log[i].text.find(std::string(sdk::ToString(c.format)) + " load") != std::string::npos) loadAt = static_cast<long>(i);
    }
    ASSERT_NE(lineAt, -1);
    const std::size_t loads = Calls(AdCall::Load, c.format) - loadsBefore;
    EXPECT_EQ(loads, c.reload == Reload::None ? 0u : 1u);
    if (c.reload == Reload::First) {
      EXPECT_LT(loadAt, lineAt);
    } else if (c.reload == Reload::After) {
      EXPECT_GT(loadAt, lineAt);
    }
    const AdFormat otherFormat = c.format == R ? I : R;
    // A handler may load an ad but must not show one, in either format.
    EXPECT_EQ(Calls(AdCall::Show, otherFormat) + Calls(AdCall::Show, c.format), 0u);

    if (c.clickPlacement) {
      ASSERT_EQ(AdEventCount("clicked"), clicksBefore + 1);
      const AdEvent last = AdEvents().back();
      EXPECT_EQ(last.placement, c.clickPlacement);
      EXPECT_EQ(last.type, c.format == R ? "rewarded_video" : "interstitial");
      EXPECT_EQ(last.level, "3");
    } else {
      EXPECT_EQ(AdEventCount("clicked"), clicksBefore);
    }
  }
  // The table ran onReward with placement "plc", which leaves the flag down. The same call with
  // the configured rewarded id raises it.
  EXPECT_FALSE(manager->isSuccessCallback()) << "a reward for a placement never requested raises nothing";
  e.placementId = kRewardedId;
  m.onReward(Ads(), e);
  EXPECT_TRUE(manager->isSuccessCallback()) << "the reward raised the flag";
}

// Two rewards arrive between frames. The replaced action and the rewards' own actions share one
// queue, and the next frame runs it in order and leaves it empty.
TEST_F(AdsManagerTest, TwoRewardsBeforeTheNextFrameRunTheDoubleActionOnceAndTheirOwnTwice) {
  Start();
  Frames(1);
  std::vector<std::string> ran;
  AdsManager::successCallback().Replace([&] {
    // The text records how many reward events had been sent when the action ran. "0 received"
    // therefore proves it ran ahead of both rewards' own actions.
    ran.push_back("double with " + std::to_string(AdEventCount("reward_received")) + " received");
  });
  sdk::AdEventArgs e;
  e.placementId = kRewardedId;
  manager->onReward(Ads(), e);
  manager->onReward(Ads(), e);
  EXPECT_TRUE(manager->isSuccessCallback());
  // Three entries: the one put in by Replace and one added by each reward.
  EXPECT_EQ(AdsManager::successCallback().size(), 3u);
  EXPECT_TRUE(ran.empty()) << "nothing runs inside the SDK's event";

  Frames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"double with 0 received"}) << "the double action runs first, once";
  EXPECT_EQ(AdEventCount("reward_received"), 2u);
  for (const AdEvent& ev : AdEvents())
    if (ev.action == "reward_received") {
      EXPECT_EQ(ev.placement, "Reward_RewardReceived");
      EXPECT_EQ(ev.type, "rewarded_video");
      EXPECT_EQ(ev.level, "1");
    }
  EXPECT_FALSE(manager->isSuccessCallback());
  EXPECT_EQ(AdsManager::successCallback().size(), 0u);

  // Further frames must add nothing, which shows that entries are removed once run.
  Frames(2);
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(AdEventCount("reward_received"), 2u);
}

TEST_F(AdsManagerTest, ARewardWithNoActionOnlySendsItsEventAndReloads) {
  // With a latency of 1000 s the first load stays open, so a rise in the load count can come only
  // from the reward.
  Start(Sim(1000.0));
  Frames(1);
  const std::size_t loads = Calls(AdCall::Load, AdFormat::RewardedVideo);
  sdk::AdEventArgs e;
  e.placementId = kRewardedId;
  manager->onReward(Ads(), e);
  EXPECT_EQ(Calls(AdCall::Load, AdFormat::RewardedVideo), loads) << "the reload waits for the frame update";
  Frames(1);
  EXPECT_EQ(AdEventCount("reward_received"), 1u);
  EXPECT_EQ(AdEvents().size(), 1u);
  EXPECT_EQ(Calls(AdCall::Load, AdFormat::RewardedVideo), loads + 1);

  // An action left without a reward stays registered.
  int runs = 0;
  // Replace alone does not raise the flag that makes the frame update run the queue, so three
  // frames leave this entry waiting.
  AdsManager::successCallback().Replace([&] { ++runs; });
  Frames(3);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(AdsManager::successCallback().size(), 1u);
}

// A stray reward must neither pay nor use up the waiting action: the genuine reward that follows
// still finds it and runs it once.
TEST_F(AdsManagerTest, ARewardForAPlacementNeverRequestedPaysNothing) {
  Start();
  Frames(1);
  int runs = 0;
  AdsManager::successCallback().Replace([&] { ++runs; });
  sdk::AdEventArgs stray;
  stray.placementId = sdk::LocalAdMediation::kUnrequestedPlacement;
  manager->onReward(Ads(), stray);
  Frames(2);
  EXPECT_EQ(runs, 0) << "no video of ours was rewarded";
  EXPECT_EQ(AdEventCount("reward_received"), 0u);
  EXPECT_NE(LogIndexOf("Developer onReward------->"), -1) << "the handler's line is still written";
  EXPECT_EQ(engine::Debug::Sink().Count("a reward for a placement that was never requested; nothing is paid"), 1u);

  sdk::AdEventArgs ours;
  ours.placementId = kRewardedId;
  manager->onReward(Ads(), ours);
  Frames(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(AdEventCount("reward_received"), 1u);
}

TEST_F(AdsManagerTest, AnActionThatMeetsAMissingObjectDoesNotStopTheOthers) {
  Start();
  Frames(1);
  engine::Ref<engine::GameObject> gone(&engine_->scene().CreateGameObject("Gone"));
  // The frame after Destroy lets the removal take effect, so the action below meets a reference
  // that is already empty.
  engine_->scene().Destroy(gone);
  Frames(1);
  // The Ref is captured by value. Using it after the object is gone logs MissingReference, and the
  // reward's own action, next in the queue, must still send its event.
  AdsManager::successCallback().Replace([gone] { gone->SetActive(true); });
  sdk::AdEventArgs e;
  e.placementId = kRewardedId;
  manager->onReward(Ads(), e);
  Frames(1);
  EXPECT_EQ(AdEventCount("reward_received"), 1u);
  EXPECT_EQ(engine::Debug::Sink().Count("MissingReference"), 1u);
  EXPECT_EQ(AdsManager::successCallback().size(), 0u);
}

// With 0.1 s latency and 2 s of play, the reward is due about 120 frames after the show. It
// arrives in a pump, so the payment falls in the following frame's tick.
TEST_F(AdsManagerTest, ARewardedVideoPlaysInSimulatedTimeAndPaysTheFrameAfterItsReward) {
  Start(Sim(0.1, 1.0, 2.0));
  Frames(1);
  // Asked one frame after the load went out, before its answer. The request must leave neither a
  // show call nor a show event that would count a video nobody saw.
  manager->showRewardedVideo("DoubleClick_Reward");
  EXPECT_EQ(Calls(AdCall::Show, AdFormat::RewardedVideo), 0u) << "none loaded yet: nothing to show";
  EXPECT_TRUE(AdEvents().empty());
  Seconds(0.3);
  engine::Debug::Sink().Clear();
  long paidAtFrame = -1;
  AdsManager::successCallback().Replace([&] { paidAtFrame = engine::Time::frameCount(); });
  long rewardAtFrame = -1;
  // This second listener notes the frame of the event and checks that the payment has not yet
  // happened at that moment.
  Ads().Subscribe(sdk::RewardedEvent::Reward, [&](sdk::AdMediation&, const sdk::AdEventArgs&) {
    rewardAtFrame = engine::Time::frameCount();
    EXPECT_EQ(paidAtFrame, -1) << "paid inside the SDK's event";
  });

  manager->showRewardedVideo("DoubleClick_Reward");
  EXPECT_EQ(LogIndexOf("Developer show video...."), 0);
  ASSERT_EQ(AdEvents().size(), 1u);
  EXPECT_EQ(AdEvents()[0].action, "show");
  EXPECT_EQ(AdEvents()[0].type, "rewarded_video");
  EXPECT_EQ(AdEvents()[0].placement, "DoubleClick_Reward");
  EXPECT_EQ(Calls(AdCall::Show, AdFormat::RewardedVideo), 1u);

  // 1.9 s is 114 frames, still short of the 2 s video. The next 0.2 s adds 12 frames and passes
  // its end.
  Seconds(1.9);
  EXPECT_EQ(rewardAtFrame, -1) << "the video plays for 2 s";
  Seconds(0.2);
  ASSERT_NE(rewardAtFrame, -1);
  EXPECT_EQ(paidAtFrame, rewardAtFrame + 1) << "paid in the update of the frame after the reward";
  EXPECT_NE(LogIndexOf("Developer onReward------->"), -1);
}

// Two conditions hold a show back: the level, and a counter that must be strictly above 15 s. At
// level 1 the counter does not even run, so 60 s there earn no credit for level 2.
TEST_F(AdsManagerTest, InterstitialsNeverShowAtLevelOneAndAreSpacedByMoreThanTheAim) {
  Start(Sim(0.1, 1.0, 1.0), 1);
  Seconds(60);
  EXPECT_EQ(manager->InterstitialAdTime, 0.0f);
  manager->showInterstitialVideo("Retry_Interstitial");
  manager->showInterstitialVideo("NextLevel_Interstitial");
  EXPECT_EQ(Calls(AdCall::Show, AdFormat::Interstitial), 0u);

  engine::PlayerPrefs::SetInt("NowLevel", 2);
  // One frame short of 15 s, 899 frames, so the counter sits just below the limit and the show is
  // refused.
  Seconds(15.0 - kFrame);
  EXPECT_LE(manager->InterstitialAdTime, 15.0f);
  manager->showInterstitialVideo("Retry_Interstitial");
  EXPECT_EQ(Calls(AdCall::Show, AdFormat::Interstitial), 0u) << "not above 15 s yet";
  Seconds(5);
  // After 5 more seconds the counter is still within two frames of 15 instead of near 20.
  EXPECT_GT(manager->InterstitialAdTime, 15.0f);
  EXPECT_LT(manager->InterstitialAdTime, 15.0f + 2 * kFrame) << "the count stops once above the aim";

  engine::Debug::Sink().Clear();
  manager->showInterstitialVideo("Retry_Interstitial");
  EXPECT_EQ(Calls(AdCall::Show, AdFormat::Interstitial), 1u);
  EXPECT_EQ(manager->InterstitialAdTime, 0.0f);
  EXPECT_EQ(LogIndexOf("Developer show video...."), 0);
  ASSERT_FALSE(AdEvents().empty());
  EXPECT_EQ(AdEvents().back().type, "interstitial");
  EXPECT_EQ(AdEvents().back().placement, "Retry_Interstitial");
  EXPECT_EQ(AdEvents().back().level, "2");
  // The show above put the counter back to 0, so an immediate repeat is refused.
  manager->showInterstitialVideo("Retry_Interstitial");
  EXPECT_EQ(Calls(AdCall::Show, AdFormat::Interstitial), 1u);

  // The video's end resets the count again: 1 s of play, then another 15 s are needed.
  Seconds(1.1);
  EXPECT_NE(LogIndexOf("onInterstitialAdEndPlayingVideo"), -1);
  EXPECT_LT(manager->InterstitialAdTime, 0.2f);
  // The counter was below 0.2 s, so 14.5 s more leaves it under 14.7 and the show is refused. One
  // further second carries it past 15.
  Seconds(14.5);
  manager->showInterstitialVideo("NextLevel_Interstitial");
  EXPECT_EQ(Calls(AdCall::Show, AdFormat::Interstitial), 1u);
  Seconds(1);
  manager->showInterstitialVideo("NextLevel_Interstitial");
  EXPECT_EQ(Calls(AdCall::Show, AdFormat::Interstitial), 2u);
}

// The names given to the show methods end up in the analytics events, while the SDK receives the
// configured ids.
TEST_F(AdsManagerTest, PlacementNamesLabelEventsButNeverReachTheSdk) {
  Start(Sim(0.1, 1.0, 1.0), 2);
  // A shorter spacing than the usual 15 s lets two interstitials be shown within a few seconds.
  manager->aimInterstitialAdTime = 0.5f;
  Seconds(1);
  manager->showRewardedVideo("DoubleClick_Reward");
  Seconds(1.5);
  manager->showInterstitialVideo("Retry_Interstitial");
  Seconds(1.5);
  manager->showInterstitialVideo("NextLevel_Interstitial");
  Seconds(1.5);
  EXPECT_EQ(Ads().CallCount(AdCall::Show), 3u);
  for (const auto& c : Ads().Calls()) {
    // Calls without a format carry no ad unit to compare.
    if (!c.format) continue;
    EXPECT_EQ(c.placementId, *c.format == AdFormat::RewardedVideo ? kRewardedId : kInterstitialId)
        << sdk::ToString(c.call);
  }
  std::vector<std::string> shown;
  for (const AdEvent& e : AdEvents())
    if (e.action == "show") shown.push_back(e.placement);
  EXPECT_EQ(shown, (std::vector<std::string>{"DoubleClick_Reward", "Retry_Interstitial", "NextLevel_Interstitial"}));
}

// No load is ever filled and answers have no delay, the case in which an immediate retry would
// loop. Each retry has to wait for a later pump.
TEST_F(AdsManagerTest, RewardedLoadFailuresAreRetriedWithoutRecursionInterstitialOnesAreNot) {
  Start(Sim(0.0, 0.0));
  Frames(60);
  const std::size_t rewardedLoads = Calls(AdCall::Load, AdFormat::RewardedVideo);
  // One failure per pump at most: the SDK answers later, never inside the retry.
  EXPECT_GE(rewardedLoads, 55u);
  EXPECT_LE(rewardedLoads, 61u);
  // Each failure causes one new load, and the very first load had no failure before it. With 60
  // failures there are 61 loads, the last one still unanswered.
  EXPECT_EQ(Ads().EventCount(sdk::RewardedEvent::LoadFailed) + 1, rewardedLoads);
  EXPECT_EQ(engine::Debug::Sink().Count("Developer callback onAdLoadFail :" + kRewardedId + "--erg.code:509--msg:no fill"),
            Ads().EventCount(sdk::RewardedEvent::LoadFailed));
  EXPECT_LE(Ads().PendingCount(), 4u);
  // The interstitial handler logs its failure and does not load again, so the first load remains
  // the only one.
  EXPECT_EQ(Calls(AdCall::Load, AdFormat::Interstitial), 1u);
  EXPECT_EQ(engine::Debug::Sink().Count("onInterstitialAdLoadFail :" + kInterstitialId), 1u);
}

// Four threads add 200 actions each while the main thread runs frames that empty the queue, so
// adding and running overlap. All 800 must run exactly once.
TEST_F(AdsManagerTest, RewardsFromOtherThreadsAreNeitherLostNorRunTwice) {
  Start();
  std::atomic<int> runs{0};
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  // Holds the threads until all have been created, so that they start adding at about the same
  // time.
  std::atomic<bool> go{false};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) AdsManager::successCallback().Rewarded([&] { ++runs; });
    });
  go = true;
  int frames = 0;
  // The frame limit turns a lost action into a failed count instead of an endless loop.
  while (runs < kThreads * kEach && frames < 100000) {
    Frames(1);
    ++frames;
  }
  for (auto& t : threads) t.join();
  // Another frame once the threads are done: an action left behind or queued twice would push the
  // count past 800.
  Frames(1);
  EXPECT_EQ(runs, kThreads * kEach);
  EXPECT_EQ(AdsManager::successCallback().size(), 0u);
}

}  // namespace
