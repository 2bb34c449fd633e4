/*
 * Drives SDKManager's static start-up and event functions against the local SDKs and checks the ad
 * calls, the analytics records, the log and the written file. Settings are installed first; then
 * the location request, the consent dialog with the ad SDK's initialisation, and the analytics
 * start follow in that order. The ad SDK's answers arrive when a test pumps it, so the state
 * before and after a pump can be told apart. Parameterised suites share the fixture and vary the
 * version, the region and consent level, the credentials, or the event sent.
 */
#include "game/services/SDKManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "../../sdk/sdk_test_util.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "sdk/local_ad_mediation.h"
#include "sdk/local_analytics.h"
#include "sdk/services.h"

namespace {

using namespace sdktest;
using sdk::AdCall;

// Sets the two values the authorisation page depends on and leaves the rest of the simulation at
// its defaults.
sdk::SimulationConfig Sim(sdk::UserLocation region, sdk::GdprLevel level) {
  sdk::SimulationConfig c;
  c.region = region;
  c.gdprLevel = level;
  return c;
}

// Base of all the suites here. It installs nothing by itself, so each test can change the settings
// or the version before it calls Install.
class SDKManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::Sink().Clear();
    engine::Application::SetVersionForTesting("");
  }
  void TearDown() override {
    sdk::Services::Shutdown();
    engine::Application::SetVersionForTesting("");
  }
  // Being a member, it is built before SetUp and destroyed after TearDown, so both can use the log
  // and the services.
  engine::Engine engine;  // holds the SDKs and the version text
  void Install(const sdk::Settings& s) { ASSERT_TRUE(sdk::Services::InstallLocal(s, dir.str())); }
  static sdk::LocalAdMediation& Ads() { return *sdk::Services::LocalAds(); }
  static sdk::LocalAnalytics& Events() { return *sdk::Services::LocalEvents(); }
  // The start-up order the tests rely on: location request, consent and ad SDK, analytics. No pump
  // happens in between, so no answer can arrive halfway.
  static void StartUp() {
    SDKManager::GetGDPR();
    SDKManager::AdSdkConsentAndInit();
    SDKManager::AnalyticsInit();
  }
  // Lists the calls in order without IsReady and Load, which belong to loading ads and would blur
  // the start-up sequence.
  static std::vector<AdCall> StartUpCalls() {
    std::vector<AdCall> out;
    for (const auto& c : Ads().Calls())
      if (c.call != AdCall::IsReady && c.call != AdCall::Load) out.push_back(c.call);
    return out;
  }
  TempDir dir;
};

TEST_F(SDKManagerTest, StartUpCallsTheSdksInOrderWithTheSettingsCredentials) {
  Install(TestSettings(Sim(sdk::UserLocation::EU, sdk::GdprLevel::Unknown)));
  StartUp();
  EXPECT_EQ(StartUpCalls(), (std::vector<AdCall>{AdCall::RequestUserLocation, AdCall::ShowConsentDialog, AdCall::Init}))
      << "no answer may be acted on inside the start-up calls";
  // Init must be the last ad call of the start-up, so the back of the full list is the one that
  // carries the credentials.
  const auto& init = Ads().Calls().back();
  EXPECT_EQ(init.appId, kAppId);
  EXPECT_EQ(init.appKey, kAppKey);
  EXPECT_TRUE(Ads().IsInitialised());
  EXPECT_TRUE(Events().IsInitialized());
  // Starting analytics writes one record, the session start. The wrapper tests count from there.
  ASSERT_EQ(Events().Records().size(), 1u);
  EXPECT_EQ(Events().Records()[0].kind, sdk::AnalyticsRecord::Kind::SessionStart);
}

// ---- the build string ----

struct BuildCase {
  const char* version;
  const char* build;
};

class BuildStringTest : public SDKManagerTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildStringTest, FillsEveryBuildEntry) {
  // The version is set before AnalyticsInit, which builds the string from it and hands it to the
  // analytics SDK.
  engine::Application::SetVersionForTesting(GetParam().version);
  Install(TestSettings());
  SDKManager::AnalyticsInit();
  // More than one entry is required, since with a single one the loop could not show that every
  // entry is filled.
  ASSERT_GT(Events().BuildCount(), 1u);
  for (std::size_t i = 0; i < Events().BuildCount(); ++i) EXPECT_EQ(Events().Build(i), GetParam().build) << i;
  // The session start record must carry the same string, so the build has to be set before the
  // session begins.
  EXPECT_EQ(nlohmann::json::parse(Events().Records().at(0).line)["build"], GetParam().build);
}

INSTANTIATE_TEST_SUITE_P(Versions, BuildStringTest,
                         ::testing::Values(BuildCase{"1.0", "1.0(1)"}, BuildCase{"2.3", "2.3(1)"},
                                           BuildCase{"10.12.1", "10.12.1(1)"}));

// ---- the answer to the location request ----

struct LocationCase {
  sdk::UserLocation region;
  sdk::GdprLevel level;
  bool page;
};

class LocationRuleTest : public SDKManagerTest, public ::testing::WithParamInterface<LocationCase> {};

