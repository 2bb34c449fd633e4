/*
 * Runs the ad and analytics SDKs through the static sdk::Services entry points, with a local pair
 * installed before each test and shut down after it. Calls made on Ads() and Analytics() take
 * visible effect when Pump advances simulated time, so the tests pump before checking ad events.
 * Results are read from the event counters, the shared log and the analytics file in a scratch
 * folder. The later tests cover the state after Shutdown and calls made from inside an event
 * handler.
 */
#include "sdk/services.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "sdk/local_ad_mediation.h"
#include "sdk/local_analytics.h"
#include "sdk_test_util.h"

namespace {

using namespace sdktest;

sdk::Settings HalfSecondLatency() {
  sdk::SimulationConfig sim;
  sim.adLatencySeconds = 0.5;
  return TestSettings(sim);
}

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::Sink().Clear();
    ASSERT_TRUE(sdk::Services::InstallLocal(HalfSecondLatency(), dir.str()));
  }
  // Runs before the members are destroyed, so an open session ends while its folder still exists.
  void TearDown() override { sdk::Services::Shutdown(); }
  engine::Engine engine;  // holds the SDKs
  TempDir dir;
};

TEST_F(ServicesTest, OnePumpDrivesBothSdks) {
  sdk::Services::Ads().Init(kAppId, kAppKey);
  sdk::Services::Ads().RewardedVideo().Load(kRewardedId, {});
  sdk::Services::Analytics().Initialize();
  sdk::Services::Analytics().AddDesignEvent("x");
  const auto file = dir.path() / sdk::LocalAnalytics::kFileName;
  // Initialize has written one line by now; the design event is the second and is in the file only
  // after pumping.
  EXPECT_EQ(ReadRawLines(file).size(), 1u);
  // Two half-second steps advance 1.0 s, twice the configured latency of 0.5 s.
  sdk::Services::Pump(0.5);
  sdk::Services::Pump(0.5);
  EXPECT_TRUE(sdk::Services::Ads().RewardedVideo().IsReady(kRewardedId));
  EXPECT_EQ(ReadRawLines(file).size(), 2u);
  ASSERT_NE(sdk::Services::LocalAds(), nullptr);
  EXPECT_EQ(sdk::Services::LocalAds()->EventCount(sdk::RewardedEvent::Loaded), 1u);
}

TEST_F(ServicesTest, InstallLocalKeepsTheSettingsAndHidesTheCredentialsFromAnalytics) {
  EXPECT_EQ(sdk::Services::CurrentSettings().appKey, kAppKey);
  EXPECT_DOUBLE_EQ(sdk::Services::LocalAds()->Config().adLatencySeconds, 0.5);
  sdk::Services::Analytics().Initialize();
  sdk::Services::Analytics().AddDesignEvent(kAppKey);
  sdk::Services::Shutdown();
  for (const auto& line : ReadRawLines(dir.path() / sdk::LocalAnalytics::kFileName))
    EXPECT_EQ(line.find(kAppKey), std::string::npos) << line;
}

TEST_F(ServicesTest, ShutdownEndsTheSessionAndFallsBackToUsableStandIns) {
  sdk::Services::Analytics().Initialize();
  ASSERT_TRUE(sdk::Services::Shutdown());
  const auto lines = ReadJsonLines(dir.path() / sdk::LocalAnalytics::kFileName);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["category"], "session_end");

  // Nothing installed now: the stand-ins answer, and nothing is written anywhere.
  EXPECT_FALSE(sdk::Services::Ads().IsInitialised());
  sdk::Services::Ads().Interstitial().Load(kInterstitialId, {});
  sdk::Services::Analytics().Initialize();
  sdk::Services::Pump(0.0);
  ASSERT_NE(sdk::Services::LocalAds(), nullptr);
  EXPECT_EQ(sdk::Services::LocalAds()->EventCount(sdk::InterstitialEvent::LoadFailed), 1u);
  ASSERT_NE(sdk::Services::LocalEvents(), nullptr);
  EXPECT_TRUE(sdk::Services::LocalEvents()->FilePath().empty());
}

TEST_F(ServicesTest, ReplacingOrStoppingTheSdksFromAHandlerIsRefused) {
  // Both start as true, so the test also fails if the handler never runs.
  bool installed = true, stopped = true;
  sdk::Services::Ads().Subscribe(sdk::RewardedEvent::LoadFailed, [&](sdk::AdMediation&, const sdk::AdEventArgs&) {
    installed = sdk::Services::Install(nullptr, nullptr);
    stopped = sdk::Services::Shutdown();
  });
  sdk::Services::Ads().RewardedVideo().Load(kRewardedId, {});  // not initialised: fails
  // A zero step is enough to deliver the failure, and the handler runs inside this call.
  sdk::Services::Pump(0.0);
  EXPECT_FALSE(installed);
  EXPECT_FALSE(stopped);
  // One log entry for Install and one for Shutdown.
  EXPECT_EQ(engine::Debug::Sink().Count("refused while events are being delivered"), 2u);
  ASSERT_NE(sdk::Services::LocalAds(), nullptr);
  EXPECT_EQ(sdk::Services::LocalAds()->HandlerCount(), 1u) << "the SDK was replaced under its own handler";
}

}  // namespace