// The page is decided by the answer to the location request, not by the request, so the count is
// checked before the first pump, after it, and much later.
TEST_P(LocationRuleTest, OnlyAnEuUserOfUnknownLevelGetsTheAuthorisationPage) {
  Install(TestSettings(Sim(GetParam().region, GetParam().level)));
  StartUp();
  EXPECT_EQ(Ads().CallCount(AdCall::ShowAuthorisationPage), 0u);
  // A pump of zero seconds delivers the location answer without moving time on, so a page shown
  // here comes from that answer alone.
  sdk::Services::Pump(0.0);
  EXPECT_EQ(Ads().CallCount(AdCall::ShowAuthorisationPage), GetParam().page ? 1u : 0u);
  // 300 pumps are 5 simulated seconds, long enough to show that the page is not opened a second
  // time or late.
  for (int i = 0; i < 300; ++i) sdk::Services::Pump(1.0 / 60.0);
  EXPECT_EQ(Ads().CallCount(AdCall::ShowAuthorisationPage), GetParam().page ? 1u : 0u);
}

// The page needs both conditions. The rows change one at a time, and the last one shows that an
// unknown region does not count as EU.
INSTANTIATE_TEST_SUITE_P(Combinations, LocationRuleTest,
                         ::testing::Values(LocationCase{sdk::UserLocation::EU, sdk::GdprLevel::Unknown, true},
                                           LocationCase{sdk::UserLocation::EU, sdk::GdprLevel::Known, false},
                                           LocationCase{sdk::UserLocation::NonEU, sdk::GdprLevel::Unknown, false},
                                           LocationCase{sdk::UserLocation::NonEU, sdk::GdprLevel::Known, false},
                                           LocationCase{sdk::UserLocation::Unknown, sdk::GdprLevel::Unknown, false}));

// ---- no initialisation without good credentials ----

struct CredentialCase {
  const char* name;
  std::function<void(sdk::Settings&)> spoil;
  const char* named;  // the setting the warning names
  std::string hidden; // a value the log must not show
  // GoogleTest finds this through the argument's type and prints the case name in its messages
  // instead of the raw bytes of the struct.
  friend void PrintTo(const CredentialCase& c, std::ostream* os) { *os << c.name; }
};

class CredentialTest : public SDKManagerTest, public ::testing::WithParamInterface<CredentialCase> {};

// The settings are damaged before the install. Afterwards Init must be skipped, while the consent
// dialog is still shown and the warning names the setting without its value.
TEST_P(CredentialTest, AdSdkIsNotInitialisedWithAMissingOrBadOne) {
  sdk::Settings s = TestSettings();
  GetParam().spoil(s);
  Install(s);
  SDKManager::AdSdkConsentAndInit();
  EXPECT_EQ(Ads().CallCount(AdCall::Init), 0u);
  EXPECT_EQ(Ads().CallCount(AdCall::ShowConsentDialog), 1u) << "the consent dialog does not depend on them";
  EXPECT_TRUE(engine::Debug::Sink().Contains(std::string(GetParam().named) + " is missing or malformed"));
  EXPECT_EQ(LogText().find(GetParam().hidden), std::string::npos);
}

// The last argument turns each case name into part of the test name, so the names have to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Settings, CredentialTest,
    ::testing::Values(CredentialCase{"NoAppId", [](sdk::Settings& s) { s.appId.reset(); }, "ad_app_id", kAppKey},
                      CredentialCase{"NoAppKey", [](sdk::Settings& s) { s.appKey.reset(); }, "ad_app_key", kAppId},
                      CredentialCase{"HandFilledBadKey", [](sdk::Settings& s) { s.appKey = "NOT-A-KEY-0123"; },
                                     "ad_app_key", "NOT-A-KEY-0123"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the event wrappers ----

struct WrapperCase {
  const char* name;
  std::function<void()> send;
  std::map<std::string, std::string> fields;
  friend void PrintTo(const WrapperCase& c, std::ostream* os) { *os << c.name; }
};

class WrapperTest : public SDKManagerTest, public ::testing::WithParamInterface<WrapperCase> {};

// Checks that a wrapper writes one record and not several: the session start is record 0, so the
// total must be 2 and the event is record 1.
TEST_P(WrapperTest, SendsOneEventOfItsKind) {
  Install(TestSettings());
  SDKManager::AnalyticsInit();
  GetParam().send();
  ASSERT_EQ(Events().Records().size(), 2u);
  const auto line = nlohmann::json::parse(Events().Records()[1].line);
  // The parsed line is const, and reading a missing key from a const object is not allowed, so
  // each field listed has to exist in the record.
  for (const auto& [key, value] : GetParam().fields) EXPECT_EQ(line[key], value) << key;
}

// The level wrappers pass their text on unchanged. For the ad wrappers the first argument becomes
// the level and the second the placement.
INSTANTIATE_TEST_SUITE_P(
    Events, WrapperTest,
    ::testing::Values(
        WrapperCase{"LevelStart", [] { SDKManager::LogLevelStart("Level1"); },
                    {{"category", "progression"}, {"status", "start"}, {"level", "Level1"}}},
        WrapperCase{"LevelComplete", [] { SDKManager::LogLevelComplete("Level4"); },
                    {{"category", "progression"}, {"status", "complete"}, {"level", "Level4"}}},
        WrapperCase{"LevelFail", [] { SDKManager::LogLevelFail("Level2"); },
                    {{"category", "progression"}, {"status", "fail"}, {"level", "Level2"}}},
        WrapperCase{"RewardAdShow", [] { SDKManager::LogRewardAdShow("3", "DoubleClick_Reward"); },
                    {{"category", "ad"}, {"action", "show"}, {"ad_type", "rewarded_video"}, {"level", "3"},
                     {"placement", "DoubleClick_Reward"}}},
        WrapperCase{"RewardAdClick", [] { SDKManager::LogRewardAdClick("3", "Reward_Onclick"); },
                    {{"action", "clicked"}, {"ad_type", "rewarded_video"}, {"placement", "Reward_Onclick"}}},
        WrapperCase{"RewardReceived", [] { SDKManager::LogRewardAdRewardReceived("5", "Reward_RewardReceived"); },
                    {{"action", "reward_received"}, {"ad_type", "rewarded_video"}, {"level", "5"},
                     {"placement", "Reward_RewardReceived"}}},
        WrapperCase{"InterstitialShow", [] { SDKManager::LogInterstitialShow("2", "Retry_Interstitial"); },
                    {{"action", "show"}, {"ad_type", "interstitial"}, {"level", "2"}, {"placement", "Retry_Interstitial"}}},
        WrapperCase{"InterstitialClick", [] { SDKManager::LogInterstitialClick("2", "Interstitial_Onclick"); },
                    {{"action", "clicked"}, {"ad_type", "interstitial"}, {"placement", "Interstitial_Onclick"}}},
        WrapperCase{"Design", [] { SDKManager::Design("Shop_Open"); }, {{"category", "design"}, {"event_id", "Shop_Open"}}},
        WrapperCase{"Unlock", [] { SDKManager::LogUnlock("Hat_200"); }, {{"category", "design"}, {"event_id", "Hat_200"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the whole start-up against the local SDKs ----

TEST_F(SDKManagerTest, EndToEndStartUpWritesTheSessionAndKeepsCredentialsOutOfTheLog) {
  engine::Application::SetVersionForTesting("1.0");
  dir.Write(sdk::kSettingsFileName, nlohmann::json{{"ad_app_id", kAppId},
                                                   {"ad_app_key", kAppKey},
                                                   {"ad_rewarded_id", kRewardedId},
                                                   {"ad_interstitial_id", kInterstitialId},
                                                   {"sim_region", "eu"},
                                                   {"sim_gdpr_level", "unknown"},
                                                   {"sim_consent_dismiss_s", 0.5}}
                                        .dump());
  // The lookup passed in finds nothing for any name, so the credentials have to come from the file
  // written above.
  const sdk::Settings settings = sdk::Settings::Load(dir.str(), [](const char*) { return std::nullopt; });
  Install(settings);
  StartUp();
  // 120 pumps are 2 simulated seconds. The consent dialog is dismissed after 0.5 s, about pump 30,
  // so every step expected below has happened.
  for (int frame = 0; frame < 120; ++frame) sdk::Services::Pump(1.0 / 60.0);
  // The analytics file is read after the shutdown, which has to report success first.
  ASSERT_TRUE(sdk::Services::Shutdown());

  const auto lines = ReadJsonLines(dir.path() / sdk::LocalAnalytics::kFileName);
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0]["category"], "session_start");
  EXPECT_EQ(lines[0]["build"], "1.0(1)");
  EXPECT_FALSE(lines[0]["session"].get<std::string>().empty());

  // The first four lines come from the start-up calls themselves and the last three from answers
  // during the pumps. The page must follow the location answer that calls for it.
  const std::vector<std::string> order = {"ads: user location requested", "ads: consent dialog shown",
                                          "ads: initialised",             "analytics: session started",
                                          "ads: user location answered: eu", "ads: authorisation page shown",
                                          "ads: consent dialog dismissed"};
  long previous = -1;
  for (const auto& step : order) {
    const long at = LogIndexOf(step);
    // A step that is not in the log gives -1, which cannot be greater than the starting value or
    // an earlier index, so a missing step fails just as a misplaced one does.
    EXPECT_GT(at, previous) << step << " missing or out of order in:\n" << LogText();
    previous = at;
  }
  const std::string log = LogText();
  std::string file;
  // The raw lines are joined instead of the parsed values, so a credential is found wherever it
  // stands in a line, even inside a key.
  for (const auto& l : ReadRawLines(dir.path() / sdk::LocalAnalytics::kFileName)) file += l + "\n";
  // The two ad unit ids are held to the same rule as the app id and key: none of the four may
  // appear in the log or in the analytics file.
  for (const auto& secret : {kAppId, kAppKey, kRewardedId, kInterstitialId}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << "credential in the log";
    EXPECT_EQ(file.find(secret), std::string::npos) << "credential in the analytics file";
  }
}

}  // namespace
